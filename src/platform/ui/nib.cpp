#include "platform/ui/nib.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QUiLoader>
#include <vector>

#include "kit/vz_trace.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/nib_label_looks.h"
#include "platform/ui/page_control.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view.h"

namespace {

// Marks the plain widget made for a "VZNibObjects" root.
constexpr const char* kObjectsRootProperty = "vzNibObjectsRoot";

// The platform's own classes are known from the start; the layers above register theirs.
QHash<QString, VZNibClassMaker>& Makers() {
  static QHash<QString, VZNibClassMaker> makers{
      {"VZView", VZNibMakerOf<VZView>()},
      {"VZScrollView", VZNibMakerOf<VZScrollView>()},
      {"VZTableView", VZNibMakerOf<VZTableView>()},
      {"VZTableViewCell", VZNibMakerOf<VZTableViewCell>()},
      {"VZTextField", VZNibMakerOf<VZTextField>()},
      {"VZPickerView", VZNibMakerOf<VZPickerView>()},
      {"VZDatePicker", VZNibMakerOf<VZDatePicker>()},
      {"VZNavigationItem", VZNibMakerOf<VZNavigationItem>()},
      {"VZBarButtonItem", VZNibMakerOf<VZBarButtonItem>()},
      {"VZActivityIndicator", VZNibMakerOf<VZActivityIndicator>()},
      {"VZButton", VZNibMakerOf<VZButton>()},
      {"VZPageControl", VZNibMakerOf<VZPageControl>()},
      {"VZSearchBar", VZNibMakerOf<VZSearchBar>()},
  };
  return makers;
}

// Makes the app's classes by name, Qt's own widgets through the base loader, and remembers a class it
// could make neither way (a placeholder stands in so the loader can finish).
class VZNibUiLoader : public QUiLoader {
 public:
  // Nibs hold Qt's own widgets and the app's classes only: no loader looks through the designer plugins
  // (see NibLoaderLease for the base's constructor).
  explicit VZNibUiLoader(QObject* parent) : QUiLoader(parent) { clearPluginPaths(); }

  void Reset() { m_unknownClass.clear(); }

  QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
    QWidget* widget = nullptr;
    if (VZNibClassRegistry::IsRegistered(className)) {
      widget = VZNibClassRegistry::Make(className, parent);
    } else if (className == kVZNibObjectsClass) {
      widget = new QWidget(parent);
      widget->setProperty(kObjectsRootProperty, true);
    } else if (QtClasses().contains(className)) {
      widget = QUiLoader::createWidget(className, parent, name);
    }
    if (!widget) {
      if (m_unknownClass.isEmpty()) m_unknownClass = className;
      widget = new QWidget(parent);
    }
    widget->setObjectName(name);
    return widget;
  }

  const QString& unknownClass() const { return m_unknownClass; }

 private:
  const QSet<QString>& QtClasses() {
    static const QSet<QString> classes = [this] {
      const QStringList names = availableWidgets();
      return QSet<QString>(names.begin(), names.end());
    }();
    return classes;
  }

  QString m_unknownClass;
};

// A loader for one nib. QUiLoader's constructor loads every designer plugin of the library paths at once,
// before clearPluginPaths can stop it: Quick's and the web engine's designer widgets, some fifty libraries,
// at the first nib. Loaders are made while the library paths are set aside, and kept for the next nib; a
// nib loaded while another one loads (a class whose constructor loads its own) takes a loader of its own.
class NibLoaderLease {
 public:
  NibLoaderLease() {
    std::vector<QPointer<VZNibUiLoader>>& idle = Idle();
    while (!idle.empty() && !m_pLoader) {
      m_pLoader = idle.back();
      idle.pop_back();
    }
    if (!m_pLoader) {
      const QStringList paths = QCoreApplication::libraryPaths();
      QCoreApplication::setLibraryPaths({});
      // Kept until the application goes.
      m_pLoader = new VZNibUiLoader(QCoreApplication::instance());
      QCoreApplication::setLibraryPaths(paths);
    }
    m_pLoader->Reset();
  }
  ~NibLoaderLease() { Idle().push_back(m_pLoader); }
  NibLoaderLease(const NibLoaderLease&) = delete;
  NibLoaderLease& operator=(const NibLoaderLease&) = delete;
  VZNibUiLoader* operator->() const { return m_pLoader; }

 private:
  // Kept for the process: main thread only, as every nib.
  static std::vector<QPointer<VZNibUiLoader>>& Idle() {
    static std::vector<QPointer<VZNibUiLoader>> idle;
    return idle;
  }
  QPointer<VZNibUiLoader> m_pLoader;
};

void AwakeTree(QWidget* widget, const VZNib& nib) {
  if (auto* awaking = dynamic_cast<IVZNibAwaking*>(widget)) awaking->awakeFromNib(nib);
  for (QObject* child : widget->children()) {
    if (child->isWidgetType()) AwakeTree(static_cast<QWidget*>(child), nib);
  }
}

}  // namespace

void VZNibClassRegistry::Register(const QString& className, VZNibClassMaker maker) {
  Makers().insert(className, std::move(maker));
}

bool VZNibClassRegistry::IsRegistered(const QString& className) {
  return Makers().contains(className);
}

QWidget* VZNibClassRegistry::Make(const QString& className, QWidget* parent) {
  auto found = Makers().constFind(className);
  return found == Makers().constEnd() ? nullptr : (*found)(parent);
}

std::unique_ptr<VZNib> VZNib::Load(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    VZ_ASSERT_FAIL();
    return nullptr;
  }
  NibLoaderLease loader;
  loader->setWorkingDirectory(QFileInfo(path).absoluteDir());
  QByteArray text = VZNibWithLabelLooks(file.readAll());
  QBuffer buffer(&text);
  buffer.open(QIODevice::ReadOnly);
  QWidget* root = loader->load(&buffer, nullptr);
  if (!root || !loader->unknownClass().isEmpty()) {
    delete root;
    Fun_Vz_Trace_ToFile(
        "nib %s not loaded: %s", qPrintable(path),
        qPrintable(loader->unknownClass().isEmpty() ? loader->errorString()
                                                    : "unknown class " + loader->unknownClass()));
    VZ_ASSERT_FAIL();
    return nullptr;
  }
  VZApplyNibLabelLooks(root);
  std::unique_ptr<VZNib> nib(new VZNib);
  if (root->property(kObjectsRootProperty).toBool()) {
    for (QObject* child : root->children()) {
      if (child->isWidgetType()) nib->m_objects.append(static_cast<QWidget*>(child));
    }
    for (QWidget* object : nib->m_objects) object->setParent(nullptr);
    delete root;
  } else {
    nib->m_objects.append(root);
  }
  const QString nibName = QFileInfo(path).completeBaseName();
  for (QWidget* object : nib->m_objects) {
    if (auto* view = qobject_cast<VZView*>(object)) view->keepNibSize();
    for (VZView* view : object->findChildren<VZView*>()) view->keepNibSize();
    // Each field's kind, from the one table of them, unless the nib names it itself.
    QList<VZTextField*> fields = object->findChildren<VZTextField*>();
    if (auto* field = qobject_cast<VZTextField*>(object)) fields.append(field);
    for (VZTextField* field : fields) {
      if (field->fieldKind() == VZFieldKind::Unset)
        field->setFieldKind(VZFieldKindOf(nibName, field->objectName()));
    }
  }
  nib->m_taken = QList<bool>(nib->m_objects.size(), false);
  if (nib->m_objects.isEmpty()) {
    VZ_ASSERT_FAIL();
    return nullptr;
  }
  return nib;
}

VZNib::~VZNib() {
  for (int i = 0; i < m_objects.size(); ++i) {
    QWidget* object = m_objects[i];
    if (!object || m_taken[i] || object->parentWidget()) continue;
    auto* view = qobject_cast<VZView*>(object);
    if (view && view->retainCount() > 0) continue;
    delete object;
  }
}

QWidget* VZNib::object(int index) const {
  return index >= 0 && index < m_objects.size() ? m_objects[index].data() : nullptr;
}

QWidget* VZNib::Take(int index) {
  if (index < 0 || index >= m_objects.size()) return nullptr;
  m_taken[index] = true;
  return m_objects[index];
}

QWidget* VZNib::Find(const QString& name) const {
  for (const QPointer<QWidget>& object : m_objects) {
    if (!object) continue;
    if (object->objectName() == name) return object;
    if (QWidget* found = object->findChild<QWidget*>(name)) return found;
  }
  return nullptr;
}

void VZNib::Awake() {
  for (const QPointer<QWidget>& object : m_objects) {
    if (object) AwakeTree(object, *this);
  }
}

QString VZHiddenLabelValue(QWidget* root, const QString& key) {
  if (!root) return QString();
  const QString prefix = key + '=';
  QList<QLabel*> labels = root->findChildren<QLabel*>();
  if (auto* self = qobject_cast<QLabel*>(root)) labels.prepend(self);
  for (QLabel* label : labels) {
    if (VZIsHidden(label) && label->text().startsWith(prefix)) return label->text().mid(prefix.size());
  }
  return QString();
}

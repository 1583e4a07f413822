/*
 * Turns a nib file into live widgets and keeps track of who owns them. Load gets the file's form,
 * has it built through MakeNibObject, which looks a class up in the shared table of makers and
 * then among Qt's widgets, and splits the result into top-level objects. Load does not run Awake:
 * the holder calls it on the loaded nib, so that awakeFromNib can look up outlets with Find. A
 * class has to be registered before a nib naming it is loaded. The table and the Qt factory are
 * function statics shared by all loads.
 */
#include "platform/ui/nib.h"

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
#include "platform/ui/nib_form.h"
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
  // Made on first use inside the function, so a Register call from another file's static
  // initialiser finds the table ready whatever order the files are initialised in.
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

// Qt's own widgets by class name, through the designer loader's factory.
class QtWidgetFactory : public QUiLoader {
 public:
  // QUiLoader's constructor loads every designer plugin of the library paths at once, before
  // clearPluginPaths can stop it: Quick's and the web engine's designer widgets, some fifty libraries. The
  // one factory is made while the library paths are set aside, and kept until the application goes.
  static QtWidgetFactory& Get() {
    // A QPointer, because the application owns the factory and deletes it: the pointer then reads
    // null and a later application gets a new factory.
    static QPointer<QtWidgetFactory> factory;
    if (!factory) {
      const QStringList paths = QCoreApplication::libraryPaths();
      QCoreApplication::setLibraryPaths({});
      factory = new QtWidgetFactory(QCoreApplication::instance());
      QCoreApplication::setLibraryPaths(paths);
    }
    return *factory;
  }

  // Null for a class that is not one of Qt's widgets.
  QWidget* Make(const QString& className, QWidget* parent) {
    return QtClasses().contains(className) ? QUiLoader::createWidget(className, parent, QString()) : nullptr;
  }

 private:
  explicit QtWidgetFactory(QObject* parent) : QUiLoader(parent) { clearPluginPaths(); }

  const QSet<QString>& QtClasses() {
    static const QSet<QString> classes = [this] {
      const QStringList names = availableWidgets();
      return QSet<QString>(names.begin(), names.end());
    }();
    return classes;
  }
};

// The objects of a nib's classes: the app's by the registry, Qt's own through the designer loader's
// factory; a class neither knows gets a stand-in and is remembered.
QWidget* MakeNibObject(const QString& className, QWidget* parent, QString& unknownClass) {
  QWidget* widget = nullptr;
  if (VZNibClassRegistry::IsRegistered(className)) {
    widget = VZNibClassRegistry::Make(className, parent);
  } else if (className == kVZNibObjectsClass) {
    widget = new QWidget(parent);
    widget->setProperty(kObjectsRootProperty, true);
  } else if (className == u"QLabel") {
    // Nearly every nib's Qt widget.
    widget = new QLabel(parent);
  } else {
    widget = QtWidgetFactory::Get().Make(className, parent);
  }
  if (!widget) {
    // The build goes on with a plain widget, since BuildNode uses the result without a null check.
    // The first unknown name is the one Load reports before it returns null.
    if (unknownClass.isEmpty()) unknownClass = className;
    widget = new QWidget(parent);
  }
  return widget;
}

// Parents are told before their children. The child list is read after the widget's own
// awakeFromNib, so children it added or gave away there are seen as they then stand.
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
  QString error;
  const std::shared_ptr<const VZNibForm> form = VZNibForm::OfFile(path, VZNibWithLabelLooks, error);
  QString unknownClass;
  QWidget* root = form ? form->Build([&unknownClass](const QString& className, QWidget* parent) {
    return MakeNibObject(className, parent, unknownClass);
  })
                       : nullptr;
  if (!root || !unknownClass.isEmpty()) {
    delete root;
    Fun_Vz_Trace_ToFile("nib %s not loaded: %s", qPrintable(path),
                        qPrintable(unknownClass.isEmpty() ? error : "unknown class " + unknownClass));
    VZ_ASSERT_FAIL();
    return nullptr;
  }
  VZApplyNibLabelLooks(root);
  std::unique_ptr<VZNib> nib(new VZNib);
  if (root->property(kObjectsRootProperty).toBool()) {
    for (QObject* child : root->children()) {
      if (child->isWidgetType()) nib->m_objects.append(static_cast<QWidget*>(child));
    }
    // A second pass, because setParent(nullptr) takes the child out of the list the first loop
    // walks. It has to come before the delete, which would destroy children still attached.
    for (QWidget* object : nib->m_objects) object->setParent(nullptr);
    delete root;
  } else {
    nib->m_objects.append(root);
  }
  // For "Login_iPhone5.ui" this is "Login_iPhone5": the tall variant's ending stays in the name
  // the field table is asked for.
  const QString nibName = QFileInfo(path).completeBaseName();
  for (QWidget* object : nib->m_objects) {
    // findChildren leaves out the object itself, so it is handled separately here and for the
    // fields below.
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
    // Left alone: an object already deleted elsewhere (its QPointer is null), one handed out by
    // Take, and one that has a parent to delete it.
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
  // Only the ownership changes: the pointer stays listed, so object, Find and Awake still reach a
  // taken object while it lives.
  m_taken[index] = true;
  return m_objects[index];
}

QWidget* VZNib::Find(const QString& name) const {
  for (const QPointer<QWidget>& object : m_objects) {
    if (!object) continue;
    // Each top-level object is searched with its descendants before the next one, so a nested
    // match in the first wins over a second top-level object of that name.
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
  // With the '=' in the prefix, key "row" matches "row=44" and gives "44", but does not match
  // "rows=3". A text of just "row=" gives an empty string that is not null.
  const QString prefix = key + '=';
  QList<QLabel*> labels = root->findChildren<QLabel*>();
  if (auto* self = qobject_cast<QLabel*>(root)) labels.prepend(self);
  for (QLabel* label : labels) {
    if (VZIsHidden(label) && label->text().startsWith(prefix)) return label->text().mid(prefix.size());
  }
  return QString();
}

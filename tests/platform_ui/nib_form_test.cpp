// The nibs built from their kept form against Qt's designer loader reading the same text: for every nib of
// the bundle, the same objects in the same order, each with the same class, name, geometry, visibility and
// the same value of every property, declared or dynamic; then a kept form that follows its file.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QMetaProperty>
#include <QPixmap>
#include <QRegularExpression>
#include <QSet>
#include <QUiLoader>

#include <fstream>
#include <memory>

#include "platform/ui/nib.h"
#include "platform/ui/nib_form.h"
#include "platform/ui/nib_label_looks.h"
#include "platform/ui/view.h"
#include "support/qt_gui_app.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace {

constexpr const char* kObjectsRootProperty = "vzNibObjectsRoot";

QWidget* MakeAsRegistered(const QString& className, QWidget* parent) {
  if (VZNibClassRegistry::IsRegistered(className)) return VZNibClassRegistry::Make(className, parent);
  if (className != kVZNibObjectsClass) return nullptr;
  auto* root = new QWidget(parent);
  root->setProperty(kObjectsRootProperty, true);
  return root;
}

// The designer loader, making the app's classes as the nibs' own factory does.
class ReferenceLoader : public QUiLoader {
 public:
  ReferenceLoader() { clearPluginPaths(); }
  QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
    QWidget* widget = MakeAsRegistered(className, parent);
    if (!widget) widget = QUiLoader::createWidget(className, parent, name);
    if (widget) widget->setObjectName(name);
    return widget;
  }
};

QWidget* BuildFromForm(const std::shared_ptr<const VZNibForm>& form) {
  static ReferenceLoader qtWidgets;
  return form->Build([](const QString& className, QWidget* parent) {
    QWidget* widget = MakeAsRegistered(className, parent);
    return widget ? widget : qtWidgets.createWidget(className, parent, QString());
  });
}

QString Described(const QVariant& value) {
  if (value.canConvert<QString>()) return value.toString();
  return QString::fromLatin1(value.typeName());
}

// Pictures have no equality: two are the same here when both are empty or both are not.
bool Same(const QVariant& a, const QVariant& b) {
  if (a.metaType() == QMetaType::fromType<QIcon>() && b.metaType() == a.metaType())
    return a.value<QIcon>().isNull() == b.value<QIcon>().isNull();
  if (a.metaType() == QMetaType::fromType<QPixmap>() && b.metaType() == a.metaType())
    return a.value<QPixmap>().isNull() == b.value<QPixmap>().isNull();
  return a == b;
}

// Every difference between the two trees, one a line, named by the object's path.
void Compare(const QWidget* built, const QWidget* read, const QString& path, QStringList& differences) {
  auto differ = [&](const QString& what, const QString& a, const QString& b) {
    differences << QStringLiteral("%1: %2 %3 against %4").arg(path, what, a, b);
  };
  if (qstrcmp(built->metaObject()->className(), read->metaObject()->className()) != 0) {
    differ("class", built->metaObject()->className(), read->metaObject()->className());
    return;
  }
  const QMetaObject* meta = built->metaObject();
  for (int i = 0; i < meta->propertyCount(); ++i) {
    const QMetaProperty property = meta->property(i);
    if (!property.isReadable()) continue;
    const QVariant a = property.read(built), b = property.read(read);
    if (!Same(a, b)) differ(property.name(), Described(a), Described(b));
  }
  if (built->isHidden() != read->isHidden()) differ("hidden", "", "");
  if (built->testAttribute(Qt::WA_WState_ExplicitShowHide) !=
      read->testAttribute(Qt::WA_WState_ExplicitShowHide))
    differ("shown or hidden explicitly", "", "");
  const QList<QByteArray> names = built->dynamicPropertyNames();
  if (names != read->dynamicPropertyNames())
    differ("dynamic properties", names.join(','), read->dynamicPropertyNames().join(','));
  for (const QByteArray& name : names)
    if (!Same(built->property(name), read->property(name)))
      differ(QString::fromUtf8(name), Described(built->property(name)), Described(read->property(name)));
  const QList<QWidget*> a = built->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  const QList<QWidget*> b = read->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  if (a.size() != b.size()) {
    differ("children", QString::number(a.size()), QString::number(b.size()));
    return;
  }
  for (qsizetype i = 0; i < a.size(); ++i) Compare(a[i], b[i], path + '/' + a[i]->objectName(), differences);
}

TEST(NibForm, EveryBundleNibBuildsAsTheDesignerLoaderReadsIt) {
  // The app's classes live in layers above: a plain view stands in for each, in both builds alike.
  QStringList files;
  for (QDirIterator it(vztest::BundleDir(), {"*.ui"}, QDir::Files, QDirIterator::Subdirectories);
       it.hasNext();)
    files << it.next();
  ASSERT_GT(files.size(), 100);
  const QStringList qtNames = ReferenceLoader().availableWidgets();
  const QSet<QString> qtClasses(qtNames.begin(), qtNames.end());
  static const QRegularExpression kClass(QStringLiteral("<widget class=\"(\\w+)\""));
  for (const QString& file : files) {
    QFile nib(file);
    ASSERT_TRUE(nib.open(QIODevice::ReadOnly));
    for (auto it = kClass.globalMatch(QString::fromUtf8(nib.readAll())); it.hasNext();) {
      const QString className = it.next().captured(1);
      if (!qtClasses.contains(className) && !VZNibClassRegistry::IsRegistered(className) &&
          className != kVZNibObjectsClass)
        VZNibClassRegistry::Register(className, VZNibMakerOf<VZView>());
    }
  }
  ReferenceLoader reference;
  for (const QString& file : files) {
    QFile nib(file);
    ASSERT_TRUE(nib.open(QIODevice::ReadOnly));
    const QByteArray source = nib.readAll();
    QByteArray text = VZNibWithLabelLooks(source);
    // The form the build compiled, as a start reads it.
    QFile compiled(file + kVZNibFormSuffix);
    ASSERT_TRUE(compiled.open(QIODevice::ReadOnly)) << file.toStdString();
    const std::shared_ptr<const VZNibForm> form = VZNibForm::FromCompiled(compiled.readAll(), source);
    ASSERT_TRUE(form) << file.toStdString();
    std::unique_ptr<QWidget> built(BuildFromForm(form));
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    std::unique_ptr<QWidget> read(reference.load(&buffer));
    ASSERT_TRUE(read) << file.toStdString();
    VZApplyNibLabelLooks(built.get());
    VZApplyNibLabelLooks(read.get());
    QStringList differences;
    Compare(built.get(), read.get(), QFileInfo(file).fileName(), differences);
    EXPECT_TRUE(differences.isEmpty()) << differences.mid(0, 10).join('\n').toStdString();
  }
}

// A nib changed on disk (a newer bundle's file in the document folder) is read again, its compiled form
// beside it left alone; an unchanged one is the kept form.
TEST(NibForm, AKeptFormFollowsItsFile) {
  vztest::TempDir dir;
  const std::string path = dir.File("Changing.ui");
  const auto write = [&path](const char* text) {
    std::ofstream(path)
        << "<ui version=\"4.0\"><widget class=\"QLabel\" name=\"label\"><property name=\"text\">"
           "<string>"
        << text << "</string></property></widget></ui>";
  };
  const auto same = [](const QByteArray& text) { return text; };
  QString error;
  write("one");
  const std::shared_ptr<const VZNibForm> first = VZNibForm::OfFile(QString::fromStdString(path), same, error);
  ASSERT_TRUE(first) << error.toStdString();
  EXPECT_EQ(VZNibForm::OfFile(QString::fromStdString(path), same, error), first);
  QFile compiled(QString::fromStdString(path) + kVZNibFormSuffix);
  ASSERT_TRUE(compiled.open(QIODevice::WriteOnly));
  QFile source(QString::fromStdString(path));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  compiled.write(first->Compiled(source.readAll()));
  compiled.close();
  write("three");
  const std::shared_ptr<const VZNibForm> second =
      VZNibForm::OfFile(QString::fromStdString(path), same, error);
  ASSERT_TRUE(second);
  std::unique_ptr<QWidget> label(
      second->Build([](const QString&, QWidget* parent) { return new QLabel(parent); }));
  EXPECT_EQ(static_cast<QLabel*>(label.get())->text(), "three");
}

}  // namespace

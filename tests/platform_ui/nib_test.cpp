// Nib loading: the app's classes made by name, several top-level objects unwrapped from their holder,
// hidden key=value labels kept hidden, outlets by name, signal-to-slot connections to the app's classes,
// and every failure a null result with a logged assertion.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "kit/vz_trace.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/nib.h"
#include "platform/ui/nib_label_looks.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"
#include "support/qt_gui_app.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace {

// Stands in for the framework's component and page classes, which live in a higher layer.
class FixtureComp : public VZView {
  Q_OBJECT
 public:
  using VZView::VZView;
  // Counts the slot's calls, so a test can tell one connection from none or from a doubled one.
  int refreshes = 0;
 public slots:
  // The nib names this slot as text, so it has to stay a declared slot under Q_OBJECT. Renaming it
  // here without the fixture nib breaks the connection.
  void onRefresh() { ++refreshes; }
};

class FixturePage : public VZView, public IVZNibAwaking {
  Q_OBJECT
 public:
  using VZView::VZView;
  // Outlets are looked up by object name once the whole nib exists. The typed Find gives the
  // navigation item, the plain one gives any widget.
  void awakeFromNib(const VZNib& nib) override {
    item = nib.Find<VZNavigationItem>("_titleItem");
    menu = nib.Find("_menu");
  }
  // Both pointers stay null until the nib is awakened. They only refer to objects of the nib: this
  // class neither deletes them nor learns of their end.
  VZNavigationItem* item = nullptr;
  QWidget* menu = nullptr;
};

QString Fixture(const char* name) {
  return QString(vztest::SourceDir()) + "/tests/fixtures/ui/" + name;
}

class NibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The makers have to be known before a nib naming these classes is loaded. SetUp runs for each
    // test, so the same names are registered again with equivalent makers.
    VZNibClassRegistry::Register("TestComp", [](QWidget* p) -> QWidget* { return new FixtureComp(p); });
    VZNibClassRegistry::Register("PageView", [](QWidget* p) -> QWidget* { return new FixturePage(p); });
  }
};

// Qt's designer plugins (Quick's and the web engine's widgets, with some fifty libraries behind them)
// stay out of the process however many nibs load; the library paths are as they were.
TEST_F(NibTest, NibsLoadNoDesignerPluginAndLeaveTheLibraryPaths) {
  // Taken before the loads, so the comparison below covers whatever they add or remove.
  const QStringList paths = QCoreApplication::libraryPaths();
  // Two loads cover both the first one, where any one-time setup happens, and a repeated one.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(VZNib::Load(Fixture("testpage.ui")));
  EXPECT_EQ(QCoreApplication::libraryPaths(), paths);
  // On Linux this lists each file mapped into the process, so a library shows up however it was
  // loaded. It covers the whole process, including what earlier tests in the same run brought in.
  QFile maps("/proc/self/maps");
  ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
  const QByteArray mapped = maps.readAll();
  EXPECT_FALSE(mapped.contains("/designer/")) << "a designer plugin was loaded";
  EXPECT_FALSE(mapped.contains("libQt6Quick")) << "Quick was loaded";
  EXPECT_FALSE(mapped.contains("libQt6WebEngine")) << "the web engine was loaded";
}

TEST_F(NibTest, SeveralTopLevelObjectsAreUnwrappedInOrderWithTheirOutlets) {
  std::unique_ptr<VZNib> nib = VZNib::Load(Fixture("testpage.ui"));
  ASSERT_TRUE(nib);
  // The holder that wraps the top-level objects in the file is not counted. Indexes follow the
  // file's order: page, navigation item, menu.
  ASSERT_EQ(nib->count(), 3);
  auto* page = qobject_cast<FixturePage*>(nib->object(0));
  ASSERT_TRUE(page);
  // Unwrapping leaves the page without a parent, so it can be placed in any window later.
  EXPECT_EQ(page->parentWidget(), nullptr);
  EXPECT_EQ(page->tag(), 77);
  EXPECT_EQ(page->frame(), QRectF(0, 0, 320, 411));
  EXPECT_TRUE(qobject_cast<VZNavigationItem*>(nib->object(1)));
  // A navigation item can be a top-level object without being a view, so callers looking for a
  // view have to ask VZIsView.
  EXPECT_FALSE(VZIsView(nib->object(1)));
  EXPECT_EQ(nib->object(2)->objectName(), "_menu");

  // Loading alone leaves the page's outlets null. They are filled in awakeFromNib, so the checks
  // on item and menu have to come after this call.
  nib->Awake();
  ASSERT_TRUE(page->item);
  EXPECT_EQ(page->item->title(), QString::fromUtf8("行情"));
  ASSERT_TRUE(page->item->titleView());
  EXPECT_EQ(qobject_cast<QLabel*>(page->item->titleView())->text(), "title");
  EXPECT_EQ(page->menu, nib->object(2));
  EXPECT_TRUE(qobject_cast<VZScrollView*>(nib->Find("scroller")));
}

TEST_F(NibTest, HiddenKeyValueLabelsStayHiddenAndAreReadByKey) {
  std::unique_ptr<VZNib> nib = VZNib::Load(Fixture("testpage.ui"));
  ASSERT_TRUE(nib);
  // Take hands the page over to the caller, so the unique_ptr below deletes it. The nib no longer
  // does.
  QWidget* page = nib->Take(0);
  std::unique_ptr<QWidget> owner(page);
  // A child of a hidden parent is never visible. Only with the page shown does the label's
  // isVisible() tell something about the label itself.
  page->show();
  auto* label = page->findChild<QLabel*>("requestLabel");
  ASSERT_TRUE(label);
  EXPECT_FALSE(label->isVisible());
  EXPECT_TRUE(VZIsHidden(label));
  EXPECT_EQ(VZHiddenLabelValue(page, "requestId"), "1300");
  // An unknown key gives a null string, which a caller can tell from a key whose value is empty.
  EXPECT_TRUE(VZHiddenLabelValue(page, "missing").isNull());
  // A label on screen is no configuration label.
  label->show();
  // The same key was found a moment ago. Showing the label is all that changed, so the lookup goes
  // by the hidden state and not just by the text.
  EXPECT_TRUE(VZHiddenLabelValue(page, "requestId").isNull());
}

TEST_F(NibTest, ActionsOfTheNibReachTheSlotsOfTheAppsClasses) {
  std::unique_ptr<VZNib> nib = VZNib::Load(Fixture("testpage.ui"));
  ASSERT_TRUE(nib);
  auto* head = nib->Find<FixtureComp>("head");
  auto* button = nib->Find<QPushButton>("refreshButton");
  ASSERT_TRUE(head && button);
  // click() emits its signal at once and the slot runs inside the call, so no event loop is needed
  // before the count is read. Two clicks must give exactly 2; a connection made twice would give
  // 4.
  button->click();
  button->click();
  EXPECT_EQ(head->refreshes, 2);
  EXPECT_EQ(VZTag(button), 11);
}

TEST_F(NibTest, ObjectsNobodyTookAreFreedWithTheNib) {
  // A QPointer turns null when its object is deleted, so both can be asked after the nib is gone
  // without touching freed memory.
  QPointer<QWidget> page, menu;
  {
    std::unique_ptr<VZNib> nib = VZNib::Load(Fixture("testpage.ui"));
    ASSERT_TRUE(nib);
    // The page is taken, the menu merely looked at. When the block ends the nib therefore deletes
    // the menu and leaves the page.
    page = nib->Take(0);
    menu = nib->object(2);
  }
  EXPECT_TRUE(page);
  EXPECT_FALSE(menu);
  // Nothing else owns the taken page, so the test has to delete it.
  delete page.data();
}

TEST_F(NibTest, FailuresGiveNullAndALoggedAssertion) {
  for (const char* name : {"unknownclass.ui", "broken.ui", "no-such-file.ui"}) {
    // The count keeps running across the cases, so each one is compared with the value just before
    // its own load.
    const int before = VZTraceAssertionCount();
    EXPECT_FALSE(VZNib::Load(Fixture(name))) << name;
    EXPECT_GT(VZTraceAssertionCount(), before) << name;
  }
}

// A page nib laid out for the tab frame (320 x 367) shown in a pop-up's taller area (320 x 416): sized
// while hidden, its first resize event comes without an old size; the subviews still follow it.
TEST_F(NibTest, AViewSizedWhileHiddenLaysItsSubviewsOutAtItsFirstShow) {
  vztest::TempDir dir;
  const std::string path = dir.File("popup.ui");
  // The stream is a temporary, destroyed at the end of this statement. The file is thus flushed
  // and closed before VZNib::Load opens it.
  std::ofstream(path) << R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0"><class>Popup</class>
 <widget class="VZView" name="root">
  <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>367</height></rect></property>
  <widget class="VZView" name="list">
   <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>367</height></rect></property>
   <property name="autoresizingMask"><number>18</number></property>
  </widget>
  <widget class="VZView" name="foot">
   <property name="geometry"><rect><x>0</x><y>327</y><width>320</width><height>40</height></rect></property>
   <property name="autoresizingMask"><number>10</number></property>
  </widget>
 </widget>
</ui>
)";
  // The cases differ in who made the layout and whether code moved the foot. The view made in code
  // has no foot at all.
  struct Case {
    const char* name;
    bool fromNib;
    // Code places the foot (a wait strip, a page turner) before the first show.
    bool footPlaced;
  } const cases[] = {{"from the nib", true, false},
                     {"from the nib, its foot placed by code", true, true},
                     {"made in code", false, false}};
  for (const Case& c : cases) {
    // Declared outside the branch so that the nib lives through the whole case. The root is
    // declared after it and is therefore destroyed first.
    std::unique_ptr<VZNib> nib;
    std::unique_ptr<QWidget> root;
    if (c.fromNib) {
      nib = VZNib::Load(QString::fromStdString(path));
      ASSERT_TRUE(nib);
      root.reset(nib->Take(0));
    } else {
      auto* made = new VZView;
      made->setFrame(QRectF(0, 0, 320, 367));
      auto* list = new VZView(made);
      list->setObjectName("list");
      list->setFrame(QRectF(0, 0, 320, 367));
      list->setAutoresizingMask(VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleHeight);
      root.reset(made);
    }
    // The root grows by 49, from 367 to 416, while still hidden. Qt holds back the resize event of
    // a hidden widget until it is shown.
    root->resize(320, 416);
    auto* foot = root->findChild<VZView*>("foot");
    // 366 + 50 = 416, so the foot already ends at the new bottom edge. Moving it by the 49 again
    // would push it out of the root.
    if (c.footPlaced) foot->setFrame(QRectF(0, 366, 320, 50));
    // The first show delivers the pending resize, on which a nib's subviews catch up: the list
    // goes from 367 to 416 and an untouched foot from 327 to 327 + 49 = 376.
    root->show();
    QCoreApplication::processEvents();
    auto* list = root->findChild<QWidget*>("list");
    ASSERT_TRUE(list) << c.name;
    // A view made in code was laid out by its maker, who knows its size; only a nib's layout follows.
    EXPECT_EQ(list->height(), c.fromNib ? 416 : 367) << c.name;
    // The foot the code placed stays where it put it; the other subviews follow all the same.
    if (foot) EXPECT_EQ(foot->y(), c.footPlaced ? 366 : 376) << c.name;
    // Later resizes carry their old size and follow as before.
    root->resize(320, 300);
    QCoreApplication::processEvents();
    // This resize takes 116 off the height, 416 to 300. The nib's list goes from 416 to 300, the
    // one made in code from its unchanged 367 to 251.
    EXPECT_EQ(list->height(), c.fromNib ? 300 : 251) << c.name;
  }
}

// The nibs' labels whose sheet says only a size, bold and a colour get them as their font and palette,
// and draw as the sheet drew them; any other sheet, a sheet on another class and a label below a widget
// with a sheet stay as the nib wrote them.
TEST_F(NibTest, APlainLabelSheetBecomesTheLabelsFontAndPalette) {
  vztest::TempDir dir;
  const std::string path = dir.File("looks.ui");
  std::ofstream(path) << R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0"><class>Looks</class>
 <widget class="VZView" name="root">
  <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>200</height></rect></property>
  <widget class="QLabel" name="plain">
   <property name="geometry"><rect><x>0</x><y>0</y><width>160</width><height>24</height></rect></property>
   <property name="text"><string>浦发银行 12.34</string></property>
   <property name="styleSheet"><string>font-size: 17px; font-weight: bold; color: #d01e1e;</string></property>
  </widget>
  <widget class="QLabel" name="named">
   <property name="styleSheet"><string notr="true">font-size: 12px; color: white; background: transparent</string></property>
  </widget>
  <widget class="QLabel" name="states">
   <property name="geometry"><rect><x>160</x><y>0</y><width>80</width><height>24</height></rect></property>
   <property name="text"><string>闪电买入</string></property>
   <property name="styleSheet"><string>QLabel { color: #f0f0f0; font-size: 14px; qproperty-alignment: AlignCenter; } QLabel:disabled { color: #7c828c; }</string></property>
  </widget>
  <widget class="QLabel" name="aligned">
   <property name="geometry"><rect><x>240</x><y>0</y><width>80</width><height>24</height></rect></property>
   <property name="text"><string>行情</string></property>
   <property name="styleSheet"><string>color: #333333; font-size: 12px; qproperty-alignment: 'AlignRight | AlignVCenter';</string></property>
  </widget>
  <widget class="QLabel" name="hovered">
   <property name="styleSheet"><string>QLabel { color: red; } QLabel:hover { color: blue; }</string></property>
  </widget>
  <widget class="QLabel" name="badAlignment">
   <property name="styleSheet"><string>qproperty-alignment: AlignMiddle;</string></property>
  </widget>
  <widget class="QLabel" name="filled">
   <property name="autoFillBackground"><bool>true</bool></property>
   <property name="styleSheet"><string>background: transparent;</string></property>
  </widget>
  <widget class="VZButton" name="button">
   <property name="styleSheet"><string>font-size: 14px;</string></property>
  </widget>
  <widget class="VZView" name="box">
   <property name="styleSheet"><string>background: white;</string></property>
   <widget class="QLabel" name="under">
    <property name="styleSheet"><string>color: #000000;</string></property>
   </widget>
  </widget>
 </widget>
</ui>
)";
  std::unique_ptr<VZNib> nib = VZNib::Load(QString::fromStdString(path));
  ASSERT_TRUE(nib);
  std::unique_ptr<QWidget> root(nib->Take(0));
  auto* plain = root->findChild<QLabel*>("plain");
  auto* named = root->findChild<QLabel*>("named");
  auto* states = root->findChild<QLabel*>("states");
  auto* aligned = root->findChild<QLabel*>("aligned");
  ASSERT_TRUE(plain && named && states && aligned);
  // A converted label keeps neither the sheet nor the property that carries its look. With a sheet
  // left in place the style sheet engine would still draw it.
  for (QLabel* label : {plain, named, states, aligned}) {
    EXPECT_TRUE(label->styleSheet().isEmpty()) << label->objectName().toStdString();
    EXPECT_FALSE(label->property(kVZNibLabelLookProperty).isValid()) << label->objectName().toStdString();
  }
  EXPECT_EQ(plain->font().pixelSize(), 17);
  EXPECT_TRUE(plain->font().bold());
  EXPECT_EQ(plain->palette().color(QPalette::WindowText), QColor(0xd0, 0x1e, 0x1e));
  EXPECT_EQ(named->font().pixelSize(), 12);
  EXPECT_EQ(named->palette().color(QPalette::WindowText), QColor(Qt::white));
  EXPECT_EQ(states->alignment(), Qt::AlignCenter);
  // The :disabled rule ends up in the palette's disabled group and the plain rule in the active
  // one, so the colour changes with the state without a sheet.
  EXPECT_EQ(states->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(0x7c, 0x82, 0x8c));
  EXPECT_EQ(states->palette().color(QPalette::Active, QPalette::WindowText), QColor(0xf0, 0xf0, 0xf0));
  EXPECT_EQ(aligned->alignment(), Qt::AlignRight | Qt::AlignVCenter);
  // Each sheet is kept for a reason of its own: a state other than disabled, an alignment name
  // that does not exist, a label that fills its background, a class other than QLabel, and a
  // parent that has a sheet itself.
  const std::pair<const char*, const char*> kept[] = {
      {"hovered", "QLabel { color: red; } QLabel:hover { color: blue; }"},
      {"badAlignment", "qproperty-alignment: AlignMiddle;"},
      {"filled", "background: transparent;"},
      {"button", "font-size: 14px;"},
      {"under", "color: #000000;"}};
  for (const auto& [name, sheet] : kept) {
    // Looked up as a QWidget because the button is no QLabel.
    auto* widget = root->findChild<QWidget*>(name);
    ASSERT_TRUE(widget) << name;
    EXPECT_EQ(widget->styleSheet(), sheet) << name;
  }

  // Drawn beside a label given the sheet in code, enabled and disabled: the same pixels.
  const std::pair<QLabel*, const char*> drawnAlike[] = {
      {plain, "font-size: 17px; font-weight: bold; color: #d01e1e;"},
      {states,
       "QLabel { color: #f0f0f0; font-size: 14px; qproperty-alignment: AlignCenter; } "
       "QLabel:disabled { color: #7c828c; }"},
      {aligned, "color: #333333; font-size: 12px; qproperty-alignment: 'AlignRight | AlignVCenter';"}};
  root->show();
  for (const bool enabled : {true, false}) {
    for (const auto& [label, sheet] : drawnAlike) {
      QLabel sheeted(label->text(), root.get());
      // The same size, 100 rows lower. The compared labels are 24 high and start at the top, so
      // the two never overlap.
      sheeted.setGeometry(label->geometry().translated(0, 100));
      sheeted.setStyleSheet(sheet);
      sheeted.show();
      label->setEnabled(enabled);
      sheeted.setEnabled(enabled);
      // Lets pending style, layout and enabled changes take effect before the pictures are taken.
      QCoreApplication::processEvents();
      const QImage drawn = label->grab().toImage();
      // Two null images compare equal, so without this check a failed grab of both would pass.
      ASSERT_FALSE(drawn.isNull());
      EXPECT_EQ(drawn, sheeted.grab().toImage())
          << label->objectName().toStdString() << " enabled " << enabled;
    }
  }
}

TEST(NibLabelLooks, OnlySizesBoldColoursAndNoBackgroundArePlain) {
  // A sheet is taken whole or not at all: one declaration outside the known set refuses the rest
  // too, as in "border: none; color: red;". An empty sheet, or one with just a semicolon, holds
  // nothing to convert and counts as not plain. Joined alignments need their quotes. The form with
  // selectors needs the QLabel rule first and then a :disabled rule that does not set a size.
  const struct {
    const char* sheet;
    bool plain;
  } cases[] = {{"font-size: 12px;", true},
               {"color: #323232", true},
               {" font-size: 15px ; color: black; font-weight: bold; ", true},
               {"background: transparent; color: red;", true},
               {"", false},
               {";", false},
               {"font-size: 12pt;", false},
               {"font-size: 0px;", false},
               {"font-weight: normal;", false},
               {"color: rgb(1, 2, 3);", false},
               {"color: nosuchcolour;", false},
               {"background: white;", false},
               {"border: none; color: red;", false},
               {"font-size: 12px; qproperty-alignment: AlignCenter;", true},
               {"qproperty-alignment: 'AlignLeft|AlignVCenter';", true},
               {"qproperty-alignment: AlignLeft|AlignVCenter;", false},
               {"QLabel { color: #f0f0f0; } QLabel:disabled { color: #7c828c; }", true},
               {"QLabel { color: red; }", false},
               {"QLabel { color: red; } QLabel:disabled { font-size: 9px; }", false},
               {"QLabel:disabled { color: red; } QLabel { color: blue; }", false},
               {"qproperty-text: x;", false},
               {"qproperty-alignment: AlignMiddle;", false},
               {"color red;", false}};
  // Only whether a look comes back is compared here; the values in it are checked below.
  for (const auto& c : cases)
    EXPECT_EQ(VZPlainLabelLook(QString::fromLatin1(c.sheet)).has_value(), c.plain) << c.sheet;
  // The size is given twice to show that the later declaration wins, as in a style sheet: 14, not
  // 12.
  const std::optional<VZLabelLook> look =
      VZPlainLabelLook("font-size: 12px; font-size: 14px; color: #0a0b0c;");
  ASSERT_TRUE(look);
  EXPECT_EQ(look->pixelSize, 14);
  // A sheet that does not mention the weight leaves bold off.
  EXPECT_FALSE(look->bold);
  EXPECT_EQ(look->colour, QColor(0x0a, 0x0b, 0x0c));
}

}  // namespace

#include "nib_test.moc"

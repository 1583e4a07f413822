// Nib loading: the app's classes made by name, several top-level objects unwrapped from their holder,
// hidden key=value labels kept hidden, outlets by name, signal-to-slot connections to the app's classes,
// and every failure a null result with a logged assertion.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "kit/vz_trace.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/nib.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"
#include "support/qt_gui_app.h"

namespace {

// Stands in for the framework's component and page classes, which live in a higher layer.
class FixtureComp : public VZView {
  Q_OBJECT
 public:
  using VZView::VZView;
  int refreshes = 0;
 public slots:
  void onRefresh() { ++refreshes; }
};

class FixturePage : public VZView, public IVZNibAwaking {
  Q_OBJECT
 public:
  using VZView::VZView;
  void awakeFromNib(const VZNib& nib) override {
    item = nib.Find<VZNavigationItem>("_titleItem");
    menu = nib.Find("_menu");
  }
  VZNavigationItem* item = nullptr;
  QWidget* menu = nullptr;
};

QString Fixture(const char* name) {
  return QString(VZ_UI_FIXTURES) + '/' + name;
}

class NibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VZNibClassRegistry::Register("TestComp", [](QWidget* p) -> QWidget* { return new FixtureComp(p); });
    VZNibClassRegistry::Register("PageView", [](QWidget* p) -> QWidget* { return new FixturePage(p); });
  }
};

TEST_F(NibTest, SeveralTopLevelObjectsAreUnwrappedInOrderWithTheirOutlets) {
  std::unique_ptr<VZNib> nib = VZNib::Load(Fixture("testpage.ui"));
  ASSERT_TRUE(nib);
  ASSERT_EQ(nib->count(), 3);
  auto* page = qobject_cast<FixturePage*>(nib->object(0));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->parentWidget(), nullptr);
  EXPECT_EQ(page->tag(), 77);
  EXPECT_EQ(page->frame(), QRectF(0, 0, 320, 411));
  EXPECT_TRUE(qobject_cast<VZNavigationItem*>(nib->object(1)));
  EXPECT_FALSE(VZIsView(nib->object(1)));
  EXPECT_EQ(nib->object(2)->objectName(), "_menu");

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
  QWidget* page = nib->Take(0);
  std::unique_ptr<QWidget> owner(page);
  page->show();
  auto* label = page->findChild<QLabel*>("requestLabel");
  ASSERT_TRUE(label);
  EXPECT_FALSE(label->isVisible());
  EXPECT_TRUE(VZIsHidden(label));
  EXPECT_EQ(VZHiddenLabelValue(page, "requestId"), "1300");
  EXPECT_TRUE(VZHiddenLabelValue(page, "missing").isNull());
  // A label on screen is no configuration label.
  label->show();
  EXPECT_TRUE(VZHiddenLabelValue(page, "requestId").isNull());
}

TEST_F(NibTest, ActionsOfTheNibReachTheSlotsOfTheAppsClasses) {
  std::unique_ptr<VZNib> nib = VZNib::Load(Fixture("testpage.ui"));
  ASSERT_TRUE(nib);
  auto* head = nib->Find<FixtureComp>("head");
  auto* button = nib->Find<QPushButton>("refreshButton");
  ASSERT_TRUE(head && button);
  button->click();
  button->click();
  EXPECT_EQ(head->refreshes, 2);
  EXPECT_EQ(VZTag(button), 11);
}

TEST_F(NibTest, ObjectsNobodyTookAreFreedWithTheNib) {
  QPointer<QWidget> page, menu;
  {
    std::unique_ptr<VZNib> nib = VZNib::Load(Fixture("testpage.ui"));
    ASSERT_TRUE(nib);
    page = nib->Take(0);
    menu = nib->object(2);
  }
  EXPECT_TRUE(page);
  EXPECT_FALSE(menu);
  delete page.data();
}

TEST_F(NibTest, FailuresGiveNullAndALoggedAssertion) {
  for (const char* name : {"unknownclass.ui", "broken.ui", "no-such-file.ui"}) {
    const int before = VZTraceAssertionCount();
    EXPECT_FALSE(VZNib::Load(Fixture(name))) << name;
    EXPECT_GT(VZTraceAssertionCount(), before) << name;
  }
}

}  // namespace

#include "nib_test.moc"

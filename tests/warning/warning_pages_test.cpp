// The warning list (2105) and the add-warning page (2104) over a real app frame and their nibs: which
// list answers are taken, the counts and the hint, the change and delete flows with their tips, the login
// alert; the add page's value checks and bounds, the condition text, the binding alert and its 600 s rule
// on a test clock, and what the addalarm answers do.
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include <cstring>
#include <vector>

#include "comm/answer_structs.h"
#include "home_test_support.h"
#include "pages/home/warning/review_stock_price_warning.h"
#include "pages/home/warning/warning_condition_view.h"
#include "pages/home/warning/warning_nib_classes.h"
#include "platform/notification_center.h"
#include "platform/ui/nib.h"
#include "support/test_paths.h"
#include "ui/elided_label.h"
#include "ui/look.h"

namespace {

struct Shown {
  QString text;
  int value;  // height of a tip, tag of an alert
};

class TestList : public ReviewStockPriceWarning {
 public:
  using ReviewStockPriceWarning::ReviewStockPriceWarning;
  std::vector<Shown> tips, alerts;

 protected:
  void showTip(const QString& text, int height) override { tips.push_back({text, height}); }
  void showAlert(const QString& title, const QString&, const QString&, const QString&, int tag) override {
    alerts.push_back({title, tag});
  }
};

class TestAdd : public WarningConditionView {
 public:
  using WarningConditionView::WarningConditionView;
  std::vector<Shown> tips, alerts;
  int asks = 0;

 protected:
  void showTip(const QString& text, int height) override { tips.push_back({text, height}); }
  void showAlert(const QString& title, const QString&, const QString&, const QString&, int tag) override {
    alerts.push_back({title, tag});
  }
  void askAccountInfo() override { ++asks; }
};

// An XML answer as the answer decoder hands it over: the document's bytes two per unit, NUL-ended.
void Answer(CompView& page, const char* document) {
  QByteArray bytes(document);
  bytes.append('\0');
  if (bytes.size() % 2) bytes.append('\0');
  std::vector<unsigned short> units(static_cast<size_t>(bytes.size() / 2));
  std::memcpy(units.data(), bytes.constData(), static_cast<size_t>(bytes.size()));
  CVZStuffXmlStruct answer;
  answer.SetStrText(units.data(), static_cast<int>(units.size()));
  page.setData(&answer);
}

const char kActiveList[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<selectalarm>\n"
    "<item><id>1001</id><stockinfo>浦发银行(600000)</stockinfo><describe>股价上涨达到12.50元</describe>"
    "<datatime>2026-12-16 10:02</datatime><state>1</state><type>2</type><value>12.50</value></item>\n"
    "<item><id>1002</id><stockinfo>浦发银行(600000)</stockinfo><describe>日跌幅达到3.00%</describe>"
    "<datatime>2026-12-16 10:02</datatime><state>1</state><type>1</type><value>3.00</value></item>\n"
    "<success>1</success><history>1</history><state>1</state></selectalarm>\n";
const char kHistoryList[] =
    "<selectalarm><item><id>9001</id><stockinfo>招商银行(600036)</stockinfo><state>2</state></item>"
    "<success>1</success><history>1</history><state>3</state></selectalarm>";

class WarningPagesTest : public hometest::HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    VZRegisterFrameworkNibClasses();
    VZRegisterWarningNibClasses();
    setAccount(QStringLiteral("13800000000"));
  }

  // A page component out of its page nib, inflated.
  template <class T>
  T* inflate(const char* nibName, const char* className) {
    VZNibClassRegistry::Register(className,
                                 [](QWidget* parent) -> QWidget* { return new T(VZNibDecoding{}, parent); });
    m_nib = VZNib::Load(QDir(QString(vztest::BundleDir())).filePath(nibName));
    if (!m_nib) return nullptr;
    m_nib->Awake();
    T* page = nullptr;
    for (int i = 0; i < m_nib->count() && !page; ++i)
      if (m_nib->object(i)) page = m_nib->object(i)->findChild<T*>();
    if (page) {
      page->window()->resize(320, 367);
      page->setPageData(std::make_shared<QVariantMap>());
      page->onFinishInflate();
    }
    return page;
  }

  std::unique_ptr<VZNib> m_nib;
};

TEST_F(WarningPagesTest, TheListTakesItsTabsAnswersAndDropsALeftTabs) {
  TestList* list = inflate<TestList>("WarningListPage.ui", "ReviewStockPriceWarning");
  ASSERT_TRUE(list);
  list->getPageData()->insert("WarningState", 1);
  list->willAppear();
  EXPECT_FALSE(list->getPageData()->contains("WarningState"));
  Answer(*list, kActiveList);
  QTRY_COMPARE(list->tableData().size(), 2);
  EXPECT_EQ(list->warningCount(), 2);
  EXPECT_EQ(list->historyCount(), 1);
  EXPECT_EQ(list->warningButton()->normalTitle(), "预警中(2)");
  EXPECT_EQ(list->historyButton()->normalTitle(), "历史预警(1)");
  EXPECT_TRUE(VZIsHidden(list->hintLabel()));

  // The history tab's answer while the active tab is shown: dropped.
  Answer(*list, kHistoryList);
  QCoreApplication::processEvents();
  EXPECT_EQ(list->tableData().size(), 2);

  list->reviewHistoryWarningAction();
  Answer(*list, kHistoryList);
  QTRY_COMPARE(list->tableData().size(), 1);
  // The ended warning's row shows its own slots ("-" where the answer has none), though its cell showed
  // an active warning before: no value and no way of reminding.
  auto* ended = qobject_cast<ReviewWarningCell*>(list->table()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(ended && ended->modifyField);
  const QList<QPair<QString, QString>> shownSlots = {{ended->stockNameLabel->text(), "招商银行(600036)"},
                                                     {ended->warningStyleLabel->text(), "-"},
                                                     {ended->remindWayLabel->text(), ""},
                                                     {ended->modifyField->text(), ""},
                                                     {ended->valueStr, ""}};
  for (const auto& [shown, own] : shownSlots) EXPECT_EQ(shown, own);
  EXPECT_EQ(ended->warningId, 9001);
  EXPECT_EQ(list->warningCount(), 2);
  // An empty active list: the hint shows and the title has no count.
  list->reviewWarningAction();
  Answer(*list, "<selectalarm><success>1</success><history>1</history><state>1</state></selectalarm>");
  QTRY_VERIFY(!VZIsHidden(list->hintLabel()));
  EXPECT_EQ(list->warningCount(), 0);
  EXPECT_EQ(list->warningButton()->normalTitle(), "预警中");
}

TEST_F(WarningPagesTest, OpenedRowsChangeAndDeleteWithTheirTips) {
  TestList* list = inflate<TestList>("WarningListPage.ui", "ReviewStockPriceWarning");
  ASSERT_TRUE(list);
  list->willAppear();
  Answer(*list, kActiveList);
  QTRY_COMPARE(list->tableData().size(), 2);
  list->didSelectRowAtIndexPath(list->table(), {0, 0});
  ASSERT_EQ(list->selectedIndex(), (VZIndexPath{0, 0}));
  auto* cell = qobject_cast<ReviewWarningCell*>(list->table()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell && cell->modifyField);
  EXPECT_EQ(cell->modifyField->text(), "12.50");
  EXPECT_FALSE(VZIsHidden(cell->cellView));

  struct Case {
    const char* typed;
    const char* tip;
    const char* fieldAfter;
  } refused[] = {{"1.2.3", "您输入有误，请重新输入", "12.50"},
                 {"1a", "您输入有误，请重新输入", "12.50"},
                 {"123456", "数值区间\n 0 - 99999.99", "123456"}};
  for (const Case& c : refused) {
    list->tips.clear();
    cell->modifyField->setText(c.typed);
    list->reviewWarningCellModify(cell, 1001, {0, 0});
    ASSERT_EQ(list->tips.size(), 1u) << c.typed;
    EXPECT_EQ(list->tips[0].text, QString::fromUtf8(c.tip));
    EXPECT_EQ(cell->modifyField->text(), c.fieldAfter);
  }

  Answer(*list, "<setalarmvalue><success>0</success></setalarmvalue>");
  EXPECT_EQ(list->tips.back().text, "修改失败");
  EXPECT_EQ(list->tableData().size(), 2);
  Answer(*list, "<deletealarm><success>1</success></deletealarm>");
  EXPECT_EQ(list->tips.back().text, "删除成功");
  EXPECT_EQ(list->tips.back().value, 120);
  EXPECT_FALSE(list->selectedIndex().isValid());
  Answer(*list, "<otheralarm><success>1</success></otheralarm>");
  EXPECT_EQ(list->tips.back().text, "删除成功") << "an unknown root shows nothing";
}

TEST_F(WarningPagesTest, AnUnregisteredUserSeesTheHintAndTheLoginAlert) {
  setAccount(QString());
  TestList* list = inflate<TestList>("WarningListPage.ui", "ReviewStockPriceWarning");
  ASSERT_TRUE(list);
  list->willAppear();
  EXPECT_FALSE(VZIsHidden(list->hintLabel()));
  EXPECT_TRUE(VZIsHidden(list->table()));
  list->addWarningAction();
  ASSERT_EQ(list->alerts.size(), 1u);
  EXPECT_EQ(list->alerts[0].text, "请登录");
  EXPECT_EQ(list->alerts[0].value, kVZWarningLoginAlertTag);
  VZAlertView alert("请登录", "", nullptr, "取消", {"确定"});
  alert.setTag(kVZWarningLoginAlertTag);
  list->clickedButtonAtIndex(&alert, 0);
  EXPECT_FALSE(m_services.lastIsLogin());
  list->clickedButtonAtIndex(&alert, 1);
  EXPECT_TRUE(m_services.lastIsLogin());
}

class AddPageTest : public WarningPagesTest {
 protected:
  TestAdd* open() {
    TestAdd* add = inflate<TestAdd>("PriceWarningPage.ui", "WarningConditionView");
    if (!add) return nullptr;
    add->getPageData()->insert("stockCode", "600000");
    add->willAppear();
    add->didAppear();
    return add;
  }
  // Types a value into a row and ends its editing.
  static void type(TestAdd* add, int row, const char* text) {
    WarningConditionCell* cell = add->cellAt(row);
    ASSERT_TRUE(cell && cell->valueField);
    add->textFieldShouldBeginEditing(cell->valueField);
    cell->valueField->setText(QString::fromUtf8(text));
    add->textFieldShouldEndEditing(cell->valueField);
  }
  // The quote head as the page shows it.
  static void head(TestAdd* add, const char* price, const char* rise) {
    add->priceLabel()->setText(price);
    add->raiseLabel()->setText(rise);
    for (int row = 0; row < kVZConditionRows; ++row) add->refreshWarningCondition(row);
  }
};

TEST_F(AddPageTest, ValuesAreCheckedAgainstTheBoundsOfTheHead) {
  TestAdd* add = open();
  ASSERT_TRUE(add);
  EXPECT_EQ(add->stockCode(), "600000");
  ASSERT_TRUE(add->cellAt(3));
  EXPECT_FALSE(VZIsHidden(add->cellAt(3)->image));
  EXPECT_TRUE(VZIsHidden(add->cellAt(0)->image));
  head(add, "12.34", "-3.20%");

  type(add, 0, "12.33");
  ASSERT_EQ(add->tips.size(), 1u);
  EXPECT_EQ(add->tips[0].text, "数值区间\n12.34 -99999.99 ");
  EXPECT_TRUE(add->cellAt(0)->conditionIllegal);
  EXPECT_FALSE(add->cellAt(0)->isOn());
  EXPECT_EQ(add->cellAt(0)->valueField->text(), "");
  type(add, 3, "3.1");
  EXPECT_EQ(add->tips.back().text, "数值区间\n3.20 -10.00 ");
  type(add, 1, "1.2.3");
  EXPECT_EQ(add->tips.back().text, "您输入有误，请重新输入");
  EXPECT_FALSE(add->cellAt(1)->isOn());

  // Nothing switched on with a value: the rows' refusal picks the wording.
  add->addPushWarningAction();
  EXPECT_EQ(add->tips.back().text, "请设置正确的预警条件");

  head(add, "12.34", "2.50%");
  type(add, 0, "12.5");
  type(add, 3, "3");
  EXPECT_FALSE(add->cellAt(0)->conditionIllegal);
  EXPECT_EQ(add->WarningCondition(), "&arr0=a,12.50|d,3.00");
  EXPECT_EQ(add->cellStates().value("0"), (QPair<int, QString>{1, "12.5"}));
  // The head has not named the stock.
  add->addPushWarningAction();
  EXPECT_EQ(add->tips.back().text, "请输入股票代码！");
  EXPECT_TRUE(add->pushButton()->isEnabled());
}

// A row the table hands out again for another condition (the page shown again after another page)
// shows the unit in that condition's colour: the price units as the nib has them, not the percents'.
TEST_F(AddPageTest, AReusedRowShowsItsConditionsUnitColour) {
  TestAdd* add = open();
  ASSERT_TRUE(add);
  WarningConditionCell* cell = add->cellAt(0);
  ASSERT_TRUE(cell && cell->menuLabel);
  const QColor nib = VZLabelColour(cell->menuLabel);
  const struct {
    int condition;
    QColor colour;
  } turns[] = {{2, kVZWarningRiseColour}, {0, nib}, {3, kVZWarningFallColour}, {1, nib}};
  for (const auto& t : turns) {
    cell->condition = t.condition;
    cell->initWithDataOfCell();
    EXPECT_EQ(VZLabelColour(cell->menuLabel), t.colour) << t.condition;
  }
  EXPECT_EQ(cell->menuLabel->text(), "元");
}

// The table hands its cells out again in another order when the page shows again: each row still shows
// its own tick and value, the cleared ones after a save included, and the save sends what the rows show.
TEST_F(AddPageTest, RowsShownAgainShowTheirOwnConditions) {
  const struct {
    const char* name;
    std::vector<std::pair<int, const char*>> typed;
    bool saved;
    const char* shown[kVZConditionRows];
    const char* sent;
  } cases[] = {
      {"saved then back", {{0, "8.5"}, {3, "3"}}, true, {"", "", "", ""}, ""},
      {"left then back", {{0, "8.5"}, {3, "3"}}, false, {"8.5", "", "", "3"}, "&arr0=a,8.50|d,3.00"},
      {"one row left", {{1, "7.5"}}, false, {"", "7.5", "", ""}, "&arr0=b,7.50"},
      {"every row left",
       {{0, "9"}, {1, "7"}, {2, "1"}, {3, "2"}},
       false,
       {"9", "7", "1", "2"},
       "&arr0=a,9.00|b,7.00|c,1.00|d,2.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestAdd* add = open();
    ASSERT_TRUE(add);
    head(add, "7.82", "-1.20%");
    for (const auto& [row, text] : c.typed) ASSERT_NO_FATAL_FAILURE(type(add, row, text));
    if (c.saved) Answer(*add, "<addalarm><success>1</success><content>预警设置成功</content></addalarm>");
    // The warning list over the page, then back to it.
    add->willDisappear();
    add->didDisappear();
    add->willAppear();
    for (int row = 0; row < kVZConditionRows; ++row) {
      WarningConditionCell* cell = add->cellAt(row);
      ASSERT_TRUE(cell && cell->valueField) << row;
      EXPECT_EQ(cell->condition, row);
      EXPECT_EQ(cell->valueField->text(), QString::fromUtf8(c.shown[row])) << row;
      EXPECT_EQ(cell->isOn(), *c.shown[row] != 0) << row;
      EXPECT_TRUE(cell->valueField->isEnabled()) << row;
    }
    EXPECT_EQ(add->WarningCondition(), c.sent);
    if (c.saved) continue;
    // The rows shown again keep the quote's bounds: 上涨 below the price is refused.
    ASSERT_NO_FATAL_FAILURE(type(add, 0, "7"));
    EXPECT_EQ(add->tips.back().text, "数值区间\n7.82 -99999.99 ");
  }
}

TEST_F(AddPageTest, TextMessageWarningsNeedABoundNumberAndAskForItOnceIn600Seconds) {
  TestAdd* add = open();
  ASSERT_TRUE(add);
  long long now = 100000;
  add->setClock([&now] { return now; });
  QX_Setting_Vars_Proxy::SetVariableValue(kVZBoundMobileVar, "none", "default");
  add->addSMSWarningAction();
  now += 300;
  add->addSMSWarningAction();
  EXPECT_EQ(add->asks, 1);
  ASSERT_EQ(add->alerts.size(), 2u);
  EXPECT_EQ(add->alerts[1].value, kVZBindAlertTag);
  // "绑定" resets the clock and opens the personal centre's binding page.
  VZAlertView alert("提示", "", nullptr, "取消", {"绑定"});
  alert.setTag(kVZBindAlertTag);
  add->clickedButtonAtIndex(&alert, 1);
  ASSERT_GE(m_services.routes.size(), 2u);
  EXPECT_EQ(m_services.routes.back().pageId, 2051);
  EXPECT_EQ(m_services.routes[m_services.routes.size() - 2].pageId, 2050);
  add->addSMSWarningAction();
  EXPECT_EQ(add->asks, 2);
  // A bound number lets the save go on to its conditions.
  QX_Setting_Vars_Proxy::SetVariableValue(kVZBoundMobileVar, "13812345678", "default");
  add->addSMSWarningAction();
  EXPECT_EQ(add->asks, 2);
  EXPECT_EQ(add->tips.back().text, "请设置预警条件");
}

TEST_F(AddPageTest, AddAnswersStoreTheWarningOrSayWhyNot) {
  TestAdd* add = open();
  ASSERT_TRUE(add);
  type(add, 0, "12.5");
  Answer(*add, "<addalarm><success>-6</success></addalarm>");
  ASSERT_EQ(add->alerts.size(), 1u);
  EXPECT_EQ(add->alerts[0].text, "最多每天添加3条程序预警");
  EXPECT_EQ(add->alerts[0].value, kVZDailyLimitAlertTag);
  Answer(*add, "<addalarm><success>0</success></addalarm>");
  EXPECT_EQ(add->tips.back().text, "保存失败");
  const size_t tips = add->tips.size();
  Answer(*add, "<addalarm><success>-11</success></addalarm>");
  EXPECT_EQ(add->tips.size(), tips);
  Answer(*add, "<addalarm><success>-5</success></addalarm>");
  EXPECT_TRUE(m_services.lastIsLogin());

  int saved = 0;
  const int token = VZNotificationCenter::Default().AddObserver(
      kVZWarningSavedNotification, add, [&saved](const QString&, const QVariantMap&) { ++saved; });
  Answer(*add, "<addalarm><success>1</success><title>提示</title><content>预警设置成功</content></addalarm>");
  VZNotificationCenter::Default().RemoveObserver(token);
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(add->tips.back().text, "预警设置成功");
  for (int row = 0; row < kVZConditionRows; ++row)
    EXPECT_EQ(add->cellStates().value(QString::number(row)), (QPair<int, QString>{0, ""})) << row;
  EXPECT_EQ(add->priceLabel()->text(), "--");
  QTRY_COMPARE_WITH_TIMEOUT(m_services.lastPage(), 2105, 3000);
  EXPECT_EQ(m_services.routes.back().params.value("WarningState"), 1);
}

}  // namespace

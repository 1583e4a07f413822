// The add-indicator page (6001) and the my-indicators page (6000) from their nibs over a real settings
// store: ticking and storing hidden indicators, deleting and moving in edit mode, the required marks,
// the close routes and the upload.
#include "config/setting_vars_proxy.h"
#include "pages/kline/settings/curve_index_add.h"
#include "pages/kline/settings/my_curve_index.h"
#include "platform/notification_center.h"
#include "settings_test_support.h"
#include "support/qt_gui_app.h"

namespace {

using settingstest::Keys;

// The page-visit tests set these four to -1 and expect 1 afterwards, so a raised flag can only
// come from the step under test.
const char* const kFlags[] = {"KLineParamModifyGV", "KLineParamModifyGH", "KLineParamModifyDV",
                              "KLineParamModifyDH"};

// Each test stores known lists, opens a page, calls the page's own handlers instead of sending
// touches, and then reads the stored lists back.
class CurveGroupsTest : public settingstest::SettingsTest {
 protected:
  // Every supported key but the hidden ones is shown, in the store's order.
  QStringList Store(const QStringList& hidden) {
    // "KLINE" goes into neither list unless a test hides it by name. The hidden list is stored in
    // the order given, which the expectations on appended keys depend on.
    QStringList shown;
    for (const QString& key : SettingsTest::Store()->getSupportList())
      if (key != QLatin1String("KLINE") && !hidden.contains(key)) shown << key;
    EXPECT_TRUE(QX_Middle_Public_Proxy::SaveCurveGroup(Keys(shown), Keys(hidden)));
    return shown;
  }
  // A group that can't be read counts as empty, so a comparison with a filled list fails without
  // touching a missing value.
  static QStringList Group(bool shown) {
    return QX_Middle_Public_Proxy::GetCurveGroup(shown ? 1 : 0).value_or(QStringList());
  }
  // Call it after the setup and right before the step under test, or a save made during the setup
  // could leave the flags at 1.
  void ClearFlags() {
    for (const char* flag : kFlags) QX_Setting_Vars_Proxy::SetVariableValue(flag, -1, "default");
  }
  // All four flags have to be readable and exactly 1; a single one that is absent or still -1
  // gives false.
  bool FlagsRaised() const {
    for (const char* flag : kFlags) {
      int value = 0;
      if (!QX_Setting_Vars_Proxy::GetVariableValue(flag, value, "default") || value != 1) return false;
    }
    return true;
  }
  // Returns null when the nib gives no page, so callers assert before they use it.
  CurveIndexAdd* OpenAdd() {
    auto* add = Load<CurveIndexAdd>(QStringLiteral("AddIndicatorPage"), 6001);
    if (add) {
      add->onFinishInflate();
      add->willAppear();
    }
    return add;
  }
  MyCurveIndex* OpenMine() {
    auto* mine = Load<MyCurveIndex>(QStringLiteral("MyIndicatorsPage"), 6000);
    if (mine) mine->willAppear();
    return mine;
  }
  static QString Detail(VZTableView* table, int section, int row) {
    table->scrollToRowAtIndexPath({section, row}, VZTableViewScrollPosition::None, false);
    VZTableViewCell* cell = table->cellForRowAtIndexPath({section, row});
    return cell ? cell->detailTextLabel()->text() : QStringLiteral("<none>");
  }
  static QString Text(VZTableView* table, int section, int row) {
    table->scrollToRowAtIndexPath({section, row}, VZTableViewScrollPosition::None, false);
    VZTableViewCell* cell = table->cellForRowAtIndexPath({section, row});
    return cell ? cell->textLabel()->text() : QStringLiteral("<none>");
  }
};

// Rows 2, 0, 0 and 1 are tapped: the second tap on 0 takes its tick back, leaving CCI and BOLL.
// CCI was ticked first, yet BOLL is stored before it because the hidden list's order decides, not
// the tapping order.
TEST_F(CurveGroupsTest, TickedHiddenIndicatorsMoveToTheEndOfTheShownListInHiddenOrder) {
  const QStringList shown = Store({"VR", "BOLL", "CCI"});
  CurveIndexAdd* add = OpenAdd();
  ASSERT_NE(add, nullptr);
  VZTableView* table = add->tableView();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->numberOfRowsInSection(0), 3);
  EXPECT_EQ(Text(table, 0, 1), "  BOLL");
  add->didSelectRowAtIndexPath(table, {0, 2});
  add->didSelectRowAtIndexPath(table, {0, 0});
  add->didSelectRowAtIndexPath(table, {0, 0});  // twice: not ticked
  add->didSelectRowAtIndexPath(table, {0, 1});
  EXPECT_EQ(Detail(table, 0, 0), "");
  EXPECT_EQ(Detail(table, 0, 1), "√");
  EXPECT_EQ(Detail(table, 0, 2), "√");
  // A tap leaves no selected row behind; the tick in the detail text is its only mark.
  EXPECT_FALSE(table->indexPathForSelectedRow().isValid());
  ClearFlags();
  // Leaving the page does the storing: the flags were cleared after the last tap and are raised
  // again here.
  add->willDisappear();
  EXPECT_EQ(FileGroup(true), shown + QStringList({"BOLL", "CCI"}));
  EXPECT_EQ(FileGroup(false), QStringList{"VR"});
  EXPECT_TRUE(FlagsRaised());
  EXPECT_FALSE(add->ticks().has_value());

  // A new visit starts unticked; leaving untouched stores the same lists, flags and all.
  add->willAppear();
  // The page reads the hidden list anew on each appearance, so the two keys moved before are gone
  // from its rows.
  EXPECT_EQ(add->keys(), QStringList{"VR"});
  EXPECT_EQ(Detail(table, 0, 0), "");
  ClearFlags();
  add->willDisappear();
  EXPECT_EQ(Group(false), QStringList{"VR"});
  EXPECT_TRUE(FlagsRaised());
}

TEST_F(CurveGroupsTest, DeletingARequiredIndicatorMarksItAndAnyOtherMovesToTheHiddenEnd) {
  // BIAS is hidden from the start so that VR, deleted later, can be seen to land behind it.
  QStringList shown = Store({"BIAS"});
  MyCurveIndex* mine = OpenMine();
  ASSERT_NE(mine, nullptr);
  VZTableView* table = mine->tableView();
  EXPECT_EQ(table->numberOfSections(), 3);
  EXPECT_EQ(Text(table, 0, 0), "K线均线");
  EXPECT_EQ(Text(table, 2, 0), "  添加更多指标");
  mine->clickSetBtn();
  EXPECT_TRUE(mine->isEditing());
  EXPECT_TRUE(table->isEditing());
  // Edit mode leaves just the indicator section, which moves from index 1 to 0. That is why the
  // deletions below use section 0.
  EXPECT_EQ(table->numberOfSections(), 1);
  EXPECT_EQ(m_ui.calls.filter("SetCurNavi"),
            (QStringList{"SetCurNaviLeftBtn _saveButton", "SetCurNaviRightBtn null"}));
  const int macd = static_cast<int>(shown.indexOf("MACD"));
  EXPECT_EQ(Detail(table, 0, macd), "(必选)");
  // The deletion of a required key is refused: the stored list stays as it was and the row's
  // colour entry becomes 1, drawn as red detail text.
  mine->commitEditingStyle(table, VZTableViewCellEditingStyle::Delete, {0, macd});
  EXPECT_EQ(Group(true), shown);
  EXPECT_EQ(mine->colours().value(macd), 1);
  VZTableViewCell* cell = table->cellForRowAtIndexPath({0, macd});
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->detailTextLabel()->palette().color(QPalette::WindowText), QColor(Qt::red));

  ClearFlags();
  const int vr = static_cast<int>(shown.indexOf("VR"));
  mine->commitEditingStyle(table, VZTableViewCellEditingStyle::Delete, {0, vr});
  shown.removeAt(vr);
  EXPECT_EQ(FileGroup(true), shown);
  EXPECT_EQ(FileGroup(false), (QStringList{"BIAS", "VR"}));
  EXPECT_TRUE(FlagsRaised());
  // The colour entries run parallel to the shown rows, so a deleted row has to take its entry
  // along.
  EXPECT_EQ(mine->colours().size(), shown.size());
  EXPECT_TRUE(mine->isEdited());
}

TEST_F(CurveGroupsTest, AMovedRowEndsAtItsTargetRow) {
  const QStringList shown = Store({});
  MyCurveIndex* mine = OpenMine();
  ASSERT_NE(mine, nullptr);
  mine->clickSetBtn();
  VZTableView* table = mine->tableView();
  const QStringList rest = shown.mid(4);
  const QString a = shown[0], b = shown[1], c = shown[2], d = shown[3];
  // The target is the row's index once it has been taken out: a b c d without a is b c d, and a
  // put in at 2 gives b c a d.
  mine->moveRowAtIndexPath(table, {0, 0}, {0, 2});
  EXPECT_EQ(Group(true), QStringList({b, c, a, d}) + rest);
  Store({});
  mine->willAppear();
  // Upwards the same rule holds: d taken from 3 and put in at 1 gives a d b c.
  mine->moveRowAtIndexPath(table, {0, 3}, {0, 1});
  EXPECT_EQ(Group(true), QStringList({a, d, b, c}) + rest);
  EXPECT_EQ(FileGroup(true), QStringList({a, d, b, c}) + rest);
  // The red mark travels with its row.
  Store({});
  mine->willAppear();
  mine->commitEditingStyle(table, VZTableViewCellEditingStyle::Delete,
                           {0, static_cast<int>(shown.indexOf("MACD"))});
  // The index from the original list still holds, because the refused deletion moved nothing.
  const int macd = static_cast<int>(shown.indexOf("MACD"));
  mine->moveRowAtIndexPath(table, {0, macd}, {0, 0});
  EXPECT_EQ(mine->colours().value(0), 1);
  EXPECT_EQ(Group(true).value(0), "MACD");
}

TEST_F(CurveGroupsTest, AnEmptyHiddenListGreysTheAddRowAndItsTapDoesNothing) {
  Store({});
  MyCurveIndex* mine = OpenMine();
  ASSERT_NE(mine, nullptr);
  VZTableView* table = mine->tableView();
  table->scrollToRowAtIndexPath({2, 0}, VZTableViewScrollPosition::Bottom, false);
  VZTableViewCell* add = table->cellForRowAtIndexPath({2, 0});
  ASSERT_NE(add, nullptr);
  EXPECT_NE(add->textLabel()->palette().color(QPalette::WindowText), QColor(Qt::black));
  m_ui.calls.clear();
  mine->didSelectRowAtIndexPath(table, {2, 0});
  EXPECT_TRUE(m_ui.calls.filter("GoToPageWithId").isEmpty());
  EXPECT_FALSE(mine->isEdited());

  Store({"CCI"});
  // Appearing again makes the page notice that a hidden key now exists, which brings the add row
  // to life.
  mine->willAppear();
  mine->didSelectRowAtIndexPath(table, {2, 0});
  EXPECT_EQ(m_ui.calls.filter("GoToPageWithId 6001").size(), 1);
  // Opening the add page already counts as an edit, before anything is ticked there.
  EXPECT_TRUE(mine->isEdited());
  // A shown indicator opens its own page with its key.
  m_ui.calls.clear();
  // Outside edit mode the shown indicators are in section 1, between the averages row and the add
  // row.
  mine->didSelectRowAtIndexPath(table, {1, static_cast<int>(Group(true).indexOf("MACD"))});
  ASSERT_EQ(m_ui.calls.filter("GoToPageWithId").size(), 1);
  EXPECT_TRUE(m_ui.calls.filter("GoToPageWithId").first().startsWith("GoToPageWithId 6014"));
  EXPECT_TRUE(m_ui.calls.filter("GoToPageWithId").first().contains("MACD"));
  mine->didSelectRowAtIndexPath(table, {0, 0});
  EXPECT_EQ(m_ui.calls.filter("GoToPageWithId 6011").size(), 1);
}

TEST_F(CurveGroupsTest, CloseReturnsWhereThePageCameFromAndUploadsOnlyOnceTheSettingsArrived) {
  struct Case {
    const char* from;
    int received;
    bool editing;
    const char* route;
    bool upload;
  } cases[] = {
      {"YES", 1, false, "GoToPageWithId 2007", true},
      {"NO", 1, true, "ClosePopPages", true},
      {nullptr, 0, false, "ClosePopPages", false},
  };
  // An absent origin closes the same way as "NO"; only "YES" leads to page 2007.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route);
    m_ui.calls.clear();
    m_ui.m_publicValues.clear();
    if (c.from) m_ui.m_publicValues.insert(kMyCurveFromSettingsKey, QString::fromLatin1(c.from));
    QX_Setting_Vars_Proxy::SetVariableValue("KLineParamReceived", c.received, "default");
    Store({"BIAS"});
    MyCurveIndex* mine = OpenMine();
    ASSERT_NE(mine, nullptr);
    if (c.editing) mine->clickSetBtn();
    // The deletion gives the close something to upload. It works through section 0 even in the
    // cases that never enter edit mode.
    mine->commitEditingStyle(mine->tableView(), VZTableViewCellEditingStyle::Delete,
                             {0, static_cast<int>(Group(true).indexOf("VR"))});
    // Read after the deletion, so that a higher version can only come from the close.
    const float version = SettingsTest::Store()->getVersion();
    mine->clickCloseBtn();
    EXPECT_FALSE(mine->isEditing());
    EXPECT_EQ(m_ui.calls.filter(QString::fromLatin1(c.route)).size(), 1);
    EXPECT_EQ(m_ui.m_publicValues.value(kMyCurveFromSettingsKey).toString(), "NO");
    EXPECT_EQ(SettingsTest::Store()->getVersion() > version, c.upload) << "the upload raises the version";
    // Without an upload the edited mark stays set, so the change still counts as not sent.
    EXPECT_EQ(mine->isEdited(), !c.upload);
    EXPECT_EQ(Group(false), (QStringList{"BIAS", "VR"})) << "kept either way";
  }
}

TEST_F(CurveGroupsTest, SettingsArrivingFromTheServerReloadTheList) {
  Store({});
  MyCurveIndex* mine = OpenMine();
  ASSERT_NE(mine, nullptr);
  // Hidden by hand, so that its return shows the notification was handled.
  VZSetHidden(mine->tableView(), true);
  VZNotificationCenter::Default().Post(QString::fromLatin1(kCurveParamsUpdatedNotification));
  EXPECT_FALSE(VZIsHidden(mine->tableView()));
  EXPECT_TRUE(VZIsHidden(mine->labelSynchronization1()));
  // Leaving ends the observation; the second post must therefore leave the table hidden.
  mine->willDisappear();
  VZSetHidden(mine->tableView(), true);
  VZNotificationCenter::Default().Post(QString::fromLatin1(kCurveParamsUpdatedNotification));
  EXPECT_TRUE(VZIsHidden(mine->tableView())) << "no longer observed";
}

}  // namespace

// The detailed quote panels from the bundle's dialog nibs over a real app frame: the request for the
// current stock code, every field from row 0 of its column, the colour rule (0 in the low 24 bits keeps
// the colour), answers of another code dropped, the stock panel's "--" at each appearance, text answers
// ignored, and the close button with its usage record.
#include <gtest/gtest.h>

#include <QDir>

#include <memory>

#include "app/frame_test_support.h"
#include "comm/answer_structs.h"
#include "comm/comm_manager.h"
#include "config/setting_vars_proxy.h"
#include "pages/quote/quote_nib_classes.h"
#include "pages/quote/xiang_xi_bao_jia.h"
#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "services/collect_user_behavior.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "support/qt_loop.h"
#include "support/test_paths.h"
#include "table_answers.h"
#include "ui/frame_work.h"
#include "ui/page_view.h"

namespace {

using tabletest::Column;

// The tests load a panel from its dialog nib, give it table answers through setData and read its
// labels back by name. The stock code in QX_Setting_Vars_Proxy is shared state: the panel puts it
// in its request and compares answers with it, so it is set before a panel appears or asks for
// data. The two field tables pair data ids with label names and supply both the answers and the
// expected texts. Calls to the UI services land in a recorder, which shows whether the panel tried
// to close or report something.
constexpr unsigned long kXiangXiBaoJiaRed = 0xC80000, kXiangXiBaoJiaGreen = 0x006800;

// The buffer length is in bytes, so it is halved to get the number of UTF-16 units. A missing
// buffer gives a null string.
QString XiangXiBaoJiaTextOfBuffer(const CVZSmartBuffer* buffer) {
  if (!buffer) return QString();
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer->GetBuffer()),
                            buffer->GetBufferLen() / 2);
}

// Shared by both panels; the template parameter lets load() return the concrete panel type, whose
// own accessors the tests use.
template <class Panel>
class DetailPanelTest : public ::testing::Test {
 protected:
  // The nib classes are registered here because load() needs them to create the panel's own types.
  // The previous UI services are kept so that TearDown can put them back.
  void SetUp() override {
    m_frame = vztest::MakeFrame(true);
    m_oldUi = VZSetUiServices(&m_ui);
    VZRegisterFrameworkNibClasses();
    VZRegisterQuoteNibClasses();
  }
  // The panel goes first, while the frame and the recorder it may use still exist. The old
  // services return before m_ui is destroyed with the fixture, and the global frame pointer is
  // cleared so that it does not dangle into the next test.
  void TearDown() override {
    m_nib.reset();
    VZSetUiServices(m_oldUi);
    m_frame.reset();
    g_pAppFrame = nullptr;
  }
  // The returned pointer is borrowed from m_nib and ends with it, or with a second load(). It is
  // null when the nib or its "panel" object cannot be found, so callers assert on it first. The
  // page id set here is the one the panel's requests carry.
  Panel* load(const char* nibName, int pageId) {
    m_nib = VZNib::Load(QDir(QString(vztest::BundleDir())).filePath(nibName));
    if (!m_nib) return nullptr;
    m_nib->Awake();
    Panel* panel = m_nib->Find<Panel>("panel");
    if (panel) panel->setPageId(pageId);
    return panel;
  }
  // The answer is destroyed on return, so what the tests read afterwards is what the panel took
  // over into its labels.
  void feed(XiangXiBaojiaView* panel, const QString& code, const std::vector<Column>& columns) {
    auto answer = tabletest::Table(code, columns);
    panel->setData(answer.get());
  }
  CVZCommunicationManager* comm() const { return m_frame->GetCommuniManager(); }

  // Declared before the frame so that it is constructed earlier and destroyed later.
  vztest::ScopedFrameEnvironment m_env;
  std::unique_ptr<CVZAppFrame> m_frame;
  CVZRecordingUiServices m_ui;
  IVZUiServices* m_oldUi = nullptr;
  std::unique_ptr<VZNib> m_nib;
};

// TEST_F pastes the fixture name into an identifier, which a template with arguments cannot be, so
// each panel gets a plain class name.
class StockPanelTest : public DetailPanelTest<GeGuXiangXiBaojia> {};
class IndexPanelTest : public DetailPanelTest<GuZhiXiangXiBaojia> {};

// Each column gets two rows so that reading the wrong one shows: id 8 with an empty suffix gives
// "8" in red at row 0 and "row1" in green at row 1.
std::vector<Column> Columns(const std::vector<std::pair<int, const char*>>& table, const QString& suffix) {
  std::vector<Column> columns;
  for (const auto& [dataId, name] : table)
    columns.push_back(
        {dataId, {QString::number(dataId) + suffix, "row1"}, {kXiangXiBaoJiaRed, kXiangXiBaoJiaGreen}});
  return columns;
}

// The 20 entries match the field count the stock tests assert, so a field added to the panel needs
// an entry here and a new count.
const std::vector<std::pair<int, const char*>> kStockFields = {
    {69, "_zhangTingValue"},     {34311, "_liangBiValue"},  {34312, "_huanShouValue"},
    {50, "_zhenFuValue"},        {53, "_weiBiValue"},       {13, "_zongShouValue"},
    {19, "_jinEValue"},          {407, "_liuTongGuValue"},  {402, "_zongGuBenValue"},
    {34304, "_shiYingLvValue"},  {70, "_dieTingValue"},     {54, "_junJiaValue"},
    {7, "_kaiPanValue"},         {8, "_zuiGaoValue"},       {9, "_zuiDiValue"},
    {14, "_waiPanValue"},        {15, "_neiPanValue"},      {34306, "_liuTongZhiValue"},
    {34307, "_zongShiZhiValue"}, {34305, "_shiJingLvValue"}};
// The tables are not interchangeable even where label names agree: _liuTongZhiValue takes id 90
// here but 34306 in the stock panel.
const std::vector<std::pair<int, const char*>> kIndexFields = {
    {10, "_zuixinValue"},     {34318, "_zhangdieValue"},  {34315, "_zhangfuValue"},
    {34311, "_liangBiValue"}, {34312, "_huanShouValue"},  {50, "_zhenFuValue"},
    {6, "_zuoshouValue"},     {23, "_weimai_sell_Value"}, {22, "_weimai_buy_Value"},
    {90, "_liuTongZhiValue"}, {92, "_zongShiZhiValue"},   {7, "_kaiPanValue"},
    {8, "_zuiGaoValue"},      {9, "_zuiDiValue"},         {38, "_shangzhangValue"},
    {37, "_pingPanValue"},    {39, "_xiadieValue"},       {661, "_shiyingdongValue"}};

TEST_F(StockPanelTest, EveryFieldFromRowZeroAndDashesAtEachAppearance) {
  GeGuXiangXiBaojia* panel = load("StockDetailQuoteDialog.ui", 2219);
  ASSERT_NE(panel, nullptr);
  // The count together with the name check below shows that the panel has no fields beyond the
  // table.
  ASSERT_EQ(panel->fields().size(), 20u);
  for (const auto& [dataId, name] : kStockFields) ASSERT_NE(panel->field(name), nullptr) << name;
  QX_Setting_Vars_Proxy::SetStockCode("600000");
  // Counted relative to the value before, since only the one request added by didAppear matters.
  const int pending = comm()->GetPendingRequestCount();
  panel->didAppear();
  EXPECT_EQ(comm()->GetPendingRequestCount(), pending + 1);
  feed(panel, "600000", Columns(kStockFields, ""));
  for (const auto& [dataId, name] : kStockFields) {
    EXPECT_EQ(panel->field(name)->text(), QString::number(dataId)) << name;
    EXPECT_EQ(VZLabelColour(panel->field(name)), QColor::fromRgb(kXiangXiBaoJiaRed)) << name;
  }
  // Reopened for another stock: "--" until its answer, the colours kept.
  QX_Setting_Vars_Proxy::SetStockCode("600519");
  panel->didAppear();
  for (const auto& [dataId, name] : kStockFields) {
    EXPECT_EQ(panel->field(name)->text(), "--") << name;
    EXPECT_EQ(VZLabelColour(panel->field(name)), QColor::fromRgb(kXiangXiBaoJiaRed)) << name;
  }
  // A late answer for the stock shown before is dropped; one without a code is shown.
  feed(panel, "600000", Columns(kStockFields, ""));
  EXPECT_EQ(panel->field("_zuiGaoValue")->text(), "--");
  // A null code makes Table() leave out the code string, so the panel has nothing to compare and
  // accepts the answer.
  feed(panel, QString(), {{8, {"1800.00"}, {}}});
  EXPECT_EQ(panel->field("_zuiGaoValue")->text(), "1800.00");
}

TEST_F(StockPanelTest, TheRequestAsksForTheCurrentCodeAndNothingWithoutOne) {
  GeGuXiangXiBaojia* panel = load("StockDetailQuoteDialog.ui", 2219);
  ASSERT_NE(panel, nullptr);
  QX_Setting_Vars_Proxy::SetStockCode("600000");
  // The count before the call is also the index of the request the call adds.
  const int sent = comm()->GetRequestCount();
  panel->requestData(false);
  ASSERT_EQ(comm()->GetRequestCount(), sent + 1);
  VZRequestCell* cell = comm()->GetRequestAt(sent);
  EXPECT_EQ(cell->m_nPageId, 2219u);
  // The block is headed by the panel's instance id, which is only known at run time. The check
  // looks for this block within the text and leaves open what surrounds it.
  const QString expected =
      QStringLiteral("[%1]\r\nid=1236\r\nstockcode=600000\r\n").arg(panel->getInstanceId());
  EXPECT_TRUE(XiangXiBaoJiaTextOfBuffer(cell->m_pTextPart.get()).contains(expected))
      << XiangXiBaoJiaTextOfBuffer(cell->m_pTextPart.get()).toStdString();

  QX_Setting_Vars_Proxy::SetStockCode(QString());
  // The check without a code runs only if the proxy really gives back a null string after one was
  // set.
  if (QX_Setting_Vars_Proxy::GetStockCode().isNull()) {
    const int before = comm()->GetRequestCount();
    panel->requestData(false);
    EXPECT_EQ(comm()->GetRequestCount(), before);
  }
}

TEST_F(IndexPanelTest, FieldsColoursAndKeptValuesOnReopening) {
  GuZhiXiangXiBaojia* panel = load("IndexDetailQuoteDialog.ui", 2227);
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->fields().size(), 18u);
  for (const auto& [dataId, name] : kIndexFields) ASSERT_NE(panel->field(name), nullptr) << name;
  QX_Setting_Vars_Proxy::SetStockCode("1A0001");
  panel->didAppear();
  feed(panel, "1A0001", Columns(kIndexFields, ""));
  for (const auto& [dataId, name] : kIndexFields)
    EXPECT_EQ(panel->field(name)->text(), QString::number(dataId));

  // The colour table: only the low 24 bits count; zero keeps the last colour.
  struct Case {
    // The cases build on each other, so their order matters. The first two have zero low bits and
    // keep the red of the full answer; 0xFF006800 loses its top byte and gives 0x006800, that is
    // green 104. That last colour is expected again further down.
    unsigned long colour;
    QColor shown;
  } cases[] = {{0x000000, QColor::fromRgb(kXiangXiBaoJiaRed)},
               {0xFF000000, QColor::fromRgb(kXiangXiBaoJiaRed)},
               {0x000001, QColor(0, 0, 1)},
               {0xFF006800, QColor(0, 104, 0)}};
  for (const Case& c : cases) {
    feed(panel, "1A0001", {{10, {"3251.00"}, {c.colour}}});
    EXPECT_EQ(VZLabelColour(panel->field("_zuixinValue")), c.shown) << std::hex << c.colour;
  }
  // A missing id keeps its field; colours without texts change nothing; a text answer is ignored.
  feed(panel, "1A0001", {{10, {"3252.00"}, {}}});
  EXPECT_EQ(panel->field("_zuixinValue")->text(), "3252.00");
  // The "8" is this field's data id, left from the full answer; the one-column answers since then
  // did not touch it.
  EXPECT_EQ(panel->field("_zuiGaoValue")->text(), "8");
  {
    // Built by hand because Table() adds a text list for each column. The colour has non-zero low
    // bits, so it would show if the panel applied it.
    auto coloursOnly = std::make_unique<CVZStuffTableStruct>();
    auto* colours = new CVZArray<unsigned long>();
    colours->Add(0x123456);
    coloursOnly->AddBodyTextClr(10, colours);
    panel->setData(coloursOnly.get());
  }
  EXPECT_EQ(VZLabelColour(panel->field("_zuixinValue")), QColor(0, 104, 0));
  CVZStuffTextStruct text;
  panel->setData(&text);
  // The recorder has been collecting since SetUp, so this covers the earlier answers as well as
  // the text one.
  EXPECT_TRUE(m_ui.calls.isEmpty()) << m_ui.calls.join("|").toStdString();

  // Reopened for another index: the last values stay until its answer.
  QX_Setting_Vars_Proxy::SetStockCode("399001");
  panel->didAppear();
  EXPECT_EQ(panel->field("_zuixinValue")->text(), "3252.00");
}

TEST_F(StockPanelTest, TheCloseButtonRecordsItsTapAndClosesOnlyFromItself) {
  GeGuXiangXiBaojia* panel = load("StockDetailQuoteDialog.ui", 2219);
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->_closeDlg(), nullptr);
  // The tag becomes the second half of the recorded path "2219.5"; the first half comes from
  // g_curPageid.
  EXPECT_EQ(panel->_closeDlg()->tag(), 5);
  CCollectUserBehavior* collector = m_frame->GetCollectUserBehavior();
  ASSERT_NE(collector, nullptr);
  QStringList paths, types;
  // The sink captures the two local lists by reference, so it must be removed before the test
  // returns.
  collector->SetRecordSink([&](CVZString8&, CVZString8& path, CVZString8& type, CVZString8&) {
    paths << QString::fromUtf8(static_cast<const char*>(path));
    types << QString::fromUtf8(static_cast<const char*>(type));
  });
  g_curPageid = 2219;

  // A button that is not the panel's close button must cause no UI call.
  VZButton other;
  panel->pressButtonFrom(&other);
  EXPECT_TRUE(m_ui.calls.isEmpty());

  // Switching the recording off stops only the record; the dialog still closes.
  collector->SetOnOff(0);
  panel->pressButtonFrom(panel->_closeDlg());
  EXPECT_EQ(m_ui.calls, QStringList{"CloseHqDlg"});
  EXPECT_TRUE(paths.isEmpty());

  collector->SetOnOff(1);
  // Drops the close call of the previous step, so the last check sees exactly one.
  m_ui.Reset();
  // Goes through the signal this time, which also proves that the button is connected to the
  // panel. The record may arrive on a later turn of the event loop, hence the wait.
  emit panel->_closeDlg()->clicked();
  ASSERT_TRUE(vztest::RunLoopUntil([&] { return !paths.isEmpty(); }));
  EXPECT_EQ(paths, QStringList{"2219.5"});
  EXPECT_EQ(types, QStringList{"1"});
  EXPECT_EQ(m_ui.calls, QStringList{"CloseHqDlg"});
  collector->SetRecordSink(nullptr);
}

}  // namespace

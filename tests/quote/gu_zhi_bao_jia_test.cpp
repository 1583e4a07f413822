// The index quote head from the bundle's index page nib over a real app frame: every one of the 17
// labels from its column (the change labels swapped by name), the counts kept when their columns are
// missing, row 0 only, other codes and text answers ignored, no compare with the last requested code,
// and the tap area and detail button that open the detailed index quote dialog.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <memory>

#include "app/frame_test_support.h"
#include "comm/answer_structs.h"
#include "config/page_ids.h"
#include "pages/quote/gu_zhi_bao_jia.h"
#include "pages/quote/gu_zhi_curve_fenshi.h"
#include "pages/quote/quote_nib_classes.h"
#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "platform/user_defaults.h"
#include "quote_head_fixture.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "support/test_paths.h"
#include "table_answers.h"
#include "ui/frame_work.h"

namespace {

using tabletest::Column;

constexpr unsigned long kGuZhiBaoJiaRed = 0xC80000, kGuZhiBaoJiaGreen = 0x006800,
                        kGuZhiBaoJiaBlack = 0x000000, kGrey = 0x606060;

const std::vector<Column> kShangHai = {{55, {"上证指数"}, {kGuZhiBaoJiaBlack}},
                                       {10, {"3250.12"}, {kGuZhiBaoJiaRed}},
                                       {8, {"3262.00"}, {kGuZhiBaoJiaRed}},
                                       {9, {"3230.50"}, {kGuZhiBaoJiaGreen}},
                                       {7, {"3240.01"}, {kGuZhiBaoJiaRed}},
                                       {34315, {"+12.34"}, {kGuZhiBaoJiaRed}},
                                       {34318, {"+0.38%"}, {kGuZhiBaoJiaRed}},
                                       {13, {"2.31亿"}, {kGuZhiBaoJiaBlack}},
                                       {34312, {"0.82%"}, {kGuZhiBaoJiaBlack}},
                                       {34311, {"1.12"}, {kGuZhiBaoJiaBlack}},
                                       {92, {"52.1万亿"}, {kGuZhiBaoJiaBlack}},
                                       {661, {"13.20"}, {kGuZhiBaoJiaBlack}},
                                       {19, {"3120.5亿"}, {kGuZhiBaoJiaBlack}},
                                       {38, {"612"}, {kGuZhiBaoJiaRed}},
                                       {37, {"88"}, {kGrey}},
                                       {39, {"401"}, {kGuZhiBaoJiaGreen}}};

class GuZhiBaoJiaTest : public quotetest::QuoteHeadTest {
 protected:
  void SetUp() override {
    QuoteHeadTest::SetUp();
    VZRegisterFrameworkNibClasses();
    VZRegisterQuoteNibClasses();
    m_nib = VZNib::Load(QDir(QString(vztest::BundleDir())).filePath("IndexTrendPage.ui"));
    ASSERT_NE(m_nib, nullptr);
    m_nib->Awake();
    m_head = m_nib->Find<GuZhiBaoJia>("head");
    ASSERT_NE(m_head, nullptr);
    m_head->setPageId(kPageIndexTrend);
    m_head->onFinishInflate();
    setCode("1A0001");
  }
  void TearDown() override {
    m_nib.reset();
    QuoteHeadTest::TearDown();
  }
  void setCode(const QString& code) { SetCode(m_head, code); }
  void feed(const QString& code, const std::vector<Column>& columns, bool pushed = false) {
    auto answer = tabletest::Table(code, columns, pushed);
    m_head->setData(answer.get());
  }
  QList<QLabel*> values() const {
    GuZhiBaoJia* h = m_head;
    return {h->stockNameLabel, h->stockCodeLabel, h->stockLastLabel, h->stockRaiseLabel, h->stockchangeLabel,
            h->highPriceLabel, h->lowPriceLabel,  h->openPriceLabel, h->totalLabel,      h->huanShouLabel,
            h->liangBiLabel,   h->MoneyLabel,     h->yingDongLabel,  h->volumnLabel,     h->upNumLabel,
            h->flatNumLabel,   h->downNumLabel};
  }
  QStringList texts() const {
    QStringList out;
    for (QLabel* l : values()) out << l->text();
    return out;
  }
  void tap(const QPointF& at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_head, &press);
    QCoreApplication::sendEvent(m_head, &release);
  }

  std::unique_ptr<VZNib> m_nib;
  GuZhiBaoJia* m_head = nullptr;
};

TEST_F(GuZhiBaoJiaTest, TheNibHoldsEveryOutletAndTheCaptions) {
  for (QLabel* label : values()) EXPECT_NE(label, nullptr);
  GuZhiBaoJia* h = m_head;
  const std::pair<QLabel*, const char*> captions[] = {
      {h->high, "最高"},        {h->low, "最低"},    {h->open, "开盘"},  {h->zongs, "总手"},
      {h->huans, "换手"},       {h->liangb, "量比"}, {h->zjz, "总市值"}, {h->zyl, "市盈动"},
      {h->chengjiao, "成交额"}, {h->up, "上涨"},     {h->flat, "平盘"},  {h->down, "下跌"}};
  for (const auto& [caption, key] : captions) {
    ASSERT_NE(caption, nullptr) << key;
    EXPECT_EQ(caption->text(), QString::fromUtf8(key));
  }
  EXPECT_TRUE(h->RiseOrFallTip && h->btnAddStock && h->btnBaojia);
  EXPECT_NE(m_nib->Find<GuZhi_CurveFenShi>("fenShiChart"), nullptr);
}

TEST_F(GuZhiBaoJiaTest, EveryLabelTakesItsColumnsTextAndColour) {
  m_head->requestData(true);
  EXPECT_EQ(m_head->curCodeRequest(), "1A0001");
  feed("1A0001", kShangHai);
  struct Want {
    QLabel* label;
    QString text;
    unsigned long colour;
  } wants[] = {{m_head->stockNameLabel, "上证指数", kGuZhiBaoJiaBlack},
               {m_head->stockCodeLabel, "1A0001", kGuZhiBaoJiaBlack},
               {m_head->stockLastLabel, "3250.12", kGuZhiBaoJiaRed},
               {m_head->stockRaiseLabel, "+12.34", kGuZhiBaoJiaRed},
               {m_head->stockchangeLabel, "+0.38%", kGuZhiBaoJiaRed},
               {m_head->highPriceLabel, "3262.00", kGuZhiBaoJiaRed},
               {m_head->lowPriceLabel, "3230.50", kGuZhiBaoJiaGreen},
               {m_head->openPriceLabel, "3240.01", kGuZhiBaoJiaRed},
               {m_head->totalLabel, "2.31亿", kGuZhiBaoJiaBlack},
               {m_head->huanShouLabel, "0.82%", kGuZhiBaoJiaBlack},
               {m_head->liangBiLabel, "1.12", kGuZhiBaoJiaBlack},
               {m_head->MoneyLabel, "52.1万亿", kGuZhiBaoJiaBlack},
               {m_head->yingDongLabel, "13.20", kGuZhiBaoJiaBlack},
               {m_head->volumnLabel, "3120.5亿", kGuZhiBaoJiaBlack},
               {m_head->upNumLabel, "612", kGuZhiBaoJiaRed},
               {m_head->flatNumLabel, "88", kGrey},
               {m_head->downNumLabel, "401", kGuZhiBaoJiaGreen}};
  for (const Want& w : wants) {
    EXPECT_EQ(w.label->text(), w.text) << w.label->objectName().toStdString();
    EXPECT_EQ(VZLabelColour(w.label), QColor::fromRgb(static_cast<QRgb>(w.colour)))
        << w.label->objectName().toStdString();
  }
  EXPECT_EQ(VZNamedImage(m_head->RiseOrFallTip), kVZRiseTipImage);
}

TEST_F(GuZhiBaoJiaTest, MissingCountsAreKeptAndOnlyRowZeroCounts) {
  m_head->requestData(true);
  feed("1A0001", kShangHai);
  std::vector<Column> noCounts;
  for (Column c : kShangHai) {
    if (c.dataId == 37 || c.dataId == 38 || c.dataId == 39) continue;
    if (c.dataId == 10) c = {10, {"3251.00", "9999.99"}, {kGuZhiBaoJiaGreen, kGuZhiBaoJiaRed}};
    noCounts.push_back(c);
  }
  feed("1A0001", noCounts, true);
  EXPECT_EQ(m_head->stockLastLabel->text(), "3251.00");
  EXPECT_EQ(VZLabelColour(m_head->stockLastLabel), QColor::fromRgb(kGuZhiBaoJiaGreen));
  EXPECT_EQ(m_head->upNumLabel->text(), "612");
  EXPECT_EQ(m_head->flatNumLabel->text(), "88");
  EXPECT_EQ(m_head->downNumLabel->text(), "401");

  // Another index: emptied before the request, and its counts stay "--" without their columns.
  setCode("399001");
  m_head->requestData(true);
  for (QLabel* l : values()) EXPECT_EQ(l->text(), "--") << l->objectName().toStdString();
  feed("399001", noCounts);
  EXPECT_EQ(m_head->stockLastLabel->text(), "3251.00");
  EXPECT_EQ(m_head->upNumLabel->text(), "--");
  EXPECT_EQ(m_head->downNumLabel->text(), "--");
}

TEST_F(GuZhiBaoJiaTest, OtherCodesAndTextAnswersChangeNothingButTheLastRequestIsNotCompared) {
  m_head->requestData(true);
  feed("1A0001", kShangHai);
  const QStringList before = texts();
  feed("399001", {{10, {"10000.00"}, {kGuZhiBaoJiaRed}}});
  feed(QString(), {{10, {"1.00"}, {kGuZhiBaoJiaRed}}});
  CVZStuffTextStruct text;
  m_head->setData(&text);
  m_head->setData(nullptr);
  EXPECT_EQ(texts(), before);

  // The page's code changed without a new request: its answers are still taken.
  setCode("399006");
  feed("399006", {{10, {"2100.00"}, {kGuZhiBaoJiaGreen}}});
  EXPECT_EQ(m_head->stockLastLabel->text(), "2100.00");
  EXPECT_EQ(m_head->curCodeRequest(), "1A0001");
}

TEST_F(GuZhiBaoJiaTest, TheTopAreaAndTheDetailButtonOpenTheIndexDialog) {
  struct Case {
    QPointF at;
    bool opens;
  } cases[] = {{{319, 97}, true}, {{0, 0}, true}, {{10, 98}, false}, {{320, 40}, false}, {{160, 120}, false}};
  for (const Case& c : cases) {
    m_ui.Reset();
    tap(c.at);
    EXPECT_EQ(m_ui.calls, c.opens ? QStringList{"ShowHqDlg 2227 1A0001"} : QStringList{})
        << c.at.x() << "," << c.at.y();
  }
  m_ui.Reset();
  m_head->onDetailBaoJiaButtonUp();
  EXPECT_EQ(m_ui.calls, QStringList{"ShowHqDlg 2227 1A0001"});

  setCode("");
  m_ui.Reset();
  tap({100, 50});
  m_head->onDetailBaoJiaButtonUp();
  m_head->setPageData(nullptr);
  tap({100, 50});
  EXPECT_TRUE(m_ui.calls.isEmpty()) << m_ui.calls.join("|").toStdString();
}

}  // namespace

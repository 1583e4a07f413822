// The order book and sector answers of the simulated market: the levels are the model's book around the
// last price, the sector is the stock's own (by the word of its name, else by its code, the same on every
// run), both carry the asked code as extra string 4, and the client's decoder reads them; the trading
// forms' book tables hold the same levels as the quote's book at the same minute.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <string>

#include "comm/answer_files.h"
#include "comm/answer_structs.h"
#include "market/sim_market.h"
#include "quote/sim_index_bar.h"
#include "quote/sim_quote_book.h"

namespace {

using vzsim::SimMarket;

// Here 000001 is the Shanghai index in market 16, not the bank of market 33, so asking by that
// code gives an index, which the sector test uses as its case without a sector. The three sectors
// include none for 宁德时代's industry, which is its other such case. Adding one could break that
// check.
const char kQuoteBookList[] =
    "16 000001 上证指数\n"
    "24 880301 银行板块\n"
    "24 880310 白酒板块\n"
    "24 880313 半导体\n"
    "17 600000 浦发银行\n"
    "17 600519 贵州茅台\n"
    "33 300750 宁德时代\n";

// Decodes the bytes once, in the constructor. An answer that is not a table leaves the pointer
// null, so tests assert it first; Text and Code check it themselves and give a null QString when
// something on the way is absent. Text reads row 0 only, as these answers describe one security.
struct Answer {
  explicit Answer(const std::string& bytes) : file(bytes.data(), static_cast<int>(bytes.size())) {
    table = dynamic_cast<CVZStuffTableStruct*>(file.GetDataReady());
  }
  QString Text(int id) const {
    CVZArrayPtr<CVZString16>* column =
        table && table->GetBodyText() ? table->GetBodyText()->FindObj(id) : nullptr;
    if (!column || !column->GetAt(0)) return QString();
    const CVZString16* s = column->GetAt(0);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(s->Ptr()), s->GetLength());
  }
  QString Code() const {
    const CVZString16* s = table && table->GetExStringText() ? table->GetExStringText()->FindObj(4) : nullptr;
    return s ? QString::fromUtf16(reinterpret_cast<const char16_t*>(s->Ptr()), s->GetLength()) : QString();
  }
  CVZMobileDbFile file;
  CVZStuffTableStruct* table = nullptr;
};

// A failed assertion returns from this helper, not from the test that called it.
void QuoteBookLoad(SimMarket& market) {
  std::string error;
  ASSERT_TRUE(market.AddStockList(kQuoteBookList, error)) << error;
}

TEST(SimQuoteBookTest, TheBookIsTheModelsFiveLevelsAroundTheLastPrice) {
  SimMarket market;
  QuoteBookLoad(market);
  const int minute = 100;
  Answer answer(vzsim::BuildSimOrderBookAnswer(market, "600519", minute));
  ASSERT_NE(answer.table, nullptr);
  EXPECT_EQ(answer.Code(), "600519");
  const vzsim::SimBook book = market.BookAt(market.Security("600519"), minute, 5);
  // Each pair is the column of a level's price and the column of its volume, level 1 first. The
  // columns do not run on evenly: after level 3 the bids jump from 29 to 150, and levels 4 and 5
  // of both sides interleave, so they are listed and not computed.
  const int bids[5][2] = {{24, 25}, {26, 27}, {28, 29}, {150, 151}, {154, 155}};
  const int asks[5][2] = {{30, 31}, {32, 33}, {34, 35}, {152, 153}, {156, 157}};
  ASSERT_EQ(book.bids.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(answer.Text(bids[i][0]), QString::number(book.bids[i].dPrice, 'f', 2)) << i;
    // The book counts shares and the answer lots of 100: a volume of 1200 is shown as 12.
    EXPECT_EQ(answer.Text(bids[i][1]), QString::number(book.bids[i].dVolume / 100, 'f', 0)) << i;
    EXPECT_EQ(answer.Text(asks[i][0]), QString::number(book.asks[i].dPrice, 'f', 2)) << i;
    EXPECT_EQ(answer.Text(asks[i][1]), QString::number(book.asks[i].dVolume / 100, 'f', 0)) << i;
  }
  // Ask 1 is one tick above bid 1, which is the last price.
  EXPECT_EQ(answer.Text(24), QString::number(market.QuoteAt("600519", minute).dLast, 'f', 2));
  EXPECT_NEAR(answer.Text(30).toDouble() - answer.Text(24).toDouble(), 0.01, 1e-9);
  // The book moves with the day.
  Answer later(vzsim::BuildSimOrderBookAnswer(market, "600519", minute + 30));
  EXPECT_EQ(later.Text(24), QString::number(market.QuoteAt("600519", minute + 30).dLast, 'f', 2));
}

// The cells of a form's book table text ("rows\ncolumns\n", then "text\ncolour\t" cells), row by row.
QStringList FormBookCells(const std::string& text) {
  QStringList lines = QString::fromStdString(text).split(QLatin1Char('\n'));
  // A table of another shape gives an empty list, which the size check of 15 in the calling test
  // turns into a failure.
  if (lines.size() < 2 || lines[0] != "5" || lines[1] != "3") return {};
  QStringList cells;
  // The first split also cut each cell between its text and its colour, so the lines after the two
  // sizes are joined again and split at the tabs. The last tab leaves an empty piece, which is
  // skipped. A cell with empty text survives, since it still holds a line break and a colour.
  for (const QString& cell :
       lines.mid(2).join(QLatin1Char('\n')).split(QLatin1Char('\t'), Qt::SkipEmptyParts))
    cells << cell.section(QLatin1Char('\n'), 0, 0);
  // Five rows of three cells, row after row.
  return cells;
}

TEST(SimQuoteBookTest, TheTradingFormsBookIsTheQuotesBookAtTheSameMinute) {
  SimMarket market;
  QuoteBookLoad(market);
  const int bids[5][2] = {{24, 25}, {26, 27}, {28, 29}, {150, 151}, {154, 155}};
  const int asks[5][2] = {{30, 31}, {32, 33}, {34, 35}, {152, 153}, {156, 157}};
  for (const char* code : {"600000", "600519", "300750"}) {
    // The two builders are called separately for each minute, so they must derive the same levels
    // from the market and the minute alone.
    for (int minute : {0, 89, 150, 239}) {
      Answer quote(vzsim::BuildSimOrderBookAnswer(market, code, minute));
      const vzsim::SimFormBook form = vzsim::BuildSimFormBook(market, market.Security(code), minute);
      const QStringList askCells = FormBookCells(form.asks), bidCells = FormBookCells(form.bids);
      // Checked first, since the loop reads up to cell 14.
      ASSERT_EQ(askCells.size(), 15) << form.asks;
      ASSERT_EQ(bidCells.size(), 15) << form.bids;
      for (int i = 0; i < 5; ++i) {
        const std::string at =
            std::string(code) + " minute " + std::to_string(minute) + " level " + std::to_string(i + 1);
        // Row i starts at cell 3 * i and holds label, price and volume: level 2 is cells 3, 4 and
        // 5. Both sides list level 1 first, so the asks are not turned upside down.
        EXPECT_EQ(askCells[3 * i], QString::fromUtf8("卖") + QString::number(i + 1)) << at;
        EXPECT_EQ(askCells[3 * i + 1], quote.Text(asks[i][0])) << at;
        EXPECT_EQ(askCells[3 * i + 2], quote.Text(asks[i][1])) << at;
        EXPECT_EQ(bidCells[3 * i], QString::fromUtf8("买") + QString::number(i + 1)) << at;
        EXPECT_EQ(bidCells[3 * i + 1], quote.Text(bids[i][0])) << at;
        EXPECT_EQ(bidCells[3 * i + 2], quote.Text(bids[i][1])) << at;
      }
    }
  }
}

TEST(SimQuoteBookTest, EachStockHasItsSector) {
  SimMarket market;
  QuoteBookLoad(market);
  // 银行 occurs in both the stock's name and 银行板块, so the name alone settles this one.
  const vzsim::SimSecurity* bank = market.SectorOf(market.Security("600000"));
  ASSERT_NE(bank, nullptr);
  EXPECT_EQ(bank->code, "880301") << "浦发银行 names 银行";
  // This name shares no word with any listed sector, so the result has to come from the code.
  const vzsim::SimSecurity* spirits = market.SectorOf(market.Security("600519"));
  ASSERT_NE(spirits, nullptr);
  EXPECT_EQ(spirits->code, "880310") << "贵州茅台 by its industry, not 半导体";
  SimMarket again;
  QuoteBookLoad(again);
  // Codes are compared, not pointers, because each market holds its own securities.
  EXPECT_EQ(again.SectorOf(again.Security("600519"))->code, spirits->code) << "the same on every run";
  // With no fitting sector the result is null, not some other sector of the list.
  EXPECT_EQ(market.SectorOf(market.Security("300750")), nullptr) << "宁德时代's industry is not listed here";
  EXPECT_EQ(market.SectorOf(market.Security("000001")), nullptr) << "an index has none";

  const int minute = 60;
  Answer answer(vzsim::BuildSimSectorAnswer(market, "600000", minute));
  ASSERT_NE(answer.table, nullptr);
  // The asked stock travels as the extra string, while column 4 of the row holds the sector's
  // code. Both use the number 4 but in different parts of the answer.
  EXPECT_EQ(answer.Code(), "600000");
  EXPECT_EQ(answer.Text(4), "880301");
  EXPECT_EQ(answer.Text(55), "银行板块");
  EXPECT_EQ(answer.Text(34818).toStdString(),
            vzsim::SimSignedText(market.QuoteAt(*bank, minute).Rise(), true));

  // Even without a sector the answer must decode as a table and name the asked code; only the
  // row's name is absent.
  Answer none(vzsim::BuildSimSectorAnswer(market, "000001", minute));
  ASSERT_NE(none.table, nullptr);
  EXPECT_EQ(none.Code(), "000001");
  EXPECT_TRUE(none.Text(55).isNull());
}

}  // namespace

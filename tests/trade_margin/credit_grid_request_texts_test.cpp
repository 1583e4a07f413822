// Request texts other tests do not pin, byte for byte: a query page's body handed to the credit grid (its
// last line open as some pages write it), the grid's split texts and its debt lists' refresh, and the
// kit's logout.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "comm/request_ids.h"
#include "config/page_ids.h"
#include "trade/kit/trade_logout.h"
#include "trade/kit/trade_request.h"
#include "trade/margin/rzrq_data_grid.h"

namespace {

struct TextCase {
  const char* asked;
  std::function<std::optional<QString>()> write;
  const char* bytes;
};

RZRQGridRequest Grid(int page, int protocol) {
  RZRQGridRequest in;
  in.pageId = page;
  in.instanceId = 12;
  in.protocolId = protocol;
  in.startRow = 20;
  in.rows = 10;
  return in;
}

const TextCase kTexts[] = {
    {"a grid takes a body of whole lines",
     [] { return VZTradeBodyRequest(7, QStringLiteral("id=2033\r\nctrlcount=1\r\n")).text(); },
     "[7]\r\nid=2033\r\nctrlcount=1\r\n"},
    {"a body with its last line open goes as it came",
     [] { return VZTradeBodyRequest(7, QStringLiteral("id=2033\r\nreqctrl=5113")).text(); },
     "[7]\r\nid=2033\r\nreqctrl=5113"},
    {"an empty body leaves the section alone", [] { return VZTradeBodyRequest(7, QString()).text(); },
     "[7]\r\n"},
    {"a body that would add a line of its own is refused",
     [] { return VZTradeBodyRequest(7, QStringLiteral("id=1\nreqctrl=2\r\n")).text(); }, nullptr},
    {"the logout", [] { return VZTradeLogoutRequest(31).text(); }, "[31]\r\nid=1817\r\nreqctrl=2021\r\n"},
    {"the financing debts' refresh keeps its last line open",
     [] { return std::optional<QString>(VZRZRQGridRequestText(Grid(0, kRequestIdFinancingDebts))); },
     "[12]\r\nid=1975\r\nreqctrl=5113"},
    {"the credit grid's split text puts its paging between the caller's parts",
     [] {
       const QVariantMap parts{
           {QString::fromLatin1(kTradeGridLeftPartKey), "id=1956\r\nreqctrl=5113\r\nctrlcount=5"},
           {QString::fromLatin1(kTradeGridRightPartKey), "ctrlid_2=36633\r\nctrlvalue_2=20260101"}};
       return std::optional<QString>(VZRZRQGridSplitText(12, parts, 20, 10));
     },
     "[12]\r\nid=1956\r\nreqctrl=5113\r\nctrlcount=5\r\nctrlid_0=36694\r\nctrlvalue_0=20\r\nctrlid_1="
     "36695\r\n"
     "ctrlvalue_1=10\r\nctrlid_2=36633\r\nctrlvalue_2=20260101"},
    {"a caller text already ended gets one more line end before the paging pairs",
     [] {
       return std::optional<QString>(VZRZRQGridCallerText(
           12, QStringLiteral("id=1951\r\nctrlcount=4\r\nctrlid_0=1\r\nctrlvalue_0=a\r\n"), 0, 10, true));
     },
     "[12]\r\nid=1951\r\nctrlcount=4\r\nctrlid_0=1\r\nctrlvalue_0=a\r\n\r\nctrlid_1=36694\r\nctrlvalue_1="
     "0\r\n"
     "ctrlid_2=36695\r\nctrlvalue_2=10\r\n"},
};

TEST(KitRequestTextsTest, WritesTheBytesEachRequestHasAlwaysCarried) {
  for (const TextCase& c : kTexts) {
    SCOPED_TRACE(c.asked);
    const std::optional<QString> text = c.write();
    if (!c.bytes) {
      EXPECT_FALSE(text.has_value());
      continue;
    }
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->toStdString(), std::string(c.bytes));
  }
}

}  // namespace

// The fund forms' submits byte for byte, one row a form: the code and the amount as typed (its places
// kept), the reqctrl line where the form has one and the last line left open as these servers read it.
#include <gtest/gtest.h>

#include "fund_form_fixture.h"
#include "trade/fund/fund_order_form.h"

namespace {

// Opens a fund order form from its nib, types a code and an amount, taps submit and compares the
// request that goes out with an exact text. Open places the page and gets the form ready; the test
// then takes it through appearing, typing and submit in that order. The fixture holds the page and
// the sent requests, which both the form's traffic and the checks go through.
class FundRequestTextsTest : public fundtest::FundFormTest {
 protected:
  // Gives null when the nib can't be placed or the page has no FundOrderForm, so callers check the
  // result before using it.
  FundOrderForm* Open(const char* nib, int pageId) {
    if (!Place(nib)) return nullptr;
    // A pass of its own: every component has its page id before the first onFinishInflate runs, so
    // none inflates beside a sibling that still lacks one.
    for (CompView* c : page->findChildren<CompView*>()) c->setPageId(pageId);
    for (CompView* c : page->findChildren<CompView*>()) c->onFinishInflate();
    auto* form = page->findChild<FundOrderForm*>();
    return form ? Record(form) : nullptr;
  }
};

TEST_F(FundRequestTextsTest, SubmitsByteForByte) {
  struct Row {
    const char* what;
    const char* nib;
    int pageId;
    const char* code;
    const char* amount;
    QString text;
  } rows[] = {
      {"a fund purchase of 1000.50", "FundPurchasePage", 2634, "001001", "1000.50",
       "id=2024\r\nreqctrl=2026\r\nctrlcount=2\r\nctrlid_0=36676\r\nctrlvalue_0=001001\r\nctrlid_1=36677\r\n"
       "ctrlvalue_1=1000.50"},
      {"a fund subscription of 0.01", "FundSubscribePage", 2632, "001045", "0.01",
       "id=2021\r\nreqctrl=2026\r\nctrlcount=2\r\nctrlid_0=36676\r\nctrlvalue_0=001045\r\nctrlid_1=36677\r\n"
       "ctrlvalue_1=0.01"},
      {"a money-fund purchase of 1000.50", "MoneyFundPurchasePage", 3011, "519502", "1000.50",
       "id=20402\r\nctrlcount=2\r\nctrlid_0=2102\r\nctrlvalue_0=519502\r\nctrlid_1=36615\r\nctrlvalue_1=1000."
       "50"},
      {"a money-fund redemption of 1200.25", "MoneyFundRedeemPage", 3013, "519501", "1200.25",
       "id=20406\r\nctrlcount=2\r\nctrlid_0=2102\r\nctrlvalue_0=519501\r\nctrlid_1=36621\r\nctrlvalue_1=1200."
       "25"},
      {"a listed-fund purchase of 1000", "LOFPurchasePage", 3016, "501003", "1000",
       "id=20602\r\nctrlcount=2\r\nctrlid_0=2102\r\nctrlvalue_0=501003\r\nctrlid_1=36615\r\nctrlvalue_1="
       "1000"},
      {"a listed-fund redemption of 1000.50", "LOFRedeemPage", 3017, "501001", "1000.50",
       "id=20606\r\nctrlcount=2\r\nctrlid_0=2102\r\nctrlvalue_0=501001\r\nctrlid_1=36621\r\nctrlvalue_1=1000."
       "50"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FundOrderForm* form = Open(row.nib, row.pageId);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->codeField(), nullptr);
    ASSERT_NE(form->amountField(), nullptr);
    form->willAppear();
    form->didAppear();
    form->codeField()->setText(row.code);
    form->amountField()->setText(row.amount);
    // Drops whatever appearing and typing may have sent, so the count of one below belongs to the
    // tap alone.
    sent.clear();
    form->onClickSubmit();
    ASSERT_EQ(sent.size(), 1u) << "one submit per tap";
    // The whole text is compared, so 1000.50 sent as 1000.5, or a line break after the last value,
    // fails the row.
    EXPECT_EQ(sent[0].text, Id(form) + row.text);
    EXPECT_EQ(sent[0].requestType, kTradeRequestBusiness);
    EXPECT_FALSE(sent[0].queue);
    form->willDisappear();
  }
}

}  // namespace

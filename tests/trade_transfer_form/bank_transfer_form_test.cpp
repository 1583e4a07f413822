// The single-bank transfer forms and the transfer history, from their bundle nibs: request texts byte
// for byte, control answers from the encoder decoded for real (row counts, class errors, the balance
// texts, reused cells), the confirmation panel and the session loss, the securities-to-bank retry.
#include "trade/transfer_form/bank_transfer_form.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "platform/ui/soft_keyboard.h"
#include "trade/bank/trans_research.h"
#include "trade_bank/dyh_page_fixture.h"

namespace {

using dyhtest::S;
using tradetest::kHideCtrl;
using tradetest::ValueType;

// Writes each effect the form asks for as one line of text, such as "var WtLogin=0" or "page
// 2602", so a test can look for the effect by its exact line.
class Effects : public TradeTextEffects {
 public:
  // The list is borrowed, not owned, so it has to outlive whatever keeps this object.
  explicit Effects(QStringList* log) : m_log(log) {}
  void SetVariable(const char* name, int value) override {
    *m_log << QString("var %1=%2").arg(name).arg(value);
  }
  void OpenPage(int pageId) override { *m_log << QString("page %1").arg(pageId); }
  void ShowTip(const QString& text) override { *m_log << "tip " + text; }

 private:
  QStringList* m_log;
};

// Tests share one rhythm: Open places a page and lets it ask for data, InForm or OutForm plays the
// server's answer, and the requests then pile up in sent. Since sent keeps growing, a test clears
// it just before the action whose requests it counts.
class BankFormTest : public dyhtest::DYHPageTest {
 protected:
  // The page of the nib, shown once: its form has asked for its data.
  template <class T>
  T* Open(const char* nib, int pageId) {
    // When the page can't be placed the caller gets nullptr, which is why tests assert the pointer
    // before using it.
    T* comp = Place<T>(nib, pageId);
    if (!comp) return nullptr;
    // Compiled only for the transfer forms, so Open also works for a page class that isn't derived
    // from BankTransferForm. The effects are installed before the page appears, so anything it
    // does on appearing is logged too.
    if constexpr (std::is_base_of_v<BankTransferForm, T>)
      comp->setTextEffects(std::make_shared<Effects>(&log));
    // Appearing is what triggers the first data request; tests count exactly one entry in sent
    // right after Open.
    comp->didAppear();
    return comp;
  }

  // The form 2621 of a bank list (bank 1 chosen) with the given controls hidden.
  static void InForm(CompView* form, const std::vector<uint16_t>& hidden,
                     const std::u16string& balance = u"null") {
    auto type = [&](uint16_t id) { return ValueType(id, hidden); };
    // The low bits of a list control's type word carry the chosen row, counted from zero:
    // kVZCtrlTypeList | 1 picks the second of the three banks, and later requests carry it as
    // ctrlvalue_0=1. Control 104 brings the balance as text.
    Controls(form, {{116, kVZCtrlTypeList | 1, 0, u"工商银行\n建设银行\n招商银行"},
                    {96, type(96), 0, u""},
                    {97, type(97), 0, u""},
                    {98, type(98), 0, u""},
                    {103, type(103), 0, u""},
                    {120, type(120), 0, u""},
                    {104, type(104), 0, balance}});
  }
  // Plays the answer for form 2624 with the third bank chosen (row 2). The text of control 102 is
  // the transferable amount, a label line followed by the figure.
  static void OutForm(CompView* form, const std::vector<uint16_t>& hidden, const std::u16string& able) {
    auto type = [&](uint16_t id) { return ValueType(id, hidden); };
    Controls(form, {{118, kVZCtrlTypeList | 2, 0, u"工商银行\n建设银行\n招商银行"},
                    {99, type(99), 0, u""},
                    {100, type(100), 0, u""},
                    {102, type(102), 0, able},
                    {101, type(101), 0, u""}});
  }
  QStringList log;
};

// Each case fixes which controls are hidden and what is typed, then compares the whole request.
// Hidden controls are left out and the rest renumbered: with 96 and 97 hidden, ctrlcount drops
// from 4 to 2 and control 98 moves from ctrlid_3 to ctrlid_1.
TEST_F(BankFormTest, BankToSecuritiesRequestTextsByteForByte) {
  struct Case {
    const char* name;
    std::vector<uint16_t> hidden;
    // Text by cell tag, not by control id: 13, 14 and 15 end up in controls 96, 97 and 98, and 16
    // and 17 in 103 and 120. A tag missing here stays unset.
    std::map<int, QString> typed;
    // True sends the balance query through reSearch, false the transfer through transForm. The
    // query never lists control 104, even when it is shown.
    bool query;
    const char* pairs;
  } cases[] = {
      {"all kinds",
       {},
       {{13, "111111"}, {14, "246810"}, {15, "1000.00"}},
       false,
       "reqCtrl=6011\r\nctrlcount=4\r\nctrlid_0=116\r\nctrlvalue_0=1\r\nctrlid_1=96\r\nctrlvalue_1=111111\r\n"
       "ctrlid_2=97\r\nctrlvalue_2=246810\r\nctrlid_3=98\r\nctrlvalue_3=1000.00\r\n"},
      {"96 and 97 hidden",
       {96, 97},
       {{15, "5"}},
       false,
       "reqCtrl=6011\r\nctrlcount=2\r\nctrlid_0=116\r\nctrlvalue_0=1\r\nctrlid_1=98\r\nctrlvalue_1=5\r\n"},
      // Unset and erased passwords both go as an empty line on this page.
      {"unset and erased",
       {},
       {{14, ""}, {15, "1"}},
       false,
       "reqCtrl=6011\r\nctrlcount=4\r\nctrlid_0=116\r\nctrlvalue_0=1\r\nctrlid_1=96\r\nctrlvalue_1=\r\n\r\n"
       "ctrlid_2=97\r\nctrlvalue_2=\r\n\r\nctrlid_3=98\r\nctrlvalue_3=1\r\n"},
      {"balance with 103, 120, 104 hidden",
       {103, 120, 104},
       {},
       true,
       "reqCtrl=6015\r\nctrlcount=1\r\nctrlid_0=116\r\nctrlvalue_0=1\r\n"},
      {"balance, 120 typed and erased",
       {},
       {{17, ""}},
       true,
       "reqCtrl=6015\r\nctrlcount=3\r\nctrlid_0=116\r\nctrlvalue_0=1\r\nctrlid_1=103\r\nctrlvalue_1=\r\n\r\n"
       "ctrlid_2=120\r\nctrlvalue_2=\r\n"},
      {"balance, 104 shown, 120 hidden",
       {120},
       {{16, "333333"}},
       true,
       "reqCtrl=6015\r\nctrlcount=2\r\nctrlid_0=116\r\nctrlvalue_0=1\r\nctrlid_1=103\r\nctrlvalue_1="
       "333333\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* form = Open<BankToSec>("BankToSecPage", 2621);
    ASSERT_TRUE(form);
    // This is the load request made on appearing. It is marked as queued, while the submit further
    // down must not be.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text, Head(form) + "id=1826\r\n") << "no device manager: no device line";
    EXPECT_TRUE(sent[0].queue);
    EXPECT_EQ(sent[0].requestType, 0xa0000);
    EXPECT_EQ(sent[0].pageId, 2621);
    // An answer without any controls comes first; the full answer after it must still take effect.
    Controls(form, {});
    InForm(form, {});
    if (!c.hidden.empty()) {
      // The second answer names just the bank list and the hidden controls. Controls it leaves out
      // count as shown, so only the ids in c.hidden disappear from the request.
      std::vector<VZCtrlRecord> controls = {{116, kVZCtrlTypeList | 1, 0, u"工商银行\n建设银行\n招商银行"}};
      for (uint16_t id : c.hidden) controls.push_back({id, kVZCtrlTypeValue | kHideCtrl, 0, u""});
      Controls(form, controls);
    }
    for (const auto& [tag, text] : c.typed) {
      // Putting "x" in first turns an empty text into a field that was typed and then erased,
      // which is not the same state as one never touched. For control 120 the erased text goes as
      // an empty value, whereas the untouched 103 goes as an extra line break.
      if (!text.isEmpty() || tag == 14 || tag == 17) form->setCellContent("x", tag);
      form->setCellContent(text, tag);
    }
    sent.clear();
    c.query ? form->reSearch() : form->transForm();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text, Head(form) + "id=1826\r\n" + c.pairs);
    EXPECT_FALSE(sent[0].queue);
    // Every case needs a form with nothing typed yet, so the page is released and the pointer
    // cleared before the next Open.
    page->release();
    page = nullptr;
    sent.clear();
  }
}

// The same comparison for the other direction. Control 102 is shown but never sent, and the amount
// comes last although its tag, 22, is lower than the 23 of control 100.
TEST_F(BankFormTest, SecuritiesToBankRequestTextsByteForByte) {
  struct Case {
    const char* name;
    std::vector<uint16_t> hidden;
    std::map<int, QString> typed;
    const char* pairs;
  } cases[] = {
      {"all kinds",
       {},
       {{21, "1"}, {23, "2"}, {22, "500.00"}},
       "reqCtrl=6012\r\nctrlcount=4\r\nctrlid_0=118\r\nctrlvalue_0=2\r\nctrlid_1=99\r\nctrlvalue_1=1\r\n"
       "ctrlid_2=100\r\nctrlvalue_2=2\r\nctrlid_3=101\r\nctrlvalue_3=500.00\r\n"},
      {"99 and 100 hidden",
       {99, 100},
       {{22, "500.00"}},
       "reqCtrl=6012\r\nctrlcount=2\r\nctrlid_0=118\r\nctrlvalue_0=2\r\nctrlid_1=101\r\nctrlvalue_1=500."
       "00\r\n"},
      // An unset password is an empty line, an erased one is empty.
      {"unset and erased",
       {},
       {{23, ""}, {22, "7"}},
       "reqCtrl=6012\r\nctrlcount=4\r\nctrlid_0=118\r\nctrlvalue_0=2\r\nctrlid_1=99\r\nctrlvalue_1=\r\n\r\n"
       "ctrlid_2=100\r\nctrlvalue_2=\r\nctrlid_3=101\r\nctrlvalue_3=7\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* form = Open<SecToBank>("SecToBankPage", 2624);
    ASSERT_TRUE(form);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text, Head(form) + "id=1828\r\n");
    std::vector<uint16_t> hidden = c.hidden;
    // A complete answer goes in first, so the shorter one below has to hide rows that were already
    // there.
    OutForm(form, {}, u"可转金额\n800.00\n");
    if (!hidden.empty()) {
      // Control 102 is repeated with its text because the transferable amount is checked after
      // this answer too.
      std::vector<VZCtrlRecord> controls = {{118, kVZCtrlTypeList | 2, 0, u"a\nb\nc"},
                                            {102, kVZCtrlTypeValue, 0, u"可转金额\n800.00\n"}};
      for (uint16_t id : hidden) controls.push_back({id, kVZCtrlTypeValue | kHideCtrl, 0, u""});
      Controls(form, controls);
      // Four value rows, 99, 100, 102 and 101, less the two hidden ones.
      EXPECT_EQ(form->numberOfRowsInSection(form->table(), 1), 2);
    }
    // Only the figure is kept from the label line and the amount line.
    EXPECT_EQ(form->value(2).value_or("<unset>"), "800.00");
    for (const auto& [tag, text] : c.typed) {
      // Here only an empty text gets the "x" first, so tag 23 is erased while tag 21 is never
      // touched; the two give different request texts on this page.
      if (text.isEmpty()) form->setCellContent("x", tag);
      form->setCellContent(text, tag);
    }
    sent.clear();
    form->transForm();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text, Head(form) + "id=1828\r\n" + c.pairs);
    page->release();
    page = nullptr;
    sent.clear();
  }
}

TEST_F(BankFormTest, TheBankWheelAndTheConfirmationSendTheirTexts) {
  auto* form = Open<BankToSec>("BankToSecPage", 2621);
  ASSERT_TRUE(form);
  InForm(form, {});
  EXPECT_EQ(form->bankTitle(), "建设银行") << "the picker reports the chosen bank";
  // The picker is shown before its inner view is asked for, since the selection below needs that
  // view.
  form->picker()->setHidden(false);
  ASSERT_TRUE(form->picker()->pickerView());
  sent.clear();
  // Picking row 2 sends a request of its own that carries the bank control alone, with
  // ctrlvalue_0=2 and none of the typed fields.
  form->picker()->didSelectRow(form->picker()->pickerView()->picker(), 2, 0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text,
            Head(form) + "id=1826\r\nreqtype=262144\r\nctrlcount=1\r\nctrlid_0=116\r\nctrlvalue_0=2\r\n");
  form->picker()->setHidden(true);

  sent.clear();
  // The two arguments become the id and the reqctrl of the confirming request, which has to go out
  // before the reload.
  form->didSumbitOk(1830, 6013);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].text, Head(form) + "id=1830\r\nreqctrl=6013\r\n");
  EXPECT_EQ(sent[1].text, Head(form) + "id=1826\r\n") << "the form reloads at once";
  EXPECT_FALSE(sent[1].queue);
}

// With nothing hidden the form has 8 rows, and each distinct hidden control takes one away: 8 - 2
// = 6 for 96 and 97, 8 - 3 = 5 for the balance block. A control whose type class doesn't fit its
// kind voids the whole answer and brings back all 8.
TEST_F(BankFormTest, ControlAnswersSetTheRows) {
  auto* form = Open<BankToSec>("BankToSecPage", 2621);
  ASSERT_TRUE(form);
  VZTableView* table = form->table();
  ASSERT_TRUE(table);
  struct Case {
    const char* name;
    std::vector<VZCtrlRecord> controls;
    int rows;
    // Zero means the picker must hold no bank at all, which is also the result when an answer has
    // no control 116 or ends in a class error.
    int bankRows;
    // Marks an answer with a class error, after which the row count and the drawn table may
    // differ.
    bool error = false;
  } cases[] = {
      {"96 and 97 hidden",
       {{116, kVZCtrlTypeList, 0, u"A\nB"}, {96, 0x28000000u, 0, u""}, {97, 0x28000000u, 0, u""}},
       6,
       2},
      {"a kind hidden twice is one row", {{96, 0x28000000u, 0, u""}, {96, 0x28000000u, 0, u""}}, 7, 0},
      {"the balance block hidden",
       {{103, 0x28000000u, 0, u""}, {120, 0x28000000u, 0, u""}, {104, 0x28000000u, 0, u"null"}},
       5,
       0},
      {"a list of the value class", {{116, kVZCtrlTypeValue, 0, u"A\nB"}}, 8, 0, true},
      {"a value of the list class",
       {{116, kVZCtrlTypeList, 0, u"A\nB"}, {98, kVZCtrlTypeList, 0, u""}},
       8,
       0,
       true},
  };
  // All cases run on one form, so they also show that nothing carries over: the second case hides
  // only 96 and gets 7 rows, because 97, hidden by the first case, is back.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Controls(form, c.controls);
    EXPECT_EQ(form->rows(), c.rows);
    EXPECT_EQ(form->picker()->getValueOfSelRowInx(0, 0).isNull(), c.bankRows == 0) << "the banks";
    if (c.bankRows) {
      EXPECT_EQ(form->picker()->rowCount(0), c.bankRows);
    }
    // A class error leaves the table as it was drawn.
    if (!c.error) {
      EXPECT_EQ(table->numberOfRowsInSection(1), c.rows) << "the table holds the shown rows";
    }
    // The same answer again gives the same rows.
    Controls(form, c.controls);
    // Hiding starts afresh with each answer instead of adding up: the first case stays at 6 and
    // doesn't sink to 4.
    EXPECT_EQ(form->rows(), c.rows);
  }
  // An error leaves the table as it was drawn: a class error after hiding does not reload.
  Controls(form, {{96, 0x28000000u, 0, u""}});
  ASSERT_EQ(table->numberOfRowsInSection(1), 7);
  // The hide of 97 is read before the faulty 116, yet the form ends with 8 rows, so an error also
  // undoes what the same answer had already changed.
  Controls(form, {{97, 0x28000000u, 0, u""}, {116, kVZCtrlTypeValue, 0, u"A"}});
  EXPECT_EQ(form->rows(), 8) << "reset";
  EXPECT_EQ(table->numberOfRowsInSection(1), 7) << "not reloaded";

  struct Balance {
    std::u16string text;
    // No value means the balance was never set, which is kept apart from a balance set to an empty
    // text.
    std::optional<QString> shown;
  } balances[] = {
      // "null" leaves the balance unset (the first answer: nothing was set before).
      {u"null", std::nullopt},
      {u"银行余额\n1234.56\n", QString("1234.56")},
      {u"\n1234.56", QString("")},
      {u"1234.56", QString("1234.56")},
  };
  // The cases above have already sent balance controls to this form, so a new one is opened for
  // the "null" case to start from an unset balance.
  page->release();
  page = nullptr;
  form = Open<BankToSec>("BankToSecPage", 2621);
  ASSERT_TRUE(form);
  for (const Balance& b : balances) {
    // The answers follow one another on the same form. After 1234.56 the text with an empty first
    // line must replace it with an empty balance, and a text without line breaks is taken whole.
    InForm(form, {}, b.text);
    EXPECT_EQ(form->value(6), b.shown) << QString::fromStdU16String(b.text).toStdString();
  }
}

TEST_F(BankFormTest, AReusedRowShowsItsOwnTextAndEntry) {
  auto* form = Open<BankToSec>("BankToSecPage", 2621);
  ASSERT_TRUE(form);
  InForm(form, {});
  VZTableView* table = form->table();
  // Index paths are section first, then row. Row 0 of section 1 is control 96 here, a password,
  // hence the secure entry checked below.
  auto* first = qobject_cast<BankSecText*>(table->cellForRowAtIndexPath({1, 0}));
  ASSERT_TRUE(first) << "the nib's cell";
  EXPECT_EQ(first->reuseIdentifier(), "Cell_BTC_TEXT");
  ASSERT_TRUE(first->inputText());
  EXPECT_TRUE(first->inputText()->isSecureTextEntry());
  first->inputText()->setText("111111");
  EXPECT_EQ(form->value(0).value_or("<unset>"), "111111") << "each change reaches the page";
  // The same answer, then one that leaves the amount first: the rows are handed out again.
  InForm(form, {96, 97});
  auto* amount = qobject_cast<BankSecText*>(table->cellForRowAtIndexPath({1, 0}));
  ASSERT_TRUE(amount);
  EXPECT_EQ(amount->tag(), 15);
  EXPECT_FALSE(amount->inputText()->isSecureTextEntry());
  EXPECT_EQ(amount->inputText()->text(), "") << "never another row's password";
  // Typed or pasted line breaks and NUL never go into a value.
  EXPECT_FALSE(form->shouldChangeCharactersInRange(amount->inputText(), {}, "1\r\nkey=v"));
  EXPECT_FALSE(form->shouldChangeCharactersInRange(amount->inputText(), {}, QString(QChar(0))));
  EXPECT_TRUE(form->shouldChangeCharactersInRange(amount->inputText(), {}, "12.5"));
}

TEST_F(BankFormTest, ACellNibOfAnotherClassGivesTheAssertionLineAndNoCell) {
  VZRegisterTradeBankNibClasses();
  VZTableView table;
  // The counter runs on for the whole process, so the test compares the difference and not the
  // absolute number.
  const int before = VZTraceAssertionCount();
  // The nib loads but holds a BankSecText, so asking for a button gives nullptr. The next call
  // names a nib that doesn't exist; each of the two failures adds one assertion.
  EXPECT_EQ(VZBankCell<BankSecButton>(&table, kCellBtcButton, kBankSecTextNib, __FILE__, __LINE__), nullptr);
  EXPECT_EQ(VZBankCell<BankSecText>(&table, kCellBtcText, "NoSuchCellNib", __FILE__, __LINE__), nullptr);
  EXPECT_EQ(VZTraceAssertionCount(), before + 2);
  auto* cell = VZBankCell<BankSecText>(&table, kCellBtcText, kBankSecTextNib, __FILE__, __LINE__);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->reuseIdentifier(), kCellBtcText);
  // A nil delegate leaves the one before; a change reports the whole text and the tag.
  struct Keeper : setCellContentDelegate {
    void setCellContent(const QString& text, int tag) override {
      heard << QString("%1:%2").arg(tag).arg(text);
    }
    QStringList heard;
  } keeper;
  cell->setDelegate(&keeper);
  cell->setDelegate(nullptr);
  cell->setTag(22);
  cell->inputText()->setText("12");
  cell->inputText()->setText("");
  EXPECT_EQ(keeper.heard, QStringList({"22:12", "22:"}));
  cell->didBeganEdit(cell->inputText());
  EXPECT_EQ(cell->inputText()->keyboardType(), VZKeyboardTypeNumbersAndPunctuation);
  // Deleted while the delegate it points to still exists.
  delete cell;
}

// Follows one transfer from editing to the server's question, then takes both ways out of the
// panel, and ends with the loss of the session.
TEST_F(BankFormTest, TheConfirmationTextOpensThePanelAndOkConfirms) {
  auto* form = Open<BankToSec>("BankToSecPage", 2621);
  ASSERT_TRUE(form);
  InForm(form, {});
  // Row 2 is the amount, since the two password rows above it are shown.
  auto* amount = qobject_cast<BankSecText*>(form->table()->cellForRowAtIndexPath({1, 2}));
  ASSERT_TRUE(amount);
  form->textFieldDidBeginEditing(amount->inputText());
  EXPECT_TRUE(form->keyboardShown());
  // The app's keyboard covers the form's lower part: the form gives it 165 points while the row edits.
  EXPECT_EQ(form->table()->frame().height(), 367 - TransferFormConfig().keyboardShrink);
  EXPECT_EQ(amount->inputText()->keyboardType(), VZKeyboardTypeNumbersAndPunctuation);
  EXPECT_TRUE(amount->inputText()->showsSoftKeyboard());
  EXPECT_EQ(amount->inputText()->property(kVZReturnKeyTypeProperty).toInt(), kVZReturnKeyDone);
  form->setCellContent("1000.00", 15);
  form->transForm();
  // Code 3014 marks the text as a question to confirm; the same text must reach the panel's label
  // unchanged.
  Text(form, u"您将从建设银行转入证券账户1000.00元，请确认。", 3014);
  EXPECT_FALSE(form->keyboardShown()) << "the keyboard goes before the panel shows";
  EXPECT_EQ(form->table()->frame().height(), 367);
  ASSERT_EQ(frame.shown, form->tradeConfirm());
  EXPECT_EQ(form->tradeConfirm()->confirmType(), 3) << "confirmtype=b2q";
  EXPECT_EQ(form->tradeConfirm()->infoLabel()->text(),
            QString::fromUtf8("您将从建设银行转入证券账户1000.00元，请确认。"));
  EXPECT_FALSE(log.contains(QString::fromUtf8("tip 您将从建设银行转入证券账户1000.00元，请确认。")))
      << "the panel alone, no tip of the same question over it";

  // Cancel only closes.
  sent.clear();
  frame.log.clear();
  emit form->tradeConfirm()->cancelButton()->clicked();
  EXPECT_EQ(frame.log, QStringList{"close"});
  EXPECT_TRUE(sent.empty());
  // OK confirms and reloads.
  Text(form, u"again", 3014);
  emit form->tradeConfirm()->okButton()->clicked();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].text, Head(form) + "id=1830\r\nreqctrl=6013\r\n");
  // Showing the panel in the frame must not leave it with another parent, because in Qt the parent
  // deletes its children.
  EXPECT_EQ(form->tradeConfirm()->parentWidget(), form) << "the panel stays the page's";

  log.clear();
  // Code 3000 is the session loss: the form resets the login variable and opens page 2602.
  Text(form, u"交易连接已断开，请重新登录", 3000);
  EXPECT_TRUE(log.contains("var WtLogin=0"));
  EXPECT_TRUE(log.contains("page 2602"));
}

// The amount goes as the number it reads, the figure the broker's confirmation names; none of nothing.
TEST_F(BankFormTest, TheAmountGoesAsTheNumberItReadsAndNoneOfNothing) {
  auto* form = Open<BankToSec>("BankToSecPage", 2621);
  ASSERT_TRUE(form);
  InForm(form, {});
  // A null sent means that no request may go out. Leading zeros and a bare trailing point are
  // dropped, while decimals stay as typed: "0100." gives 100 and "007.50" gives 7.50, not 7.5.
  const struct {
    const char *typed, *sent;
  } rows[] = {
      {"0100.", "100"}, {"007.50", "7.50"}, {"1000.00", "1000.00"}, {"0", nullptr}, {"0.00", nullptr}};
  for (const auto& r : rows) {
    sent.clear();
    form->setCellContent(r.typed, 15);
    form->transForm();
    if (!r.sent) {
      EXPECT_TRUE(sent.empty()) << r.typed;
      continue;
    }
    ASSERT_EQ(sent.size(), 1u) << r.typed;
    // The equals sign and the line end are part of the search, so 100 can't be found inside a
    // longer figure such as 0100. or 1000.00.
    EXPECT_TRUE(sent[0].text.contains(QString("=%1\r\n").arg(r.sent))) << sent[0].text.toStdString();
    // The typed spelling must be gone if it differs from the sent one. For "1000.00" both are the
    // same, so the second half of the condition lets it pass.
    EXPECT_FALSE(sent[0].text.contains(QString("=%1\r\n").arg(r.typed)) && QString(r.typed) != r.sent);
  }
}

TEST_F(BankFormTest, SecuritiesToBankRetriesAfterARefusalAndNeedsTheTransferableAmount) {
  auto* form = Open<SecToBank>("SecToBankPage", 2624);
  ASSERT_TRUE(form);
  // With 99 hidden the rows are 100, 102 and 101, which puts the transferable amount in row 1.
  OutForm(form, {99}, u"可转金额\n800.00\n");
  EXPECT_EQ(form->tradeConfirm()->confirmType(), 4) << "confirmtype=q2b";
  VZTableView* table = form->table();
  ASSERT_EQ(table->numberOfSections(), 3);
  auto* able = qobject_cast<BankSecText*>(table->cellForRowAtIndexPath({1, 1}));
  ASSERT_TRUE(able);
  EXPECT_EQ(able->tag(), 24);
  // The text field carries a tag of its own, 25, next to the cell's 24.
  EXPECT_EQ(able->inputText()->tag(), 25);
  EXPECT_EQ(able->inputText()->text(), "800.00");
  EXPECT_FALSE(form->textFieldShouldBeginEditing(able->inputText()))
      << "the transferable amount is read-only";
  EXPECT_TRUE(qobject_cast<BankSecButton*>(table->cellForRowAtIndexPath({2, 0})));

  form->setCellContent("2", 23);
  // 900.00 is more than the 800.00 that can be transferred, yet the request goes out: the form
  // leaves that comparison to the server.
  form->setCellContent("900.00", 22);
  sent.clear();
  form->transForm();
  ASSERT_EQ(sent.size(), 1u);
  // The server refuses; what was typed stays to be put right, and the customer is not told the data is wrong.
  Text(form, u"转账金额超过可转金额", -1);
  EXPECT_EQ(form->value(3).value_or("<unset>"), "900.00") << "a refusal leaves what was typed";
  EXPECT_EQ(form->value(1).value_or("<unset>"), "2") << "a refusal leaves the password typed";
  EXPECT_EQ(form->value(2).value_or("<unset>"), "800.00") << "the server's amount stays";
  form->setCellContent("2", 23);
  form->setCellContent("500.00", 22);
  sent.clear();
  form->transForm();
  // The refused submit must not block the next one; the corrected amount goes out as a single new
  // request.
  EXPECT_EQ(sent.size(), 1u);

  // An empty transferable amount refuses the submit.
  OutForm(form, {99}, u"可转金额\n\n");
  form->setCellContent("500.00", 22);
  sent.clear();
  form->transForm();
  EXPECT_TRUE(sent.empty());
}

// The list asks for its first rows on appearing and again on refresh. Answers come as a table of
// columns keyed by number: 2109 fills the type names, 2110 the amounts and 2105 the states.
TEST_F(BankFormTest, TheHistoryAsksFromRowZeroAndListsTheColumns) {
  auto* history = Open<transResearch>("BankTransHistoryPage", 2625);
  ASSERT_TRUE(history);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, QString("[%1]\r\nid=1829\r\nstartrow=0\r\n").arg(history->getInstanceId()));
  EXPECT_FALSE(sent[0].queue);
  EXPECT_EQ(sent[0].requestType, 0xa0000);
  EXPECT_EQ(history->titleLabelMid()->text(), QString::fromUtf8("转账金额"));
  emit history->freshButton()->clicked();
  EXPECT_EQ(sent.size(), 2u);

  // Builds a column as a heap array of heap strings, to be handed over to the table through
  // AddBodyText.
  auto column = [](std::initializer_list<const char16_t*> texts) {
    auto* out = new CVZArrayPtr<CVZString16>;
    for (const char16_t* t : texts) out->Add(new CVZString16(S(t)));
    return out;
  };
  {
    // Kinds and amounts with colours, no state column.
    CVZStuffTableStruct table;
    table.AddBodyText(2109, column({u"银行转证券", u"证券转银行"}));
    table.AddBodyText(2110, column({u"1000.00", u"500.00"}));
    // Colours are given as 0xRRGGBB: 0xC00000 reads back as red 0xC0 with no green or blue. Only
    // column 2109 gets them, so amountColours stays empty.
    auto* red = new CVZArray<unsigned long>;
    red->Add(0xC00000);
    red->Add(0x00A000);
    table.AddBodyTextClr(2109, red);
    history->setData(&table);
  }
  EXPECT_EQ(history->typeNames(),
            QStringList({QString::fromUtf8("银行转证券"), QString::fromUtf8("证券转银行")}));
  EXPECT_TRUE(history->states().isEmpty());
  ASSERT_EQ(history->typeColours().size(), 2);
  EXPECT_EQ(history->typeColours()[0], QColor(0xC0, 0, 0));
  EXPECT_TRUE(history->amountColours().isEmpty());
  // Row 1 is the second entry, 500.00. Its state label is an empty text because the table had no
  // column 2105.
  auto* row = qobject_cast<transResearchCell*>(history->table()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->transMoney()->text(), "500.00");
  EXPECT_EQ(row->zhuangtai()->text(), "");
  {
    // Without colours the texts change and the colours stay.
    CVZStuffTableStruct table;
    table.AddBodyText(2109, column({u"证券转银行"}));
    table.AddBodyText(2110, column({u"1.00"}));
    table.AddBodyText(2105, column({u"成功"}));
    history->setData(&table);
  }
  EXPECT_EQ(history->states(), QStringList{QString::fromUtf8("成功")});
  // This table brought no colours, and typeColours is empty after it: the two colours of the table
  // before don't carry over to the new row.
  EXPECT_TRUE(history->typeColours().isEmpty());
  // A text answer empties the list and goes to the shared handler.
  Text(history, u"", 2003);
  EXPECT_TRUE(history->typeNames().isEmpty());
}

// An answer whose ids run past its types and texts: the form takes the controls it holds whole and
// leaves the rest (it used to drop the whole answer).
TEST_F(BankFormTest, AnAnswerShortOfTypesKeepsTheControlsItHoldsWhole) {
  auto* form = Open<BankToSec>("BankToSecPage", 2621);
  ASSERT_TRUE(form);
  CVZStuffCtrlStruct answer;
  // Adds to the id, text and type lists together, so that one position means the same control in
  // all three.
  auto add = [&](unsigned short id, const char16_t* text, unsigned long type) {
    answer.AddCtrlId(id);
    answer.AddStrText(VZU16(text), int(std::char_traits<char16_t>::length(text)));
    answer.AddType(type);
  };
  add(116, u"工商银行\n建设银行\n招商银行", kVZCtrlTypeList | 2);
  add(96, u"", kVZCtrlTypeValue | kHideCtrl);
  // Only the id is added, which leaves three ids against two texts and two types.
  answer.AddCtrlId(97);
  form->setData(&answer);
  // Control 96 is hidden and 97 is not touched, so 8 - 1 = 7 rows remain.
  EXPECT_EQ(form->rows(), 7);
  EXPECT_FALSE(form->isShown(0)) << "the bank password hidden";
  EXPECT_TRUE(form->isShown(1)) << "the fund password without a type stays";
  // The bank list came before the incomplete entry, so its choice, row 2, is taken as usual.
  EXPECT_EQ(form->picker()->getSelRowIdx(0), 2);
}

}  // namespace

// The collateral transfer form over recorded UI services and a real app frame: the lookup at the sixth
// character and not again for the answer's own code, the first paste on in and out, the submit's checks
// and text, the "." key, the confirm step, the available amount from a real margin grid beside it.
#include "trade/margin/rzrq_collateral.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <memory>
#include <vector>

#include "comm/answer_files.h"
#include "comm/answer_format.h"
#include "comm/answer_structs.h"
#include "support/qt_gui_app.h"
#include "trade/kit/trade_request.h"
#include "trade/kit/trade_server_confirm.h"
#include "trade/margin/rzrq_data_grid.h"
#include "trade/margin/rzrq_form_keys.h"
#include "trade_margin/margin_form_fixture.h"
#include "wire_encode/answer_builder.h"

namespace {

struct Control {
  uint16_t id;
  std::u16string text;
};

// A control answer of these ids and texts.
struct Controls {
  explicit Controls(const std::vector<Control>& controls) {
    for (const Control& c : controls) {
      answer.AddCtrlId(c.id);
      answer.AddType(0);
      answer.AddStrText(reinterpret_cast<const unsigned short*>(c.text.data()), int(c.text.size()));
    }
    answer.SetCount(static_cast<unsigned char>(controls.size()));
  }
  CVZStuffCtrlStruct answer;
};

// A table answer of the grid: code, name and available amount per row.
struct Table {
  explicit Table(const std::vector<std::array<std::u16string, 3>>& rows) {
    CVZTableFileBuilder b(1, 0);
    b.AddHeadInt(34056, int(rows.size()));
    b.AddHeadInt(34055, 0);
    const uint16_t ids[] = {2103, 2121, 2102};
    const char16_t* titles[] = {u"证券名称", u"可用数量", u"证券代码"};
    std::vector<int> fields;
    for (int i = 0; i < 3; ++i) {
      fields.push_back(b.AddField(static_cast<uint16_t>(kFieldTypeText | ids[i]), 24));
      b.SetColumnTitle(fields.back(), titles[i]);
    }
    b.SetRecordCount(static_cast<uint32_t>(rows.size()));
    for (const auto& row : rows) {
      b.AddTextCell(fields[0], row[1], 8);
      b.AddTextCell(fields[1], row[2], 8);
      b.AddTextCell(fields[2], row[0], 8);
    }
    bytes = b.Build();
    file = std::make_unique<CVZMobileDbFile>(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
  }
  std::vector<uint8_t> bytes;
  std::unique_ptr<CVZMobileDbFile> file;
};

class RZRQCollateralTest : public MarginFormTest {
 protected:
  void TearDown() override {
    m_page.reset();
    MarginFormTest::TearDown();
  }
  // The page as the nib lays it: the form with its fields, the grid beside it.
  template <class T>
  T* Make(int pageId) {
    m_page = std::make_unique<VZView>();
    auto* form = new T(VZNibDecoding{}, m_page.get());
    for (const char* name : {"_stockCode", "_transAmount", "_normalSeat", "_normalAccount"}) {
      auto* field = new VZTextField(form);
      field->setObjectName(name);
    }
    for (const char* name : {"_stockName", "userInfo", "amount"}) {
      auto* label = new QLabel(form);
      label->setObjectName(name);
    }
    m_grid = new RZRQDataGridComponent(VZNibDecoding{}, m_page.get());
    m_grid->setFrame(QRectF(0, 180, 320, 157));
    for (auto [name, text] :
         {std::pair{"_propertyReqRows", "20"}, std::pair{"_propertyProtocalId", "20110"}}) {
      auto* l = new QLabel(m_grid);
      l->setObjectName(name);
      l->setText(text);
    }
    m_grid->setPageId(pageId);
    m_grid->onFinishInflate();
    form->setPageId(pageId);
    form->onFinishInflate();
    form->didAppear();
    return form;
  }
  // A typed change of the code field.
  static void Type(RZRQCollateral* form, const QString& text) {
    form->codeField()->setText(text);
    form->fundCodeTextFiledValueChanged(form->codeField());
  }
  QString Lookup(RZRQCollateral* form, int id, const char* code) const {
    return QString("[%1]\r\nid=%2\r\nreqtype=262144\r\nctrlcount=1\r\nctrlid_0=2102\r\nctrlvalue_0=%3\r\n")
        .arg(form->getInstanceId())
        .arg(id)
        .arg(code);
  }

  std::unique_ptr<VZView> m_page;
  RZRQDataGridComponent* m_grid = nullptr;
};

TEST_F(RZRQCollateralTest, TheSixthCharacterLooksUpOnceAndTheAnswerRefillsWithoutASecond) {
  RZRQCollateral* form = Make<CollateralOut>(2675);
  EXPECT_EQ(form->transferButton()->title(VZControlState::Normal), "担保品转出");
  Type(form, "60000");
  EXPECT_TRUE(sent.empty());
  Type(form, "600000");
  ASSERT_EQ(Texts(), QStringList{Lookup(form, 1961, "600000")});
  form->amountField()->setText("300");
  form->seatField()->setText("A1");
  Controls answer({{2102, u" 600000 "},
                   {2103, u"浦发银行"},
                   {2108, u"可转出800股"},
                   {36640, u"x"},
                   {2111, u"800"},
                   {36728, u" 800 "}});
  form->setData(&answer.answer);
  EXPECT_EQ(form->codeField()->text(), "600000");
  EXPECT_EQ(form->nameLabel()->text(), "浦发银行");
  EXPECT_EQ(form->infoLabel()->text(), "可转出800股");
  EXPECT_EQ(form->amountLabel()->text(), "800");
  EXPECT_EQ(form->amountField()->text(), "") << "the answer empties what was typed";
  EXPECT_EQ(form->seatField()->text(), "");
  form->fundCodeTextFiledValueChanged(form->codeField());
  EXPECT_EQ(sent.size(), 1u) << "the answer's own code starts no second lookup";
  Type(form, "600001");
  EXPECT_EQ(sent.size(), 2u) << "the next change looks up again";
}

TEST_F(RZRQCollateralTest, AFirstPasteLooksUpOnTheTransferOutOnly) {
  struct Case {
    bool in;
    size_t lookups;
  } cases[] = {{true, 0}, {false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in ? "in" : "out");
    sent.clear();
    RZRQCollateral* form = c.in ? static_cast<RZRQCollateral*>(Make<CollateralIn>(2673))
                                : static_cast<RZRQCollateral*>(Make<CollateralOut>(2675));
    Type(form, "600000");
    EXPECT_EQ(sent.size(), c.lookups);
    Type(form, "600001");
    EXPECT_EQ(sent.size(), c.lookups + 1) << "armed after the first change";
  }
}

TEST_F(RZRQCollateralTest, TheSubmitChecksCodeAndQuantityThenSendsAsTyped) {
  RZRQCollateral* form = Make<CollateralIn>(2673);
  struct Case {
    const char* code;
    const char* quantity;
    const char* tip;  // null: sent
  } cases[] = {{"60000", "100", "请输入证券代码"}, {"600000", "0.5", "请输入过户数量"},
               {"600000", "", "请输入过户数量"},   {"600000", "1a", "请输入过户数量"},
               {"600000", ".5", "请输入过户数量"}, {"600000", "1.5", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + "/" + c.quantity);
    sent.clear();
    ui.calls.clear();
    form->codeField()->setText(c.code);
    form->amountField()->setText(c.quantity);
    form->seatField()->setText("");
    form->accountField()->setText("A123");
    form->onClickPay();
    if (c.tip) {
      EXPECT_TRUE(sent.empty());
      EXPECT_EQ(Calls("ShowTipAutoClose"), QStringList{QString("ShowTipAutoClose ") + c.tip});
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text,
              QString("[%1]\r\nid=1959\r\nreqctrl=5113\r\nctrlcount=4\r\nctrlid_0=2102\r\nctrlvalue_0="
                      "600000\r\nctrlid_1=2111\r\nctrlvalue_1=1.5\r\nctrlid_2=36640\r\nctrlvalue_2=\r\n"
                      "ctrlid_3=36641\r\nctrlvalue_3=A123\r\n")
                  .arg(form->getInstanceId()));
  }
  // The "." key typing into the code field is refused by the field, which keeps the code; seven
  // characters set by other means are refused at the submit.
  form->codeField()->setText("600000");
  form->amountField()->setText("100");
  form->keys()->btnKeyBoardClick();
  EXPECT_EQ(form->codeField()->text(), "600000");
  form->codeField()->setText("600000.");
  sent.clear();
  ui.calls.clear();
  form->onClickPay();
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(Calls("ShowTipAutoClose"), QStringList{"ShowTipAutoClose 请输入证券代码"});
  // Typing keeps to six characters in the code and twelve in the quantity.
  EXPECT_FALSE(form->shouldChangeCharactersInRange(form->codeField(), {6, 0}, "1"));
  EXPECT_TRUE(form->shouldChangeCharactersInRange(form->codeField(), {5, 0}, "1"));
  EXPECT_FALSE(form->shouldChangeCharactersInRange(form->amountField(), {12, 0}, "1"));
}

TEST_F(RZRQCollateralTest, TheConfirmTextAsksAndOkSendsTheBareConfirmId) {
  RZRQCollateral* form = Make<CollateralIn>(2673);
  CVZStuffTextStruct text;
  const std::u16string body = u" 证券代码: 600000\n划转数量: 100 ";
  text.SetTextId(3016);
  text.SetStrText(reinterpret_cast<const unsigned short*>(body.data()), int(body.size()));
  form->setData(&text);
  TradeConfirmAlert* alert = nullptr;
  for (TradeConfirmAlert* a : m_window.findChildren<TradeConfirmAlert*>())
    if (a->isShown()) alert = a;
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "担保品转入确认");
  // Each value beside its label, not under it.
  EXPECT_EQ(alert->message(), "        证券代码: 600000\n        划转数量: 100\n");
  alert->clickButton(0);
  EXPECT_EQ(Texts(), QStringList{QString("[%1]\r\nid=1960\r\n").arg(form->getInstanceId())});
}

TEST_F(RZRQCollateralTest, TheTransferInTakesTheAvailableAmountFromTheGridBesideIt) {
  RZRQCollateral* form = Make<CollateralIn>(2673);
  Table table({{u"600000", u"浦发银行", u"900"}, {u" 600036 ", u"招商银行", u" 1200"}});
  m_grid->setData(table.file->GetDataReady());
  ASSERT_EQ(m_grid->dataSource()->data.size(), 2);
  EXPECT_EQ(form->getKYYE("600000"), "900");
  EXPECT_EQ(form->getKYYE("600036 "), " 1200") << "codes compare trimmed, the amount comes untrimmed";
  EXPECT_EQ(form->getKYYE("000001"), "");
  Controls answer({{2102, u"600036"}, {2103, u"招商银行"}, {2111, u"1"}});
  form->setData(&answer.answer);
  EXPECT_EQ(form->amountLabel()->text(), " 1200");
}

}  // namespace

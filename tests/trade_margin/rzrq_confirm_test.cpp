// The margin confirmation panel: its eight kinds by exact name, their request ids and pictures, and
// reqctrl -1 on every OK.
#include "trade/margin/rzrq_confirm.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "kit/vz_trace.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "support/qt_gui_app.h"

namespace {

// Stands in for the panel's owner: OK keeps each (protocolId, reqctrl) pair in call order and
// cancel only counts, so a test can compare exact arguments and also notice a call too many.
struct Owner : RZRQConfirmDelegate {
  void didSumbitOk(int protocolId, int reqctrl) override { oks.push_back({protocolId, reqctrl}); }
  void didSumbitCancel() override { ++cancels; }
  std::vector<std::pair<int, int>> oks;
  int cancels = 0;
};

// Builds a panel as its nib would. The hidden labels carry the kind as text and are added in list
// order, which is the order the search is expected to follow. Every child has the panel as its
// parent and is deleted with it.
std::unique_ptr<RZRQConfirm> Panel(const QStringList& labels) {
  auto panel = std::make_unique<RZRQConfirm>();
  for (const QString& text : labels) (new QLabel(text, panel.get()))->hide();
  (new VZButton(panel.get()))->setObjectName("_okBtn");
  (new VZButton(panel.get()))->setObjectName("_cancelBtn");
  (new QLabel(panel.get()))->setObjectName("m_pLabelTradeInfo");
  // The kind is read before the layout step, so the protocol id and button picture checked
  // afterwards belong to the labelled kind.
  panel->readConfirmType();
  panel->onFinishInflate();
  return panel;
}

TEST(RZRQConfirmTest, ExactNamesGiveTheKindsAndTheirIdsCrossedAtTwoAndThree) {
  struct Case {
    QStringList labels;
    // asserts is how many trace assertions a case must raise. A tradetype text without an exact
    // match raises one, and kind 0 remains if no later label matches; confirmtype=sell also ends
    // at kind 0 but raises none.
    int kind, protocol, asserts;
    const char* ok;
  } cases[] = {
      {{"tradetype=rongzimairu"}, 0, 1955, 0, "btn_buy_normal.png"},
      {{"tradetype=rongquanmaichu"}, 1, 1956, 0, "btn_sale_normal.png"},
      {{"tradetype=maiquanhuankuan"}, 2, 1958, 0, "btn_sale_normal.png"},
      {{"tradetype=maiquanhuanquan"}, 3, 1957, 0, "btn_buy_normal.png"},
      {{"tradetype=danbaopinmairu"}, 4, 1993, 0, "btn_buy_normal.png"},
      {{"tradetype=danbaopinmaichu"}, 5, 1995, 0, "btn_sale_normal.png"},
      {{"x tradetype=rzrqb2q"}, 6, 1997, 0, "btn_buy_normal.png"},
      {{"tradetype=rzrqq2b"}, 7, 1999, 0, "btn_buy_normal.png"},
      // A trailing blank matches nothing; the search goes on with the next label.
      {{"tradetype=rzrqq2b ", "tradetype=rongquanmaichu"}, 1, 1956, 1, "btn_sale_normal.png"},
      {{"tradetype=rzrq"}, 0, 1955, 1, "btn_buy_normal.png"},
      {{"confirmtype=sell"}, 0, 1955, 0, "btn_buy_normal.png"},
  };
  for (const Case& c : cases) {
    // The assertion count runs on across cases, so each case compares against its own starting
    // value.
    const int before = VZTraceAssertionCount();
    std::unique_ptr<RZRQConfirm> panel = Panel(c.labels);
    const std::string what = c.labels.join('|').toStdString();
    EXPECT_EQ(panel->confirmType(), c.kind) << what;
    EXPECT_EQ(panel->getProtocalId(), c.protocol) << what;
    EXPECT_EQ(panel->getReqctrlId(), -1) << what;
    EXPECT_EQ(VZTraceAssertionCount(), before + c.asserts) << what;
    EXPECT_EQ(panel->okButton()->backgroundImage(VZControlState::Normal),
              UIImagePlus::stretchableImageNamed(c.ok))
        << what;
  }
}

TEST(RZRQConfirmTest, AnUnknownKindSendsMinusOneWithTheNeutralButton) {
  // These are the two values just outside the valid kinds 0 to 7.
  for (int kind : {-1, 8}) {
    std::unique_ptr<RZRQConfirm> panel = Panel({});
    panel->setConfirmType(kind);
    // The layout step runs a second time because Panel already ran it with the kind its empty
    // label list gave.
    panel->onFinishInflate();
    EXPECT_EQ(panel->getProtocalId(), -1);
    EXPECT_EQ(panel->okButton()->backgroundImage(VZControlState::Highlighted),
              UIImagePlus::stretchableImageNamed("login_btn_hover.png"));
  }
}

TEST(RZRQConfirmTest, OkAndCancelReachTheOwnerWithReqctrlMinusOne) {
  std::unique_ptr<RZRQConfirm> panel = Panel({"tradetype=maiquanhuanquan"});
  Owner owner;
  // The owner is set after Panel returns, since onFinishInflate drops it.
  panel->setDelegate(&owner);
  panel->okButton()->clicked();
  panel->cancelButton()->clicked();
  EXPECT_EQ(owner.oks, (std::vector<std::pair<int, int>>{{1957, -1}}));
  EXPECT_EQ(owner.cancels, 1);
  // Laid out again, the panel has forgotten its owner until it is set once more.
  panel->onFinishInflate();
  panel->okButton()->clicked();
  // Still one entry: the click after the second layout found no owner to tell.
  EXPECT_EQ(owner.oks.size(), 1u);
}

}  // namespace

// The market quote lists on the paged quote table: open-end funds, domestic futures, foreign exchange,
// Hong Kong and US stocks (the global-market menu's pages), and the red-green wave stock selection. Each
// adds its request id and a command line to the base's request and moves the answer's columns to the
// data ids the base reads; the market lists scroll back to the top on each appearance and open nothing
// on a tap, the wave list opens the stock quote page.
#pragma once

#include <QList>

#include "comm/data_ids.h"
#include "comm/request_ids.h"
#include "pages/market/table_base_view.h"

// One answer column taken to the data id the base reads.
struct VZColumnMove {
  int from;
  int to;
};

// Moves the columns of the answer's cell texts and cell colours in the order given; a move whose source
// is absent or whose target is already there is skipped. Does nothing unless the answer has both.
void VZMoveAnswerColumns(CVZStuffTableStruct* table, const QList<VZColumnMove>& moves);
// A net value with more than three decimals cut to three (no rounding); other texts as they are.
QString VZCutToThreeDecimals(const QString& value);

// The family of the menu's market lists.
class TableMarketList : public TableBaseView {
  Q_OBJECT
 public:
  using TableBaseView::TableBaseView;

  void onFinishInflate() override;
  // Back to the top with the old rows, then the queued request.
  void willAppear() override;
  void requestData(bool queued) override;
  void setData(CVZStuffBaseStruct* answer) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;

  virtual int requestId() const = 0;
  // The list's "reqctrl" value.
  virtual int reqCtrl() const = 0;
  virtual QList<VZColumnMove> columnMoves() const { return {}; }

 protected:
  // After the moves, before the base reads the answer.
  virtual void adaptAnswer(CVZStuffTableStruct*) {}
  // Empties the rows; the table answer, or null when the answer is none.
  CVZStuffTableStruct* takeAnswer(CVZStuffBaseStruct* answer);
};

class TableOpenFund : public TableMarketList {
  Q_OBJECT
 public:
  using TableMarketList::TableMarketList;
  void onFinishInflate() override;
  int requestId() const override { return kRequestIdOpenFunds; }
  int reqCtrl() const override { return kQuoteReqCtrlOpenFunds; }
  QList<VZColumnMove> columnMoves() const override;

 protected:
  void adaptAnswer(CVZStuffTableStruct* table) override;
};

class TableCountryFutures : public TableMarketList {
  Q_OBJECT
 public:
  using TableMarketList::TableMarketList;
  int requestId() const override { return kRequestIdCountryFutures; }
  int reqCtrl() const override { return kQuoteReqCtrlCountryFutures; }
  QList<VZColumnMove> columnMoves() const override {
    return {{kDataIdFuturesRise, kDataIdRise}, {kDataIdFuturesChange, kDataIdChange}};
  }
};

class TableForex : public TableMarketList {
  Q_OBJECT
 public:
  using TableMarketList::TableMarketList;
  int requestId() const override { return kRequestIdForex; }
  int reqCtrl() const override { return kQuoteReqCtrlForex; }
  QList<VZColumnMove> columnMoves() const override { return {{kDataIdOuterChange, kDataIdChange}}; }
};

class TableHKStock : public TableMarketList {
  Q_OBJECT
 public:
  using TableMarketList::TableMarketList;
  int requestId() const override { return kRequestIdHKStocks; }
  int reqCtrl() const override { return kQuoteReqCtrlHKStocks; }
  QList<VZColumnMove> columnMoves() const override {
    return {{kDataIdSectorRise, kDataIdRise}, {kDataIdHKChange, kDataIdChange}};
  }
};

// Reads the change from kDataIdOuterChange in place of kDataIdChange.
class TableUSAStock : public TableMarketList {
  Q_OBJECT
 public:
  using TableMarketList::TableMarketList;
  int requestId() const override { return kRequestIdUSAStocks; }
  int reqCtrl() const override { return kQuoteReqCtrlUSAStocks; }
  void setData(CVZStuffBaseStruct* answer) override;
};

// The red-green wave selection: 20 rows a page; the hidden label's text goes out as a request line of its
// own; every request empties the list first; asks again when its page has come on screen.
class TableWaveSelectStock : public TableBaseView {
  Q_OBJECT
 public:
  using TableBaseView::TableBaseView;

  void onFinishInflate() override;
  void didAppear() override;
  void willDisappear() override;
  void requestData(bool queued) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;

  bool isShowing() const { return _showing; }

 private:
  bool _showing = false;
};

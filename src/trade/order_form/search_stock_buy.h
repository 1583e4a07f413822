// SearchStockBuy: the short result list under the order form's code field. It reuses the stock search's
// local queries (worker thread 2, the stock list of the local database) but is driven by the form's code
// field: digits search codes or pinyin, letters pinyin or codes containing them, Chinese names, always
// as bound values. A complete six-character code the search confirms is handed to the form after 1.0 s,
// a picked row at once (and the list hides); the form then looks the code up with the trading server.
// Shown, the list lies clear of the form's other fields (under the code field when there is room above
// the next one, else beside the fields, over the order book, on the layer that holds the book), and a
// tap elsewhere on its page's layer closes it without a pick, the tap going on to where it landed.
#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>

#include "pages/search/search_stock.h"
#include "pages/search/search_stock_cell.h"

inline constexpr const char* kSearchStockCellBuyNib = "SearchStockCellBuy";
inline constexpr double kSearchStockBuyRowHeight = 39;
inline constexpr int kSearchStockBuyHandOverMs = 1000;

// The list's row: the search row with nothing of its own, from its own nib.
class SearchStockCellBuy : public SearchStockCell {
  Q_OBJECT
 public:
  explicit SearchStockCellBuy(QWidget* parent = nullptr) : SearchStockCell(parent) {}
};

class SearchStockBuy : public SearchStock {
  Q_OBJECT
 public:
  explicit SearchStockBuy(QWidget* parent = nullptr);
  SearchStockBuy(VZNibDecoding, QWidget* parent);
  ~SearchStockBuy() override;

  // The order form's code field and the form (a TradeAction) the codes go to.
  void setSearchTextField(VZTextField* field) { searchTextField = field; }
  VZTextField* searchField() const { return searchTextField; }
  void setBuyDelegate(QObject* form) { _buyDelegate = form; }

  // Takes its own "_tableView" (the search page's other outlets are not the list's).
  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override {}

  // The form's code text changed: one search on the next turn of the run loop.
  void textDidChange(const QString& text);
  void changeSearch() override;
  int changeSql(VZStockSearchQuery& query, const CVZString16& typed) override;
  void didFinishQueryByChangeSeachText() override;
  virtual void requestFromStockTimeFunc(const QString& code);
  void releaseTimerRequestStock();

  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  double heightForRowAtIndexPath(VZTableView*, const VZIndexPath&) override {
    return kSearchStockBuyRowHeight;
  }
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void setSearchStockCellImageAndRemark(SearchStockCell* cell, const QString& code) override;
  void scrollViewWillBeginDragging(VZScrollView* view) override;
  void scrollViewDidEndDragging(VZScrollView* view, bool willDecelerate) override;
  void scrollViewDidScroll(VZScrollView*) override {}

  // Laid clear of the form's fields before it shows.
  void setVisible(bool visible) override;

  bool bKeepShow() const { return m_bKeepShow; }
  // A hand-over waits (its code).
  bool handOverPending() const { return _timerRequestStock && _timerRequestStock->isActive(); }
  QString pendingCode() const { return m_pendingCode; }
  QTimer* handOverTimer() const { return _timerRequestStock; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  // Hands the code to the host after ms (one pending hand-over at most).
  void startHandOver(const QString& code, int ms);
  QObject* buyDelegate() const { return _buyDelegate; }

 private:
  QPointer<VZTextField> searchTextField;
  QPointer<QObject> _buyDelegate;
  QPointer<QTimer> _timerRequestStock;
  QString m_pendingCode;
  bool m_bKeepShow = false;
  // The view the nib put the list on (the form, whose fields it keeps clear of) and where: its width,
  // height and left edge are kept when there is room.
  QPointer<QWidget> m_form;
  QRect m_nibFrame;
  QPointer<QObject> m_outsideTaps;

  // The place in the form's frame.
  QRect placeClearOfFields() const;
  // Lays the list at its place, lifted onto the layer where no sibling above covers it when lift.
  void layClearOfFields(bool lift);
  // A press on the list's host outside the list and the code field.
  bool pressIsOutside(QObject* receiver, const QPoint& global) const;
};

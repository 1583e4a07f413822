// The margin pages' code search. RZRQSearchStockBuy is the order forms' drop-down list over the stock
// form's (its three query forms with the typed text bound and LIKE's wildcards escaped, ten rows): a
// partial code with exactly one match is picked after 1.0 s when an `RZRQAction` hosts it, a six-character
// text with no or several matches in the same way, a tapped row at once. RZRQSearch is the code entry bar
// of a margin list page: six characters (digits, or letters after the ABC key), and a complete code, or an
// empty one when the keyboard is hidden over an empty field, goes out as "RZRQ_RZBDQCX_Notification".
#pragma once

#include <QPointer>
#include <QString>

#include "platform/ui/nib.h"
#include "platform/ui/text_field.h"
#include "trade/order_form/search_stock_buy.h"
#include "ui/comp_view.h"

class VZBarButtonItem;
class TradeOrderKeypad;

inline constexpr const char* kRZRQCodeNotification = "RZRQ_RZBDQCX_Notification";
inline constexpr const char* kRZRQCodeKey = "stockCode";

class RZRQSearchStockBuy : public SearchStockBuy {
  Q_OBJECT
 public:
  explicit RZRQSearchStockBuy(QWidget* parent = nullptr);
  RZRQSearchStockBuy(VZNibDecoding, QWidget* parent);

  int changeSql(VZStockSearchQuery& query, const CVZString16& typed) override;
  void didFinishQueryByChangeSeachText() override;
  void requestFromStockTimeFunc(const QString& code) override;
};

class RZRQSearch : public CompView, public IVZNibAwaking {
  Q_OBJECT
 public:
  explicit RZRQSearch(QWidget* parent = nullptr);
  RZRQSearch(VZNibDecoding, QWidget* parent);

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void didAppear() override;
  void willDisappear() override;

  // Posts the code as "stockCode".
  void requestDataWith(const QString& code);
  void showSearchPage(bool show);
  void onStockEditValueChange(QObject* sender);
  void onClickHideKeyboard();
  void onClickGoBack();

  VZTextField* field() const { return searchTextField; }
  RZRQSearchStockBuy* list() const;
  TradeOrderKeypad* keypad() const { return m_keypad; }

 private:
  QPointer<VZTextField> searchTextField;
  QPointer<CompView> _searchPage;
  QPointer<VZBarButtonItem> _pNaviBackBtn;
  QPointer<TradeOrderKeypad> m_keypad;
  bool m_bBuilt = false;
};

// A LIKE pattern's text with "\", "%" and "_" escaped by "\" (the query says ESCAPE '\').
QString VZRZRQEscapeLike(const QString& text);

void VZRegisterRZRQSearchNibClasses();

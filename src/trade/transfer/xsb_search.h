// XSBSearch: the code bar of the share-transfer lists. A six-digit code is posted as the list's filter
// ("XSB_SearchStock_Notification" {"stockCode"}) as its sixth digit is typed; a shorter text shows the
// code search under the bar and is posted when editing ends. The bar lays an "ABC" key on the number pad
// (letters from then on, until the keyboard goes) and a hide button above the keyboard.
//
// XSBSearchStock: the code search under the bar or under the order form's code field: the order form's
// search list restricted to share-transfer codes ("43…"), handing a chosen code to the bar
// (requestDataWith) or to the order form (requestFromStock).
#pragma once

#include <QPointer>
#include <QString>

#include "platform/notification_center.h"
#include "platform/ui/nib.h"
#include "platform/ui/text_field.h"
#include "trade/order_form/search_stock_buy.h"
#include "ui/comp_view.h"

class VZBarButtonItem;
class VZButton;

inline constexpr const char* kXSBSearchNoCellNib = "XSBSearchStockNoCell";
inline constexpr int kXSBCodeLength = 6;
inline constexpr QRectF kXSBLettersKeyFrame{0, 163, 106, 53};
inline constexpr QRectF kXSBHideKeyFrame{257, -25, 60, 25};

class XSBSearch : public CompView, public IVZNibAwaking, public IVZTextFieldDelegate {
  Q_OBJECT
 public:
  explicit XSBSearch(QWidget* parent = nullptr);
  XSBSearch(VZNibDecoding, QWidget* parent);
  ~XSBSearch() override;

  // Outlets "_searchTextField" and "_searchPage".
  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void willDisappear() override;

  // Posts the code as the lists' filter.
  void requestDataWith(const QString& code);
  void showSearchPage(bool show);
  // Every character a digit 0–9 (an empty text too).
  static bool checkFormat(const QString& text);

  void onStockEditValueChange(QObject* sender);
  void btnKeyBoardClick();
  void onClickHideKeyboard();
  void keyboardWillShow();
  void onClickGoBack();

  bool textFieldShouldBeginEditing(VZTextField* field) override;
  bool shouldChangeCharactersInRange(VZTextField* field, VZTextRange range,
                                     const QString& replacement) override;
  bool textFieldShouldEndEditing(VZTextField* field) override;
  void textFieldDidEndEditing(VZTextField* field) override;

  VZTextField* searchTextField() const { return _searchTextField; }
  CompView* searchPage() const { return _searchPage; }
  bool isLetterMode() const { return is_ChangeKeyBoard; }
  VZButton* keyButton() const { return btnKeyBorad; }
  VZButton* hideButton() const { return _btnHideKeyBoard; }
  VZBarButtonItem* backItem() const { return _pNaviBackBtn; }

 private:
  void observeKeyboard(bool on);
  void setNumberMode();

  QPointer<VZTextField> _searchTextField;
  QPointer<CompView> _searchPage;
  QPointer<VZBarButtonItem> _pNaviBackBtn;
  QPointer<VZButton> btnKeyBorad;
  QPointer<VZButton> _btnHideKeyBoard;
  bool is_ChangeKeyBoard = false;
  bool m_bBuilt = false;
  // The keyboard showing, while the field is being edited.
  VZObservations m_keyboardShown{this};
  // The keyboard going, from the keys' making on.
  VZObservations m_keyboardGone{this};
};

class XSBSearchStock : public SearchStockBuy {
  Q_OBJECT
 public:
  explicit XSBSearchStock(QWidget* parent = nullptr);
  XSBSearchStock(VZNibDecoding, QWidget* parent);

  void didAppear() override;
  int changeSql(VZStockSearchQuery& query, const CVZString16& typed) override;
  void didFinishQueryByChangeSeachText() override;
  void requestFromStockTimeFunc(const QString& code) override;
  SearchStockCell* SearchStockNoCell() override;
  int numberOfRowsInSection(VZTableView* table, int section) override;
};

void VZRegisterXSBSearchNibClasses();

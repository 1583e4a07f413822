// SearchStock: the stock search page's component (pages 2800, 2500 and 2499). The user types a code, a
// name or pinyin initials with the key pad or the search field; the local stock list is searched on the
// worker thread "sqlQuery", one query at a time, and the result (name, code, pinyin) is listed; an empty
// text lists the search history. When the list has nothing, the cloud search asks the quote server.
// Choosing a stock opens it, picks it for a price warning or holdings entry, or adds it to the
// self-selected list, by the page's modes. The trading search components derive from it: the protected
// fields and the virtual steps are theirs to use.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QTimer>
#include <memory>

#include "config/page_ids.h"
#include "pages/search/keyboard.h"
#include "pages/search/search_cover_view.h"
#include "pages/search/search_stock_cell.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "ui/comp_view.h"
#include "ui/tip_views.h"

class CSqlQueryData;
class CVZString16;
class DebugMenu;
class VZButton;
struct VZStockSearchQuery;

constexpr int kVZCloudSearchRows = 20;
// Worker query row cap (the query itself asks for 10).
constexpr int kVZSearchQueryCap = 20;
// Typed length that opens the first match at once.
constexpr int kVZSearchAutoOpenLength = 6;
constexpr int kVZSearchTipHeight = 60;
inline constexpr const char* kVZSearchMarkAddOnly = "can't select";
inline constexpr const char* kVZSearchMarkHoldings = "chicang";
inline constexpr const char* kVZSearchModelKey = "SearchModel";
inline constexpr const char* kVZSearchModelNavBar = "modelType";
inline constexpr const char* kVZSearchBackPageKey = "back_pageid";
inline constexpr const char* kVZSearchKeyBoardTypeKey = "KeyBoardType";
inline constexpr const char* kVZSearchPriceWarning = "StockWarning";
inline constexpr const char* kVZSearchClearRowText = "清除搜索记录";
inline constexpr const char* kVZSearchNoResultTip = "未搜索到股票\r\n请点击“搜索”进行云搜索";
inline constexpr const char* kVZSearchWarningOnlyTip = "暂支持沪深A股个股预警";
inline constexpr const char* kVZSearchAddedRemark = "已加自选";
inline constexpr const char* kVZSearchAddPicture = "zixuan_add.png";
inline constexpr const char* kVZSearchCloseTitle = "关闭";
inline constexpr const char* kVZSearchAddTitle = "添加自选";
inline constexpr const char* kVZSearchTitle = "搜股票";
inline constexpr const char* kVZSearchChangedSelfStock = "ChangedSelfStock";
inline constexpr const char* kVZAddStockResultNotice = "addStockResult";
// The system keyboard's extras, in its view's points, the help overlay and the first-use tip.
inline constexpr QRectF kVZSearchLeftCoverFrame{0, 165, 88, 52};
inline constexpr QRectF kVZSearchChangeButtonFrame{2, 173, 77, 42};
inline constexpr QRectF kVZSearchRightCoverFrame{232, 165, 88, 52};
inline constexpr QRectF kVZSearchButtonFrame{241, 173, 78, 42};
inline constexpr const char* kVZSearchChangeTitle = "123";
inline constexpr const char* kVZSearchButtonTitle = "搜 索";
inline constexpr const char* kVZLetterKeyPressedPicture = "keyboard_letter_one.png";
inline constexpr const char* kVZLetterKeyPicture = "keyboard_letter_two.png";
inline constexpr const char* kVZLetterSearchPicture = "keyboard_letter_search.png";
inline constexpr const char* kVZSearchHelpPicture = "keyboard_helptext.png";
inline constexpr const char* kVZSearchTipPicture = "searchTip.png";
inline constexpr const char* kVZSearchFirstDisp = "2800_FirstDisp";
inline constexpr const char* kVZSearchTipCount = "SearchStock_TipCount";
constexpr int kVZSearchHelpViewTag = 99;
constexpr double kVZSearchHelpAlpha = 0.8;
constexpr double kVZSearchHelpFadeSeconds = 0.5;
constexpr int kVZKeyboardOperateHelp = 3;
// The search bar moves into a left bar view of this size in the title-bar layout.
constexpr double kVZSearchBarViewWidth = 250;
constexpr double kVZSearchBarViewHeight = 44;
// The screen width the bar view's width is given for: a wider navigation bar (the turned window) widens
// the bar view by as much.
constexpr double kVZSearchBarViewScreenWidth = 320;
// The key pad's height in a window wider than tall: lower than the nib's, so that results show above it.
constexpr double kVZSearchPadWideHeight = 160;

// Whether one UTF-16 unit of text has a 3-byte UTF-8 form (U+0800 to U+FFFF, surrogates excluded).
bool VZCheckChineseCharacterInStr(const QString& text);
// The cloud search's request text for typed: CR and LF dropped (the send path refuses them inside a value).
QString VZCloudSearchRequestText(int instanceId, const QString& typed);
// The add-to-self-selected request text for a code.
QString VZSearchAddRequestText(const QString& code);
// Markets a price warning accepts; markets a holdings entry accepts.
bool VZIsPriceWarningMarket(int market);
bool VZIsHoldingsMarket(int market);

class SearchStock : public CompView,
                    public IVZNibAwaking,
                    public IVZTableViewDataSource,
                    public IVZTableViewDelegate,
                    public IVZTextFieldDelegate,
                    public KeyboardDelegate,
                    public SearchStockCellDelegate,
                    public FullScreenTipViewDelegate {
  Q_OBJECT
 public:
  explicit SearchStock(QWidget* parent = nullptr);
  SearchStock(VZNibDecoding, QWidget* parent);
  ~SearchStock() override;

  // Outlets: "_searchBar", "_tableView", "_labelMark", "_labelType", "_keyBoard", "tipImage", "tipLabel".
  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void requestData(bool queue) override;
  void setData(CVZStuffBaseStruct* answer) override;
  void onAnswerTimeOut() override;
  void closeSearchPage();
  void showAlertView() {}

  // ---- Searching
  virtual void changeSearch();
  // The query for typed; 0 without one.
  virtual int changeSql(VZStockSearchQuery& query, const CVZString16& typed);
  // Hands the query to worker thread 2; the result is installed on the main thread, then the finish step.
  void sqlQueryThread(std::shared_ptr<VZStockSearchQuery> query);
  virtual void didFinishQueryByChangeSeachText();
  bool shouldChangeCharactersInRange(VZTextField* field, VZTextRange range,
                                     const QString& replacement) override;
  void searchBarTextDidChange(const QString& text);
  void changeSearchText(QObject* sender);
  bool setSearchTextByKeyboard(const QString& text) override;
  void setOperateByKeyboard(int operation) override;
  bool checkChineseCharacterInStr(const QString& text) const { return VZCheckChineseCharacterInStr(text); }
  void searchStockFromServer();
  virtual void queryStockFromServer(const QString& text);
  void processTextData(const QString& text);

  // ---- Result list and actions
  int numberOfRowsInSection(VZTableView* table, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didDeselectRowAtIndexPath(VZTableView*, const VZIndexPath&) override {}
  VZIndexPath targetIndexPathForMoveFromRowAtIndexPath(VZTableView*, const VZIndexPath&,
                                                       const VZIndexPath&) override {
    return VZIndexPath();
  }
  virtual SearchStockCell* SearchStockNoCell();
  void setUITableViewCell(SearchStockCell* cell, int row);
  virtual void setSearchStockCellImageAndRemark(SearchStockCell* cell, const QString& code);
  void pressSearchStockCellImage(SearchStockCell* cell) override;
  void selectSearchStockCell(SearchStockCell* cell);
  void gotoPageWithStockCode(const QString& code);
  void addStockCodeResult(const QVariantMap& userInfo);
  void refreshSelfCode();
  void clearSearchHistoryList();
  void reloadData();
  void searchStockReloadData() { reloadData(); }

  // ---- Key pad, system keyboard and overlays
  void searchStockKeyBoardShow();
  void searchStockBecomeFirstResponder();
  void searchStockResignFirstResponder();
  void refreshSearchButtonState();
  // The on-screen keyboard's view, else null.
  virtual QWidget* getUIkeyboard() const;
  void keyboardDidShow();
  void changeIsAddBtn() { _isAddBtn = true; }
  void changeToCustomKeyboard() { searchStockKeyBoardShow(); }
  bool textFieldShouldBeginEditing(VZTextField* field) override;
  void scrollViewWillBeginDragging(VZScrollView* view) override;
  void colseHelpView();
  void ShowTips();
  void HideTips(bool animated);
  void clickedTipView() override { HideTips(true); }
  void willEnterForeground() { HideTips(false); }
  bool customKeyBoardShow() const { return _customKeyBoardShow; }
  bool systemKeyBoardShow() const { return _systemKeyBoardShow; }
  bool isFirstResponderMade() const { return _isFirstResponder; }
  bool helpViewShow() const { return _helpViewShow; }
  VZView* helpView() const { return _helpView; }
  FullScreenTipView* tipView() const { return _tipView; }
  VZButton* changeButton() const { return _changeButton; }
  VZButton* searchButton() const { return _searchBtn; }
  SearchCoverView* leftCoverView() const { return _leftConverView; }
  SearchCoverView* rightCoverView() const { return _rightConverView; }
  // Times the page made the search bar first responder.
  int becomeFirstResponderCount() const { return m_nBecomeFirstResponder; }

  // ---- Properties
  VZTextField* searchBar() const { return _searchBar; }
  void setSearchBar(VZTextField* bar);
  VZTableView* tableView() const { return _tableView; }
  Keyboard* keyBoard() const { return _keyBoard; }
  QLabel* tipLabel() const { return _tipLabel; }
  VZImageView* tipImage() const { return _tipImage; }
  bool bfinish() const { return _bfinish; }
  void setBfinish(bool finished) { _bfinish = finished; }
  CSqlQueryData* sqlQueryData() const { return _sqlQueryData.get(); }
  bool clearBtnShow() const { return _clearBtnShow; }
  bool isSearchButtonEnabled() const { return _isSearchButtonEnabled; }
  int keyBoardType() const { return _keyBoardType; }
  const QString& pendingAddRequest() const { return _selfStockLastClick; }
  const QString& addZiXuanStockCode() const { return add_ziXuan_StockCode; }
  DebugMenu* debugMenu() const { return _debugMenu.get(); }
  int textFieldDataLen() const { return _textFieldDataLen; }
  void setTextFieldDataLen(int length) { _textFieldDataLen = length; }
  // Queries started since the component was made (the serial worker runs them in order).
  int queriesStarted() const { return m_nQueriesStarted; }
  // Results handed back to the main thread (installed or refused) so far.
  int queriesInstalled() const { return m_nQueriesInstalled; }
  // A deferred search waits for the next pass of the event loop.
  bool hasPendingSearch() const { return _timer && _timer->isActive(); }

  bool isAddOnly() const;
  bool isHoldings() const;
  bool isFromSelfList() const { return add_ziXuan_StockCode == QString::number(kPageSelfStockList); }

 protected:
  // Where the page's choices leave it: the router, the tip, the tabs and the pop-ups of the facade.
  virtual void openPage(int pageId, const QVariantMap& params);
  virtual void showTip(const QString& text);
  virtual int currentPageId() const;
  virtual int currentTabIndex() const;
  virtual void switchToTab(int index);
  virtual void closePopPages();
  virtual void setCurTitle(const QString& title);
  // Where the key pad shows: the app's main view.
  virtual QWidget* keyPadHost() const;
  // A touch on the component closes the help overlay.
  bool touchesBegan(const QPointF& point) override;
  void buildHelpView();
  void buildKeyboardExtras();
  void takeKeyboardExtrasBack();
  void placeKeyPadOn(QWidget* host);
  // The pad spans the bottom of the view it lies on, lower when that view is wider than tall.
  void fitKeyPadTo(const QWidget* host);
  // The pad follows the size of the view it lies on (the turn), the bar view in the navigation bar the
  // bar's width.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void fitSearchBarViewTo(const QWidget* bar);
  void removeKeyPad();
  void showTipOnFirstUse();
  // Installs a worker's result on the main thread (-1: the query service was missing).
  void installQueryResult(int rows, std::unique_ptr<CSqlQueryData> result);
  void setTitleByPageData();
  void moveSearchBarIntoNavigationBar();
  void scheduleSearch(const QString& text);
  void openDebugMenu();
  void writeUsageRecord(const QString& first, const QString& code);
  void showNoResultTip(bool show);
  QString searchText() const;

  // The fields the trading search components read and write.
  QPointer<VZTextField> _searchBar;
  QPointer<VZTableView> _tableView;
  QPointer<QLabel> _labelMark;
  QPointer<QLabel> _labelType;
  QPointer<Keyboard> _keyBoard;
  bool _bfinish = true;
  QString _yjStrCode;
  bool _yjStrCodeSet = false;
  std::unique_ptr<CSqlQueryData> _sqlQueryData;
  bool _systemKeyBoardShow = false;
  bool _customKeyBoardShow = true;
  int _textFieldDataLen = 0;
  QString _selfStockLastClick;
  QPointer<QTimer> _timer;
  bool _fstLoad = true;
  bool _isAddBtn = true;
  bool _isSearchButtonEnabled = false;
  std::unique_ptr<DebugMenu> _debugMenu;
  QString add_ziXuan_StockCode;
  int _keyBoardType = 0;
  QPointer<VZImageView> _tipImage;
  QPointer<QLabel> _tipLabel;
  bool _isFirstResponder = false;
  bool _clearBtnShow = false;
  bool _helpViewShow = false;
  QPointer<VZView> _helpView;
  QPointer<FullScreenTipView> _tipView;
  QPointer<SearchCoverView> _leftConverView;
  QPointer<SearchCoverView> _rightConverView;
  QPointer<VZButton> _changeButton;
  QPointer<VZButton> _searchBtn;

 private:
  QWidget* m_searchBarHome = nullptr;
  // The bar view in the navigation bar, while the search bar lies in it.
  QPointer<QWidget> m_searchBarView;
  // "addStockResult" for the component's whole life; the others while shown.
  VZObservations m_addResult{this};
  VZObservations m_shownNotices{this};
  int m_nBecomeFirstResponder = 0;
  int m_nQueriesStarted = 0;
  int m_nQueriesInstalled = 0;
};

/*
 * Searches stocks by typed text with an SQL query, run on a worker thread if there is one, or on
 * demand with a cloud search; the rows of both land in _sqlQueryData. Edits in the field pass
 * through scheduleSearch and its timer, the key pad calls changeSearch directly. While a query
 * runs, _bfinish turns further searches away, and when the result arrives
 * didFinishQueryByChangeSeachText compares _yjStrCode with the field and searches again if the
 * text has moved on. willAppear resets this state for each appearance.
 */
#include "pages/search/search_stock.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "app/app_frame.h"
#include "app/debug_menu.h"
#include "app/main_window.h"
#include "app/public_proxy.h"
#include "app/sql_public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/data_ids.h"
#include "comm/request_ids.h"
#include "comm/request_text.h"
#include "config/page_ids.h"
#include "kit/bridges.h"
#include "kit/stock_code_form.h"
#include "kit/vz_thread.h"
#include "kit/vz_trace.h"
#include "platform/notification_center.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/soft_keyboard.h"
#include "platform/ui/view_animation.h"
#include "services/collect_user_behavior.h"
#include "services/sql_query_data.h"
#include "services/stock_search.h"
#include "ui/page_view.h"

namespace {

constexpr char kUsageSegment[] = "jpjl";
constexpr BehaviorType kUsageActionType = static_cast<BehaviorType>(4);

QString PageDataText(const VZPageData& data, const char* key) {
  if (!data) return QString();
  const QVariant value = data->value(QString::fromLatin1(key));
  return value.isValid() ? value.toString() : QString();
}

QString StringOf(const CVZString16* text) {
  return text ? CopyVZStringToNsString(text) : QString();
}

void SendText(int pageId, int instanceId, const QString& text, bool queued) {
  std::u16string units = text.toStdU16String();
  auto* data = reinterpret_cast<unsigned short*>(units.data());
  // The length counts UTF-16 units, not bytes: "600" gives 3.
  const int length = static_cast<int>(units.size());
  if (queued) {
    QX_Middle_Public_Proxy::RequestWithWaitMode(0, 0, pageId, instanceId, data, length, nullptr, 0);
  } else {
    QX_Middle_Public_Proxy::RequestWithImmediate(0, 0, pageId, instanceId, data, length, nullptr, 0, 1);
  }
}

}  // namespace

bool VZCheckChineseCharacterInStr(const QString& text) {
  for (QChar unit : text) {
    if (unit.isSurrogate()) continue;  // a lone unit of a pair has no UTF-8 form
    // From 0x800 on, a character takes three bytes in UTF-8. The test is therefore wider than
    // Chinese: U+4E2D counts, but so does the full-width digit U+FF11, while U+00E9 does not.
    if (unit.unicode() >= 0x800) return true;
  }
  return false;
}

QString VZCloudSearchRequestText(int instanceId, const QString& typed) {
  QString text = typed;
  // The request is made of lines, so a line break inside the typed text would end the Pinyin line
  // early.
  text.remove(QLatin1Char('\r'));
  text.remove(QLatin1Char('\n'));
  return VZRequestText(instanceId, kRequestIdCloudSearch)
      .line("startrow", 0)
      .line("rowcount", kVZCloudSearchRows)
      .line("Pinyin", text)
      .text()
      .value_or(QString());
}

QString VZSearchAddRequestText(const QString& code) {
  return VZRequestText::Lines()
      .reqctrl(kVZSelfStockAddCtrl)
      .line("stockcode", code)
      .text()
      .value_or(QString());
}

bool VZIsPriceWarningMarket(int market) {
  // These four are the ends of the two ranges in VZIsHoldingsMarket, so each of them is a holdings
  // market too; 18, for instance, is a holdings market without price warning.
  return market == 17 || market == 20 || market == 33 || market == 36;
}

bool VZIsHoldingsMarket(int market) {
  return (market >= 17 && market <= 20) || (market >= 33 && market <= 36) || market == 22;
}

SearchStock::SearchStock(QWidget* parent) : CompView(parent) {}

SearchStock::SearchStock(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

SearchStock::~SearchStock() {
  if (_searchBar) _searchBar->setDelegate(nullptr);
  if (_tableView) {
    _tableView->setDataSource(nullptr);
    _tableView->setDelegate(nullptr);
  }
  if (_timer) _timer->stop();
  HideTips(false);
  // Laid on the keyboard's view, the extras are no children of this component.
  for (QWidget* extra :
       {static_cast<QWidget*>(_leftConverView.data()), static_cast<QWidget*>(_changeButton.data()),
        static_cast<QWidget*>(_rightConverView.data()), static_cast<QWidget*>(_searchBtn.data())}) {
    if (extra && extra->parentWidget() != this) delete extra;
  }
  if (_keyBoard) {
    _keyBoard->setKeyboardDelegate(nullptr);
    // Shown on the main view, the pad is no child of this component.
    if (_keyBoard->parentWidget() != this) delete _keyBoard.data();
  }
}

void SearchStock::awakeFromNib(const VZNib& nib) {
  setSearchBar(nib.Find<VZTextField>(QStringLiteral("_searchBar")));
  _tableView = nib.Find<VZTableView>(QStringLiteral("_tableView"));
  if (_tableView) {
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
  }
  _labelMark = nib.Find<QLabel>(QStringLiteral("_labelMark"));
  _labelType = nib.Find<QLabel>(QStringLiteral("_labelType"));
  _keyBoard = nib.Find<Keyboard>(QStringLiteral("_keyBoard"));
  _tipImage = nib.Find<VZImageView>(QStringLiteral("tipImage"));
  _tipLabel = nib.Find<QLabel>(QStringLiteral("tipLabel"));
}

void SearchStock::setSearchBar(VZTextField* bar) {
  if (_searchBar) disconnect(_searchBar, nullptr, this, nullptr);
  _searchBar = bar;
  // Remembers the parent the nib gave the bar. setTitleByPageData compares against it to learn
  // whether the bar has moved into the navigation bar.
  m_searchBarHome = bar ? bar->parentWidget() : nullptr;
  if (!bar) return;
  // The search field widens with its bar in the turned window.
  bar->setProperty(kVZTurnsWithWindowProperty, true);
  if (m_searchBarHome) m_searchBarHome->installEventFilter(this);
  bar->setDelegate(this);
  // textEdited comes from the user's edits and not from setText, so text written by the key pad
  // does not come back through this slot.
  connect(bar, &QLineEdit::textEdited, this, &SearchStock::searchBarTextDidChange);
}

bool SearchStock::isAddOnly() const {
  // The page's mode is the text of a marker label in the nib; without that label the mode is off.
  return _labelMark && _labelMark->text() == QLatin1String(kVZSearchMarkAddOnly);
}

bool SearchStock::isHoldings() const {
  return _labelType && _labelType->text() == QLatin1String(kVZSearchMarkHoldings);
}

QString SearchStock::searchText() const {
  return _searchBar ? _searchBar->text() : QString();
}

// ---- Lifecycle

void SearchStock::onFinishInflate() {
  _sqlQueryData.reset();
  _selfStockLastClick.clear();
  if (_searchBar) _searchBar->setDelegate(this);
  _systemKeyBoardShow = false;
  _customKeyBoardShow = true;
  _bfinish = true;
  _yjStrCode.clear();
  _yjStrCodeSet = false;
  _fstLoad = true;
  if (_keyBoard) {
    _keyBoard->setKeyboardHide(true);
    _keyBoard->initKeyboard();
    // Set after initKeyboard, which has emptied the pad's text, so setting the delegate reports
    // nothing and starts no search.
    _keyBoard->setKeyboardDelegate(this);
  }
  // A second inflation must not observe the notice twice, or one answer would be handled twice.
  if (m_addResult.isEmpty()) {
    m_addResult.observe(
        QString::fromLatin1(kVZAddStockResultNotice),
        [this](const QString&, const QVariantMap& userInfo) { addStockCodeResult(userInfo); });
  }
  buildHelpView();
  _helpViewShow = false;
  _keyBoardType = 0;
  _clearBtnShow = false;
}

void SearchStock::willAppear() {
  _isAddBtn = true;
  _isSearchButtonEnabled = false;
  _isFirstResponder = false;
  buildKeyboardExtras();
  refreshSearchButtonState();
  // Added and ended together, so an empty set means none of them.
  if (m_shownNotices.isEmpty()) {
    m_shownNotices.observe(QString::fromLatin1(kVZDebugMenuSelectedServer),
                           [this](const QString&, const QVariantMap&) { changeIsAddBtn(); });
    m_shownNotices.observe(QString::fromLatin1(kVZKeyboardDidShowNotification),
                           [this](const QString&, const QVariantMap&) { keyboardDidShow(); });
    m_shownNotices.observe(QString::fromLatin1(kVZNotifyWillResignActive),
                           [this](const QString&, const QVariantMap&) { willEnterForeground(); });
  }
  _keyBoardType = 0;
  _sqlQueryData.reset();
  searchStockReloadData();
  if (_searchBar) {
    _searchBar->setText(QString());
    _searchBar->setDelegate(this);
    _searchBar->setKeyboardType(VZKeyboardTypeASCIICapable);
    _searchBar->setShowsSoftKeyboard(true);
  }
  // The key pad reports the empty text back: the search history is the first search of the appearance.
  if (_keyBoard) _keyBoard->set_keyboardText(QString(""));
  _yjStrCode.clear();
  _yjStrCodeSet = false;
  // A history search started by the pad's report above delivers its result through the event loop,
  // after these lines. _fstLoad then lets the first result to arrive go straight to the table, and
  // _bfinish lets typing start a search in the meantime.
  _bfinish = true;
  _fstLoad = true;
  showNoResultTip(false);
  _isSearchButtonEnabled = false;
  refreshSearchButtonState();
  if (_keyBoard && _keyBoard->_button_ok()) _keyBoard->_button_ok()->setEnabled(false);
  if (_pageData) {
    add_ziXuan_StockCode = PageDataText(_pageData, kVZSearchBackPageKey);
    if (PageDataText(_pageData, kVZSearchKeyBoardTypeKey) == QLatin1String(kVZSearchPriceWarning))
      _keyBoardType = 1;
    setTitleByPageData();
  }
}

void SearchStock::setTitleByPageData() {
  const QString model = PageDataText(_pageData, kVZSearchModelKey);
  // The model is used once. Removing it means that a later appearance with the same page data does
  // not build the navigation bar again; barMoved then shows that the bar is already there, and the
  // last line empties the title just set. _pageData must not be null here, which willAppear
  // checks.
  _pageData->remove(QString::fromLatin1(kVZSearchModelKey));
  const bool barMoved = _searchBar && _searchBar->parentWidget() != m_searchBarHome;
  if (isFromSelfList()) {
    if (model == QLatin1String(kVZSearchModelNavBar)) {
      moveSearchBarIntoNavigationBar();
      return;
    }
    setCurTitle(QString::fromUtf8(kVZSearchAddTitle));
  } else {
    if (model == QLatin1String(kVZSearchMarkHoldings)) {
      setCurTitle(QString());
      moveSearchBarIntoNavigationBar();
      return;
    }
    setCurTitle(QString::fromUtf8(kVZSearchTitle));
  }
  if (barMoved) setCurTitle(QString());
}

void SearchStock::moveSearchBarIntoNavigationBar() {
  auto* page = qobject_cast<PageView*>(parentWidget());
  // Works only while the component is a direct child of its PageView; otherwise the bar stays
  // where it is.
  if (!page || !page->titleItem() || !_searchBar) return;
  auto* holder = new VZView;
  holder->setFrame(QRectF(0, 0, kVZSearchBarViewWidth, kVZSearchBarViewHeight));
  m_searchBarView = holder;
  holder->installEventFilter(this);
  _searchBar->setParent(holder);
  _searchBar->setGeometry(0, 0, static_cast<int>(kVZSearchBarViewWidth),
                          static_cast<int>(kVZSearchBarViewHeight));
  // Qt hides a widget when its parent changes, so the bar has to be shown again.
  _searchBar->show();
  auto* left = new VZBarButtonItem;
  left->setCustomView(holder);
  page->titleItem()->setLeftBarButtonItem(left);
  auto* close = new VZBarButtonItem(QString::fromUtf8(kVZSearchCloseTitle));
  connect(close, &VZBarButtonItem::triggered, this, &SearchStock::closeSearchPage);
  page->titleItem()->setRightBarButtonItem(close);
}

void SearchStock::didAppear() {
  searchStockKeyBoardShow();
}

void SearchStock::willDisappear() {
  searchStockResignFirstResponder();
  HideTips(false);
  takeKeyboardExtrasBack();
  // "addStockResult" stays observed while the component lives.
  m_shownNotices.clear();
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
  _keyBoardType = 0;
}

void SearchStock::closeSearchPage() {
  closePopPages();
}

void SearchStock::openPage(int pageId, const QVariantMap& params) {
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(pageId, params);
}

void SearchStock::showTip(const QString& text) {
  QX_UI_Public_Proxy::ShowTipAutoCloseNsAtHeight(text, kVZSearchTipHeight);
}

int SearchStock::currentPageId() const {
  auto* page = qobject_cast<PageView*>(QX_UI_Public_Proxy::GetCurPage());
  return page ? page->getPageId() : 0;
}

int SearchStock::currentTabIndex() const {
  return QX_UI_Public_Proxy::GetCurSelectedTabIndex();
}

void SearchStock::switchToTab(int index) {
  QX_UI_Public_Proxy::GotoDefaultPageInTabBar(index);
}

void SearchStock::setCurTitle(const QString& title) {
  QX_UI_Public_Proxy::SetCurTitle(title, QString());
}

void SearchStock::closePopPages() {
  QX_UI_Public_Proxy::ClosePopPages();
}

// ---- Text changes

void SearchStock::scheduleSearch(const QString& text) {
  // Keeps the pad's text in step with the field without a report; a reported text would be written
  // back to the field and searched at once, past the timer.
  if (_keyBoard) _keyBoard->setTextNoObserver(text);
  if (_timer) {
    _timer->stop();
    _timer->deleteLater();
    _timer = nullptr;
  }
  // A null text just cancels the waiting search. The callers turn null into an empty string,
  // because an emptied field still has to search, namely for the history.
  if (text.isNull()) return;
  // Zero seconds: a burst of changes becomes one search on the next pass of the event loop.
  _timer = new QTimer(this);
  _timer->setSingleShot(true);
  connect(_timer, &QTimer::timeout, this, &SearchStock::changeSearch);
  _timer->start(0);
}

bool SearchStock::shouldChangeCharactersInRange(VZTextField* field, VZTextRange range,
                                                const QString& replacement) {
  // The field does not hold the change yet, so the new text is worked out here: "600" with "5" put
  // in at position 3 gives "6005". The textEdited signal of the same edit may schedule again; it
  // replaces the timer, and one search remains.
  QString text = field ? field->text() : QString();
  text.replace(range.location, range.length, replacement);
  scheduleSearch(text.isNull() ? QString("") : text);
  return true;
}

void SearchStock::searchBarTextDidChange(const QString& text) {
  scheduleSearch(text.isNull() ? QString("") : text);
}

void SearchStock::changeSearchText(QObject* sender) {
  auto* field = qobject_cast<QLineEdit*>(sender);
  if (!field) return;
  scheduleSearch(field->text().isNull() ? QString("") : field->text());
}

bool SearchStock::setSearchTextByKeyboard(const QString& text) {
  if (_helpViewShow) {
    // The overlay takes the key: the pad keeps its old text.
    colseHelpView();
    return false;
  }
  if (_searchBar) _searchBar->setText(text);
  // The answer is true even if changeSearch turns the call away because a query is running: the
  // text is in the field by now and is compared when that query's result arrives.
  changeSearch();
  return true;
}

void SearchStock::setOperateByKeyboard(int operation) {
  // While the help overlay shows, a command key closes it and does nothing else.
  if (_helpViewShow) {
    colseHelpView();
    return;
  }
  switch (operation) {
    case kVZKeyboardOperateHide:
      searchStockResignFirstResponder();
      _customKeyBoardShow = false;
      _systemKeyBoardShow = false;
      break;
    case kVZKeyboardOperateSystemKeyboard:
      _systemKeyBoardShow = true;
      _customKeyBoardShow = false;
      searchStockBecomeFirstResponder();
      break;
    case kVZKeyboardOperateHelp:
      if (_helpView) {
        VZSetHidden(_helpView, false);
        _helpView->raise();
        // The overlay is made visible and raised before the animation block, so that the block
        // covers just the change of alpha.
        VZViewAnimation::beginAnimations(QStringLiteral("show"));
        VZViewAnimation::setAnimationDuration(kVZSearchHelpFadeSeconds);
        VZSetAlpha(_helpView, kVZSearchHelpAlpha);
        VZViewAnimation::commitAnimations();
      }
      _helpViewShow = true;
      break;
    case kVZKeyboardOperateOk:
      searchStockFromServer();
      break;
    default:
      VZ_ASSERT_FAIL();
  }
}

// ---- Searching

void SearchStock::changeSearch() {
  if (!_searchBar || !_bfinish) return;
  const QString text = _searchBar->text();
  _clearBtnShow = false;
  // From here on, each way out has to set _bfinish again, or changeSearch turns every text away
  // until the page next appears. openDebugMenu, a text refused by changeSql, an empty query in
  // sqlQueryThread and the arrival of a result all do this.
  _bfinish = false;
  _yjStrCode = text;
  _yjStrCodeSet = true;
  if (VZIsDebugAccessWord(text)) {
    openDebugMenu();
    return;
  }
  CVZString16 typed;
  CopyNSStringToVZString(text, typed);
  auto query = std::make_shared<VZStockSearchQuery>();
  if (text.isEmpty()) {
    // An empty text asks for the search history. It is built here because changeSql answers 0 for
    // an empty text, which would end the search.
    _clearBtnShow = true;
    VZBuildStockSearch(typed, VZStockSearchForm::kSearchPage, true, *query);
  } else if (!changeSql(*query, typed)) {
    // No query could be built from this text; the table keeps the rows it has.
    _bfinish = true;
    return;
  }
  sqlQueryThread(query);
}

int SearchStock::changeSql(VZStockSearchQuery& query, const CVZString16& typed) {
  if (typed.GetLength() == 0) return 0;
  // The index code "1A0001" is the one code with a letter; the service's check covers it.
  return VZBuildStockSearch(typed, VZStockSearchForm::kSearchPage, false, query);
}

void SearchStock::openDebugMenu() {
  if (!_debugMenu) _debugMenu = std::make_unique<DebugMenu>();
  _debugMenu->openMenuInView(this);
  _bfinish = true;
  searchStockResignFirstResponder();
  _isAddBtn = false;
}

void SearchStock::sqlQueryThread(std::shared_ptr<VZStockSearchQuery> query) {
  if (!query || query->m_strSql.GetLength() == 0) {
    _bfinish = true;
    return;
  }
  ++m_nQueriesStarted;
  QPointer<SearchStock> self(this);
  // The worker just carries self along and does not look at it. The component lives on the main
  // thread and may be destroyed there at any moment, so self is tested in the queued call, on that
  // same thread.
  auto work = [self, query] {
    auto result = std::make_shared<CSqlQueryData>();
    const int rows = QX_Sql_Public_Proxy::RunStockSearch(*query, *result, kVZSearchQueryCap);
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no event loop left to take the result.
    if (!app) return;
    // Back on the main thread; dropped there when the component went first.
    QMetaObject::invokeMethod(
        app,
        [self, rows, result] {
          if (self) self->installQueryResult(rows, std::make_unique<CSqlQueryData>(*result));
        },
        Qt::QueuedConnection);
  };
  std::shared_ptr<ExThread> worker =
      g_ThreadManager ? g_ThreadManager->getThread(VZThreadKind_SqlQuery) : nullptr;
  // Without a worker, or if it refuses the job, the query runs here and blocks the caller. Its
  // result still goes through the event loop, so installQueryResult runs after the caller has
  // returned in either case.
  if (!worker || !worker->Perform(work)) work();
}

void SearchStock::installQueryResult(int rows, std::unique_ptr<CSqlQueryData> result) {
  ++m_nQueriesInstalled;
  if (rows < 0) {
    // Without the query service nothing is installed; the list stays and the next key searches again.
    Fun_Vz_Trace_ToFile("stock search: the query service is missing, %s", "no result");
    _bfinish = true;
    return;
  }
  if (!_sqlQueryData) _sqlQueryData = std::make_unique<CSqlQueryData>();
  _sqlQueryData->RemoveAll();
  *_sqlQueryData = *result;
  // changeSearch raises this flag for the empty text, whose rows are the history; with no rows
  // there is no history to clear.
  if (rows == 0) _clearBtnShow = false;
  didFinishQueryByChangeSeachText();
}

void SearchStock::didFinishQueryByChangeSeachText() {
  if (!_sqlQueryData) return;
  const QString text = searchText();
  if (_sqlQueryData->GetRow() == 0 && text.isEmpty()) showNoResultTip(false);
  // The first result of an appearance is shown without comparing texts and opens no page.
  if (_fstLoad) {
    searchStockReloadData();
    _bfinish = true;
    _fstLoad = false;
    return;
  }
  // The field changed while the query ran, for example from "60" to "6005", and the calls to
  // changeSearch were turned away. This result is skipped and the present text searched; _bfinish
  // has to be set first, or changeSearch would return at its own guard.
  if (_yjStrCode != text) {
    _bfinish = true;
    changeSearch();
    return;
  }
  // A text of full length opens its first hit without a tap. The mere presence of _labelType,
  // whatever its text, prevents this, and so does coming from the self-selected list, where a hit
  // waits in the table.
  if (text.size() == kVZSearchAutoOpenLength && !checkChineseCharacterInStr(text) && !_labelType &&
      !isFromSelfList()) {
    if (_sqlQueryData->GetRow() > 0 && _sqlQueryData->GetCol() >= 3) {
      // Column 1 holds the code, as in the name, code, pinyin rows that setData builds.
      const QString code = StringOf(_sqlQueryData->GetCell(0, 1));
      if (_keyBoardType == 1) {
        openPage(kPagePriceWarning, {{QStringLiteral("stockCode"), code}});
      } else {
        gotoPageWithStockCode(code);
      }
      CVZString8 code8;
      code8 = code.toUtf8().constData();
      QX_Sql_Public_Proxy::SearchFrequencyAutoAdd(code8);
      writeUsageRecord(code, code);
    } else {
      // No row for a text of full length: the search button and the OK key are turned on, which
      // lets searchStockFromServer pass its guard and ask the cloud.
      showNoResultTip(true);
      _isSearchButtonEnabled = true;
      refreshSearchButtonState();
      if (_keyBoard && _keyBoard->_button_ok()) _keyBoard->_button_ok()->setEnabled(true);
    }
    _bfinish = true;
  }
  searchStockReloadData();
  _bfinish = true;
}

void SearchStock::writeUsageRecord(const QString& first, const QString& code) {
  CVZAppFrame* frame = VZGetAppFrame();
  CCollectUserBehavior* usage = frame ? frame->GetCollectUserBehavior() : nullptr;
  // Nothing is recorded while collecting is off or for a code that contains a point.
  if (!usage || usage->GetOnOff() != 1 || code.contains(QLatin1Char('.'))) return;
  usage->ClearObject();
  usage->SetActionTime();
  // Each segment goes in front of the path: the last one added leads.
  usage->AddSubActionObj(first.toUtf8().constData());
  usage->AddSubActionObj(code.toUtf8().constData());
  // Added last, so the path reads segment, code, first.
  usage->AddSubActionObj(kUsageSegment);
  usage->SetActionType(kUsageActionType);
  usage->AddUserBehavior();
  usage->ReSetData();
}

// ---- Cloud search

void SearchStock::searchStockFromServer() {
  // The flag is dropped before the request goes out, so a second tap on OK while the answer is
  // awaited sends nothing.
  if (!_isSearchButtonEnabled) return;
  _isSearchButtonEnabled = false;
  refreshSearchButtonState();
  if (_keyBoard && _keyBoard->_button_ok()) _keyBoard->_button_ok()->setEnabled(false);
  queryStockFromServer(searchText());
}

void SearchStock::queryStockFromServer(const QString& text) {
  if (text.isEmpty()) return;
  setParentViewWaitViewActivity(true);
  const int instance = getInstanceId();
  // The cloud search goes out under the turned self-stock page's id, whatever page searches.
  SendText(kPageSelfStockLandscape, instance, VZCloudSearchRequestText(instance, text), false);
}

void SearchStock::setData(CVZStuffBaseStruct* answer) {
  // Comes before any test of the answer, so that a null answer or one of an unexpected kind also
  // ends the waiting display begun in queryStockFromServer.
  setParentViewWaitViewActivity(false);
  if (!answer) return;
  if (answer->IsTextData()) {
    processTextData(StringOf(static_cast<CVZStuffTextStruct*>(answer)->GetStrText()));
    return;
  }
  if (!answer->IsTableData()) return;
  auto* table = static_cast<CVZStuffTableStruct*>(answer);
  _sqlQueryData = std::make_unique<CSqlQueryData>();
  auto* columns = table->GetBodyText();
  CVZArrayPtr<CVZString16>* names = columns ? columns->FindObj(kDataIdName) : nullptr;
  CVZArrayPtr<CVZString16>* codes = columns ? columns->FindObj(kDataIdSearchCode) : nullptr;
  if (!names || !codes) return;
  // Rows whose code has no code's form ("-inf", empty) are no results: they never open a page or enter a
  // request.
  QStringList rowNames;
  QStringList rowCodes;
  // Names and codes come as two separate columns that may differ in length; 5 names with 4 codes
  // give 4 rows.
  for (int i = 0; i < qMin(names->GetSize(), codes->GetSize()); ++i) {
    const QString code = StringOf(codes->GetAt(i));
    if (!VZIsStockCodeForm(std::u16string_view(reinterpret_cast<const char16_t*>(code.utf16()),
                                               static_cast<size_t>(code.size())))) {
      Fun_Vz_Trace_ToFile("cloud search: row %d holds no code, dropped", i);
      continue;
    }
    // Both lists grow together, so an index means the same row in each even after rows were
    // dropped: of three rows with "-inf" as the second code, two remain, at 0 and 1.
    rowNames << StringOf(names->GetAt(i));
    rowCodes << code;
  }
  // Counts the rows kept, not those received, so one valid code among dropped ones opens its page
  // at once. Where stocks are to be added, a single row stays in the list instead.
  if (rowCodes.size() == 1 && !isAddOnly() && !isFromSelfList()) {
    const QString code = rowCodes.front();
    if (_keyBoardType == 1) {
      openPage(kPagePriceWarning, {{QStringLiteral("stockCode"), code}});
    } else {
      gotoPageWithStockCode(code);
    }
    return;
  }
  _sqlQueryData->AddFieldName(QStringLiteral("name"));
  _sqlQueryData->AddFieldName(QStringLiteral("code"));
  _sqlQueryData->AddFieldName(QStringLiteral("pinyin"));
  for (qsizetype i = 0; i < rowCodes.size(); ++i) {
    // Just names and codes are read from the answer; the blank fills the third column so that the
    // rows have the three fields declared above.
    _sqlQueryData->AddQueryDataOne(QStringList{rowNames[i], rowCodes[i], QStringLiteral(" ")});
  }
  searchStockReloadData();
}

void SearchStock::onAnswerTimeOut() {
  // The search button stays off while a cloud search waits; a lost answer must not keep it so.
  _isSearchButtonEnabled = true;
  refreshSearchButtonState();
  if (_keyBoard && _keyBoard->_button_ok()) _keyBoard->_button_ok()->setEnabled(true);
  CompView::onAnswerTimeOut();
}

void SearchStock::processTextData(const QString& text) {
  // A text answer is a message in place of rows, so it is shown in the tip, which hides the table.
  if (_tipLabel) _tipLabel->setText(text);
  showNoResultTip(true);
}

void SearchStock::showNoResultTip(bool show) {
  // Table and tip take turns: rows loaded while the tip shows stay hidden until this is called
  // with false.
  if (_tableView) VZSetHidden(_tableView, show);
  if (_tipLabel) VZSetHidden(_tipLabel, !show);
  if (_tipImage) VZSetHidden(_tipImage, !show);
}

/*
 * Keeps three web views in fixed slots and lets a row number move through the list of seqs: a
 * swipe changes which slot is central, and only one view gets a new address. onFinishInflate puts
 * the first view in a holder, willAppear adds the two others and the pager, and didAppear reads
 * the page data and stored settings before it loads, so they must run in that order. Load
 * callbacks then put overlays on the holder of the view concerned. _allFontSize records the size
 * each page was loaded with, so a later size change can be worked out as a percentage without
 * reloading.
 */
#include "pages/news/news_web_view.h"

#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>

#include "app/app_customisation.h"
#include "app/app_frame.h"
#include "app/app_globals.h"
#include "app/local_url_config.h"
#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "app/web_wiring.h"
#include "config/page_ids.h"
#include "kit/app_paths.h"
#include "kit/bridges.h"
#include "kit/vz_trace.h"
#include "pages/news/in_page_command.h"
#include "pages/news/news_web_rules.h"
#include "pages/news/ui_view_ex.h"
#include "pages/web/process_web_protocol.h"
#include "platform/ui/button.h"
#include "platform/ui/drag_catcher.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_item.h"
#include "services/url_cache.h"
#include "ui/look.h"
#include "ui/tooles.h"

namespace {

constexpr char kWebViewAboutBlank[] = "about:blank";
constexpr char kTelPrefix[] = "tel://";
constexpr char kClientScheme[] = "client";
constexpr char kClientPage[] = "client.html";
constexpr char kFailedPicture[] = "webload_failed.jpg";
constexpr char kLoadingPicture[] = "loading_image.jpg";
constexpr char kOverlayFont[] = "Helvetica";
// The panel's check marks: sizes 14, 16 and 18, summary and full text.
constexpr double kMarkWidth = 13, kMarkHeight = 11;
constexpr double kFontMarkY = 63, kReadMarkY = 150;
constexpr double kSmallMarkX = 122, kNormalMarkX = 204, kBigMarkX = 282;
constexpr double kSummaryMarkX = 122, kFullTextMarkX = 238;
constexpr int kSmallTag = 1, kBigTag = 3;
constexpr int kSmallSize = 14, kBigSize = 18;
// Neighbour views before the pager lays them out.
const QRectF kNeighbourFrame(0, 0, 320, 372);
const QColor kPanelTitleColour(40, 40, 40);
// The picture of an overlay sits this much above the middle; its label this much below the picture.
constexpr double kPictureLift = 50, kLabelGap = 15;

// The number of a "tel://" link. URL parsing reads a number standing where a host goes as an IPv4 address
// ("tel://95555" as 0.1.117.3); such a host is turned back into its number.
QString TelNumberOf(const QUrl& url, const QString& text) {
  // The dotted form is undone only for a bare tel host without a path. Anything else is cut from
  // the original text.
  const QString host = url.host();
  static const QRegularExpression dotted(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)\\.(\\d+)$"));
  const QRegularExpressionMatch m = dotted.match(host);
  if (url.scheme() == QLatin1String("tel") && m.hasMatch() && url.path().isEmpty()) {
    quint64 number = 0;
    for (int i = 1; i <= 4; ++i) number = (number << 8) | m.captured(i).toUInt();
    return QString::number(number);
  }
  return QUrl::fromPercentEncoding(text.mid(text.indexOf(QLatin1String(kTelPrefix)) + 6).toUtf8());
}

// Takes the version from the frame's record and falls back to the application's own when there is
// no frame, no record or an empty version. The result becomes part of each article address built
// from the template.
QString AppVersion() {
  if (CVZAppFrame* frame = VZGetAppFrame()) {
    if (DINGZHIINFOR* record = frame->GetDingzhiInfor(); record && !record->m_strAppVersion.IsEmpty())
      return CopyVZStringToNsString(&record->m_strAppVersion);
  }
  return QCoreApplication::applicationVersion();
}

}  // namespace

NewsWebView::NewsWebView(QWidget* parent) : CompView(parent) {}

NewsWebView::NewsWebView(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

// The web views and the pager are child widgets, deleted by the base class only after this body.
// Clearing their delegates here keeps them from calling into a reader that is already partly
// destroyed.
NewsWebView::~NewsWebView() {
  stopLoading();
  setDelegates(nullptr);
  if (_roundScrollView) _roundScrollView->setRoundScrollDelegate(nullptr);
}

// Fills only fields that are still empty, so a repeated call neither replaces a view nor connects
// a button a second time.
void NewsWebView::awakeFromNib(const VZNib& nib) {
  if (!_pWebView) _pWebView = qobject_cast<CustomWebView*>(nib.Find(QStringLiteral("_pWebView")));
  if (!_settingView) _settingView = nib.Find<UIViewEx>(QStringLiteral("_settingView"));
  const std::pair<QPointer<VZButton>*, const char*> buttons[] = {{&_smallFontBtn, "_smallFontBtn"},
                                                                 {&_normalFontBtn, "_normalFontBtn"},
                                                                 {&_bigFontBtn, "_bigFontBtn"},
                                                                 {&_summaryBtn, "_summaryBtn"},
                                                                 {&_fullTextBtn, "_fullTextBtn"}};
  for (const auto& [field, name] : buttons) {
    if (*field) continue;
    *field = nib.Find<VZButton>(QLatin1String(name));
    if (!*field) continue;
    VZButton* button = *field;
    button->setTitleColor(kPanelTitleColour, VZControlState::Normal);
    button->setTitleColor(kPanelTitleColour, VZControlState::Highlighted);
    // Tells the two groups apart by the address of the field. The tags mean different things: a
    // read type (4 or 5) for one group, a place in the row of sizes for the other.
    const bool readTypeButton = field == &_summaryBtn || field == &_fullTextBtn;
    connect(button, &VZButton::clicked, this, [this, button, readTypeButton] {
      if (readTypeButton)
        pressChangeReadTypeBtn(button->tag());
      else
        pressFontChangeBtn(button->tag());
    });
  }
}

QString NewsWebView::documentFolder() const {
  return QString::fromStdString(g_strDocumentPath);
}

// Returns a view without a parent; the caller must put it into a holder, or nothing owns it.
CustomWebView* NewsWebView::makeWebView() {
  auto* view = new CustomWebView();
  view->SetBackgroundColor(Qt::white);
  view->setCustomWebDelegate(this);
  view->setCanChangeNavItemAndTitle(false);
  return view;
}

// Relies on the web view being a direct child of its holder. Putting another widget between them
// would make this return null, and the overlays would no longer appear.
VZView* NewsWebView::holderOf(CustomWebView* view) const {
  return view ? qobject_cast<VZView*>(view->parentWidget()) : nullptr;
}

// A holder's place in m_holders equals its view's place in _roundScrollViewArray, so the result
// can index both. A holder not in the list gives -1.
int NewsWebView::slotOf(VZView* holder) const {
  for (size_t i = 0; i < m_holders.size(); ++i) {
    if (m_holders[i] == holder) return static_cast<int>(i);
  }
  return -1;
}

void NewsWebView::onFinishInflate() {
  _anchor = 1;
  if (_pWebView) {
    _pWebView->SetBackgroundColor(Qt::white);
    _pWebView->setCustomWebDelegate(this);
    _pWebView->setCanChangeNavItemAndTitle(false);
    // The web view moves into a holder in its place, which the pager places and the overlays cover.
    auto* holder = new VZView(this);
    // The frame has to be read before the web view is reparented and moved to (0, 0), because the
    // holder takes over its old place.
    holder->setFrame(VZFrame(_pWebView));
    holder->setAutoresizingMask(VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleHeight);
    _pWebView->setParent(holder);
    _pWebView->setGeometry(QRect(QPoint(0, 0), holder->size()));
    _pWebView->setProperty(kVZAutoresizingProperty,
                           VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleHeight);
    // Qt hides a widget when its parent changes, so the view must be shown again.
    _pWebView->show();
    holder->show();
    m_holders = {holder};
  }
  _CachedWebAry.clear();
  if (_settingView) {
    VZSetHidden(_settingView, true);
    _settingView->raise();
    const VZImage mark = UIImagePlus::imageNamed(QLatin1String(kCheckMarkPicture));
    _articleSelectFlag = new VZImageView(mark, _settingView);
    // Both marks start at default places; refreshFontAndArticleBtn moves them to the stored
    // choices before the panel opens.
    _articleSelectFlag->setFrame(QRectF(kSummaryMarkX, kReadMarkY, kMarkWidth, kMarkHeight));
    _fontSelectedFlag = new VZImageView(mark, _settingView);
    _fontSelectedFlag->setFrame(QRectF(kNormalMarkX, kFontMarkY, kMarkWidth, kMarkHeight));
  }
  // Runs before didAppear reads the two settings, so a first start finds files with the default
  // values.
  VZEnsureReaderFiles(documentFolder());
}

void NewsWebView::resizeEvent(QResizeEvent* event) {
  CompView::resizeEvent(event);
  // The page grows when the tab bar goes; the pager follows.
  if (_roundScrollView && !_roundScrollView->isHidden()) _roundScrollView->layout(bounds());
}

void NewsWebView::setDelegates(CustomWebDelegate* delegate) {
  for (CustomWebView* view : {_pWebView.data(), _nextWebView.data(), _preWebView.data()}) {
    if (view) view->setCustomWebDelegate(delegate);
  }
}

// willDisappear took the delegates away, so each appearance sets them again before anything loads.
// A single article gets no neighbours and no pager.
void NewsWebView::willAppear() {
  CompView::willAppear();
  setDelegates(this);
  if (_pageData) _pageData->remove(QStringLiteral("EntranceType"));
  if (_settingView) VZSetHidden(_settingView, true);
  if (!isSingle()) initPreLoadCompoment();
}

// Runs on each appearance but creates the two neighbour views, their holders and the pager only
// once; later calls just lay the pager out again and refocus it.
void NewsWebView::initPreLoadCompoment() {
  if (!_pWebView || m_holders.empty()) return;
  if (!_nextWebView || !_preWebView) {
    // The next view is made before the previous one, which gives slots 0 middle, 1 next, 2
    // previous. The modulo arithmetic in this class depends on that order, here and in
    // _roundScrollViewArray.
    for (QPointer<CustomWebView>* field : {&_nextWebView, &_preWebView}) {
      if (*field) continue;
      auto* holder = new VZView(this);
      holder->setFrame(kNeighbourFrame);
      CustomWebView* view = makeWebView();
      view->setParent(holder);
      view->setGeometry(kNeighbourFrame.toRect());
      view->setProperty(kVZAutoresizingProperty, VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleHeight);
      view->show();
      *field = view;
      m_holders.push_back(holder);
    }
  }
  _roundScrollViewArray = {_pWebView, _nextWebView, _preWebView};
  // The pager receives the holders in its constructor, so all three must exist by now.
  if (!_roundScrollView) {
    _roundScrollView = new RoundScroller(m_holders, this);
    // Sideways drags that begin on a page belong to the pager.
    new VZPagingDragCatcher(_roundScrollView);
  }
  _roundScrollView->setRoundScrollDelegate(this);
  _roundScrollView->setPageControlHidden(true);
  _roundScrollView->layout(bounds());
  // Goes back to slot 0, the holder of _pWebView. The selected row is kept, and didAppear reloads
  // the views around it.
  _roundScrollView->setFocus(0);
  VZAddSubview(this, _roundScrollView);
  _roundScrollView->show();
  // The pager was added after the panel and would otherwise cover it.
  if (_settingView) _settingView->raise();
}

// Falls back to _pWebView while there is no pager or the array is incomplete, so callers can use
// it on a single article too. The neighbour getters return null in those cases.
CustomWebView* NewsWebView::middleWebView() const {
  if (isSingle() || !_roundScrollView || _roundScrollViewArray.size() != 3) return _pWebView;
  return _roundScrollViewArray[static_cast<size_t>(_roundScrollView->curCenterIndex() % 3)];
}

CustomWebView* NewsWebView::nextWebView() const {
  if (isSingle() || !_roundScrollView || _roundScrollViewArray.size() != 3) return nullptr;
  return _roundScrollViewArray[static_cast<size_t>((_roundScrollView->curCenterIndex() + 1) % 3)];
}

CustomWebView* NewsWebView::previousWebView() const {
  if (isSingle() || !_roundScrollView || _roundScrollViewArray.size() != 3) return nullptr;
  // Adding 2 modulo 3 steps back by one without a negative index: centre 0 gives slot 2, centre 1
  // gives slot 0.
  return _roundScrollViewArray[static_cast<size_t>((_roundScrollView->curCenterIndex() + 2) % 3)];
}

void NewsWebView::didAppear() {
  CompView::didAppear();
  QX_UI_Public_Proxy::HideTabBar(1, 1);
  if (_pageData) {
    if (_pageData->contains(QStringLiteral("urlAry")))
      _urlAry = _pageData->value(QStringLiteral("urlAry")).toStringList();
    if (_pageData->contains(QStringLiteral("seqAry")))
      _seqArray = _pageData->value(QStringLiteral("seqAry")).toStringList();
    if (_pageData->contains(QStringLiteral("selectedRow"))) {
      _nSelectRow = _pageData->value(QStringLiteral("selectedRow")).toInt();
      // Taken out once read, so that coming back to this page keeps the row reached by swiping
      // instead of jumping to the one first opened.
      _pageData->remove(QStringLiteral("selectedRow"));
    }
    const QString title = _pageData->value(QStringLiteral("title")).toString();
    if (!title.isEmpty()) QX_UI_Public_Proxy::SetCurTitle(title, QString());
  }
  // Size and read type are both part of the article address, so they must be read before
  // requestWeb and the preloads.
  getFontSize();
  getReadType();
  if (_pageId == kPageNoticeReader || isSingle())
    QX_UI_Public_Proxy::SetCurNaviRightBtn(nullptr);
  else
    initUIBarButtonItemViewAndShow();
  // Without a list there is nothing to swipe to.
  if (_roundScrollView) _roundScrollView->setScrollEnabled(!_seqArray.isEmpty());
  requestWeb();
  if (!isSingle()) {
    preLoadWebView(nextWebView(), getPreLoadUrl(_nSelectRow + 1));
    preLoadWebView(previousWebView(), getPreLoadUrl(_nSelectRow - 1));
  }
}

void NewsWebView::willDisappear() {
  CompView::willDisappear();
  // The delegates go first, so that loading the blank page below does not reach this reader's
  // callbacks and put up an overlay.
  setDelegates(nullptr);
  QX_UI_Public_Proxy::SetPublicValue(QLatin1String(kRequestNewsDataKey), QStringLiteral("NO"));
  clearHistoryContent();
  setParentViewWaitViewActivity(false);
}

void NewsWebView::didDisappear() {
  CompView::didDisappear();
  QX_UI_Public_Proxy::HideTabBar(0, 0);
}

// Despite its name, offset is a row and not a distance from the current one. It may lie one step
// outside the list: with 5 rows, 5 gives row 0 and -1 gives row 4. An empty result means there is
// no usable address, and the loaders then skip the load.
QString NewsWebView::getPreLoadUrl(int offset) const {
  const int row = VZReaderRow(static_cast<int>(_seqArray.size()), offset);
  if (row < 0) return _pageData ? _pageData->value(QStringLiteral("lastLinkUrl")).toString() : QString();
  const std::optional<QString> pattern =
      LocalURLConfig::sharedInstance()->getLocalURLStringByKey(QLatin1String(kVZZixunDetailKey));
  if (!pattern) return {};
  return VZZixunDetailUrl(*pattern, _seqArray[row], _readType, _nFont, AppVersion()).value_or(QString());
}

// Does more than read: it marks the selected row as read and stores the address in _lastLinkUrl.
// An empty result leaves the stored address unchanged. Unlike getPreLoadUrl it does not wrap, so
// row -1, with nothing selected, takes the address from the page data.
QString NewsWebView::getLastLinkUrl() {
  QString url;
  if (_nSelectRow >= 0 && _nSelectRow < _seqArray.size()) {
    url = getPreLoadUrl(_nSelectRow);
    setNewsHadRead(_nSelectRow);
  } else if (_pageData) {
    url = _pageData->value(QStringLiteral("lastLinkUrl")).toString();
  }
  if (!url.isEmpty()) _lastLinkUrl = url;
  return url;
}

void NewsWebView::setNewsHadRead(int row) {
  if (row < 0 || row >= _seqArray.size()) return;
  // A seq that is not a number converts to 0 and is ignored.
  const int seq = _seqArray[row].toInt();
  if (seq > 0 && !QX_Middle_Public_Proxy::GetNewsHadRead(seq)) QX_Middle_Public_Proxy::SetNewsHadRead(seq);
}

void NewsWebView::requestWeb() {
  CustomWebView* view = middleWebView();
  if (!view) return;
  if (view->IsLoading()) view->StopLoading();
  getLastLinkUrl();
  const QUrl url(_lastLinkUrl);
  if (_lastLinkUrl.isEmpty() || !url.isValid()) return;
  // Must be set before the request, because webViewExDidStartLoad uses it to decide on the loading
  // overlay.
  _fstLoad = true;
  // The server builds the page for the current size already; a zoom left over from rescale would
  // enlarge or shrink it a second time.
  view->setZoomFactor(1.0);
  view->loadRequest(url);
}

// A running load is stopped even if the new address turns out to be unusable; the view then gets
// no new request. _fstLoad stays untouched, so this call does not ask for the loading overlay.
void NewsWebView::preLoadWebView(CustomWebView* view, const QString& text) {
  if (!view) return;
  if (view->IsLoading()) view->StopLoading();
  const QUrl url(text);
  if (text.isEmpty() || !url.isValid()) return;
  view->setZoomFactor(1.0);
  view->loadRequest(url);
}

void NewsWebView::stopLoading() {
  for (CustomWebView* view : {_pWebView.data(), _nextWebView.data(), _preWebView.data()}) {
    if (view && view->IsLoading()) view->StopLoading();
  }
}

void NewsWebView::clearHistoryContent() {
  if (_pWebView) _pWebView->LoadUrl(QUrl(QLatin1String(kWebViewAboutBlank)));
}

void NewsWebView::focusChangedFrom(VZView* from, VZView* to) {
  const int n = static_cast<int>(_seqArray.size());
  // The slots form a ring, so the difference alone gives the direction. Forward is 0 to 1 or 1 to
  // 2 (1) and 2 to 0 (-2); back is 1 to 0 or 2 to 1 (-1) and 0 to 2 (2).
  const int d = slotOf(to) - slotOf(from);
  const bool forward = d == 1 || d == -2;
  const bool back = d == -1 || d == 2;
  if (n > 0 && (forward || back)) {
    // The row has to move first, since the address of the new far neighbour is counted from it.
    _nSelectRow = VZReaderRow(n, _nSelectRow + (forward ? 1 : -1));
    setNewsHadRead(_nSelectRow);
    const int middle = slotOf(to);
    // One view is reloaded per swipe. Going forward from slot 0 to 1, slot 2 held the article
    // before the old one and now gets the one after the new; slot 0 keeps its page and becomes the
    // previous view.
    if (forward) {
      preLoadWebView(_roundScrollViewArray[static_cast<size_t>((middle + 1) % 3)],
                     getPreLoadUrl(_nSelectRow + 1));
    } else {
      preLoadWebView(_roundScrollViewArray[static_cast<size_t>((middle + 2) % 3)],
                     getPreLoadUrl(_nSelectRow - 1));
    }
    // Keeps the packed sizes in step with the new roles of the views. With 16, 16, 16 loaded and
    // 18 chosen since, a forward swipe leaves 16, 16, 18 for previous, middle and next.
    _allFontSize = VZFontSizesAfterStep(_allFontSize, forward, _nFont);
    sendVisitPing(_nSelectRow);
    if (CustomWebView* shown = middleWebView(); shown && shown->IsLoading())
      setParentViewWaitViewActivity(true);
  }
  if (_roundScrollView && to) _roundScrollView->setFocusWithView(to);
}

void NewsWebView::sendVisitPing(int row) {
  const int n = static_cast<int>(_seqArray.size());
  if (n == 0) return;
  const QString server = VZStatisticsServer();
  if (server.isEmpty()) return;
  // The row wraps like the addresses do, and the seq is percent-encoded below so that its
  // characters cannot break up the query.
  const QString seq = _seqArray[VZReaderRow(n, row)];
  QX_Middle_Public_Proxy::StatisticsOfVisits(QUrl(server + QLatin1String(kVisitStatisticsQuery) +
                                                  QString::fromLatin1(QUrl::toPercentEncoding(seq))));
}

// ---- text size and read type

void NewsWebView::getFontSize() {
  if (_pageId == kPageNoticeReader) {
    _nFont = kNoticeFontSize;
  } else {
    const std::optional<int> stored = VZReadReaderFontSize(documentFolder());
    // An unreadable file leaves both the size and the packed load sizes as they were.
    if (!stored) return;
    _nFont = *stored;
  }
  // didAppear loads the views with this size right afterwards, so one value fits all three: 16
  // packs to 0x101010.
  _allFontSize = VZPackFontSizes(_nFont);
}

void NewsWebView::saveFontSize() {
  if (!VZSaveReaderFontSize(documentFolder(), _nFont))
    Fun_Vz_Trace_ToFile("article reader: text size not saved");
}

void NewsWebView::getReadType() {
  _readType = VZReadReaderReadType(documentFolder());
}

void NewsWebView::saveReadType(int readType) {
  if (!VZSaveReaderReadType(documentFolder(), readType))
    Fun_Vz_Trace_ToFile("article reader: read type not saved");
}

// loadSize is the size the page was requested with, not the one it shows now, so repeated changes
// do not add up. A page loaded at 12 and shown at 18 gets 150 percent, a zoom factor of 1.5.
void NewsWebView::rescale(CustomWebView* view, int loadSize) {
  if (!view) return;
  const int percent = VZTextSizePercent(_nFont, loadSize);
  const QString script = VZTextSizeAdjustScript(percent);
  m_rescaleScripts << script;
  view->RunScript(script);
  // The desktop engine has no text-size adjustment; the page's zoom stands in for it.
  view->setZoomFactor(percent / 100.0);
}

void NewsWebView::pressFontChangeBtn(int tag) {
  // Tag 1 gives 14 and tag 3 gives 18; any other tag gives 16.
  _nFont = tag == kSmallTag ? kSmallSize : tag == kBigTag ? kBigSize : kVZDefaultFontSize;
  refreshFontAndArticleBtn();
  saveFontSize();
  m_rescaleScripts.clear();
  // _allFontSize is read but not changed here: the pages are only rescaled, so the sizes they were
  // loaded with still hold. The shifts pick the byte of each view's role.
  rescale(middleWebView(), VZPackedSize(_allFontSize, 8));
  rescale(nextWebView(), VZPackedSize(_allFontSize, 0));
  rescale(previousWebView(), VZPackedSize(_allFontSize, 16));
  if (_settingView) VZSetHidden(_settingView, true);
}

void NewsWebView::pressChangeReadTypeBtn(int tag) {
  if (tag == kVZReadTypeSummary) {
    saveReadType(kVZReadTypeSummary);
    _readType = kVZReadTypeSummary;
  } else if (tag == kVZReadTypeFullText) {
    saveReadType(kVZReadTypeFullText);
    _readType = kVZReadTypeFullText;
  }
  if (_settingView) VZSetHidden(_settingView, true);
  refreshFontAndArticleBtn();
  // The read type is part of the address, so the pages must be fetched again. An unknown tag
  // changes no setting but still reloads.
  preLoadWebView(middleWebView(), getPreLoadUrl(_nSelectRow));
  if (!isSingle()) {
    preLoadWebView(nextWebView(), getPreLoadUrl(_nSelectRow + 1));
    preLoadWebView(previousWebView(), getPreLoadUrl(_nSelectRow - 1));
  }
  // The reload used the current size for each view, so the older load sizes no longer apply.
  // Keeping them would make the next rescale start from a wrong base.
  _allFontSize = VZPackFontSizes(_nFont);
}

void NewsWebView::refreshFontAndArticleBtn() {
  auto enable = [](VZButton* button, bool on) {
    if (button) button->setEnabled(on);
  };
  // Stays -1 for a size without a button, such as 12 or 21 from the settings file; the mark and
  // the buttons then keep their state.
  double markX = -1;
  if (_nFont == kSmallSize) {
    enable(_smallFontBtn, false), enable(_normalFontBtn, true), enable(_bigFontBtn, true);
    markX = kSmallMarkX;
  } else if (_nFont == kVZDefaultFontSize) {
    enable(_smallFontBtn, true), enable(_normalFontBtn, true), enable(_bigFontBtn, true);
    markX = kNormalMarkX;
  } else if (_nFont == kBigSize) {
    enable(_smallFontBtn, true), enable(_normalFontBtn, true), enable(_bigFontBtn, false);
    markX = kBigMarkX;
  }
  if (_fontSelectedFlag && markX >= 0)
    _fontSelectedFlag->setFrame(QRectF(markX, kFontMarkY, kMarkWidth, kMarkHeight));
  if (!_articleSelectFlag) return;
  // The notice reader offers no choice of read type, so its mark is hidden instead of placed.
  if (_pageId == kPageNoticeReader) {
    VZSetHidden(_articleSelectFlag, true);
    return;
  }
  VZSetHidden(_articleSelectFlag, false);
  _articleSelectFlag->setFrame(QRectF(_readType == kVZReadTypeSummary ? kSummaryMarkX : kFullTextMarkX,
                                      kReadMarkY, kMarkWidth, kMarkHeight));
}

void NewsWebView::initUIBarButtonItemViewAndShow() {
  // Created and connected once, then reused on later appearances; connecting again would make one
  // press toggle the panel twice.
  if (!_rightBarItem) {
    _rightBarItem = new VZBarButtonItem(QString::fromUtf8(kSettingsTitle), this);
    connect(_rightBarItem, &VZBarButtonItem::triggered, this, &NewsWebView::pressSettingBtn);
  }
  QX_UI_Public_Proxy::SetCurNaviRightBtn(_rightBarItem);
}

void NewsWebView::pressSettingBtn() {
  if (!_settingView) return;
  // Brings marks and buttons up to date before the panel can become visible.
  refreshFontAndArticleBtn();
  VZSetHidden(_settingView, !VZIsHidden(_settingView));
  if (!VZIsHidden(_settingView)) _settingView->raise();
}

// ---- link decisions

void NewsWebView::parseLinkWithURL(const QString& url) {
  const VZInPageCommand command = VZParseInPageCommand(url);
  // Both fields are overwritten for each link checked, so they describe the latest request from
  // whichever view asked.
  _callAd = command.callAd;
  _linkUrl = command.linkUrl;
}

std::optional<bool> NewsWebView::shouldStartLoadWithRequest(CustomWebView* view, const QUrl& url, int type) {
  if (!view) return false;
  const QString text = url.toString(QUrl::FullyEncoded);
  parseLinkWithURL(text);
  const bool tapped = type == kVZNavigationLinkClicked;
  // The in-page command gives the first answer; the branches below can only turn it into a
  // refusal.
  bool load = VZRunInPageCommand(view, VZInPageCommand{_callAd, _linkUrl}, tapped, _anchor);
  if (url.scheme() == QLatin1String(kClientScheme)) {
    // Page jumps follow a tapped link only; no page-jump address is ever loaded.
    if (tapped && text.contains(QLatin1String(kClientPage)))
      ProcessWebProtocol::sharedTool().ProcessProtocol(text);
    load = false;
  } else if (tapped && text.contains(QLatin1String(kTelPrefix))) {
    showDailTip(TelNumberOf(url, text));
    load = false;
  }
  if (load) {
    // Notes that the page can come from the cache before its load starts, so webViewExDidStartLoad
    // can leave out the loading overlay. The entry is dropped when the load finishes or fails.
    VZURLRequest request;
    request.url = url;
    if (QX_UI_Public_Proxy::checkCacheValidForRequest(request) && !_CachedWebAry.contains(view))
      _CachedWebAry << view;
  }
  return load;
}

void NewsWebView::showDailTip(const QString& number) {
  // The prompt reports only a button index, so the number is kept here for clickedButtonAtIndex.
  _dailNumber = number;
  // The window layer keeps the shown alert and frees it after its dismissal.
  auto* alert =
      new VZAlertView(QString(), number, this, QString::fromUtf8(kCallCancel), {QString::fromUtf8(kCallOk)});
  alert->show();
}

void NewsWebView::clickedButtonAtIndex(VZAlertView*, int buttonIndex) {
  if (buttonIndex == 1 && !_dailNumber.isEmpty()) tooles::OpenUrl(QLatin1String(kTelPrefix) + _dailNumber);
}

// ---- load feedback

void NewsWebView::webViewExDidStartLoad(CustomWebView* view) {
  removeErrorAndLoadingView(view);
  // Only the first start in the middle view after requestWeb uses up the flag; a neighbour that
  // starts earlier leaves it set.
  if (_fstLoad && isMiddle(view)) {
    _fstLoad = false;
    if (!_CachedWebAry.contains(view)) addLoadingView(view);
  }
  view->RunScript(QStringLiteral("window.qhl_42kvmp_call=4"));
}

void NewsWebView::webViewExDidFinishLoad(CustomWebView* view) {
  // A neighbour that finishes preloading is not counted as a visit; focusChangedFrom sends its
  // ping once the user swipes to it.
  if (isMiddle(view) && !isSingle()) sendVisitPing(_nSelectRow);
  _CachedWebAry.removeAll(view);
  removeErrorAndLoadingView(view);
  // Ends the wait display that focusChangedFrom turns on when a swipe reaches a page still
  // loading.
  setParentViewWaitViewActivity(false);
  if (view->isFirstPage())
    view->recoveryTitle();
  else
    view->updateCurNaviBack();
}

void NewsWebView::webViewExdidFailLoadWithError(CustomWebView* view) {
  _CachedWebAry.removeAll(view);
  removeErrorAndLoadingView(view);
  // The error goes on the failing view's own holder, even if that is a neighbour out of sight, so
  // it is there when the user swipes to it. The next load start removes it.
  addErrorView(view);
}

QWidget* NewsWebView::overlayOf(CustomWebView* view) const {
  VZView* holder = holderOf(view);
  if (!holder) return nullptr;
  for (QWidget* child : VZSubviews(holder)) {
    if (VZTag(child) == kOverlayTag) return child;
  }
  return nullptr;
}

void NewsWebView::removeErrorAndLoadingView(CustomWebView* view) {
  VZView* holder = holderOf(view);
  if (!holder) return;
  for (QWidget* child : VZSubviews(holder)) {
    if (VZTag(child) != kOverlayTag) continue;
    // Off the holder at once (a new overlay may follow in this turn), freed on a later turn.
    child->hide();
    child->setParent(nullptr);
    child->deleteLater();
  }
}

void NewsWebView::addLoadingView(CustomWebView* view) {
  addOverlay(view, kLoadingPicture, kLoadingText, false);
}

void NewsWebView::addErrorView(CustomWebView* view) {
  addOverlay(view, kFailedPicture, kFailedText, true);
}

// The overlay is a sibling of the web view inside the holder, so it moves with its page in the
// pager. Both callers' paths remove the old overlay first, which keeps it to one per holder.
void NewsWebView::addOverlay(CustomWebView* view, const char* picture, const char* text, bool failed) {
  VZView* holder = holderOf(view);
  if (!holder) return;
  auto* overlay = new VZView(holder);
  overlay->setTag(kOverlayTag);
  overlay->setBackgroundColor(Qt::white);
  overlay->setFrame(VZFrame(view));
  overlay->setAutoresizingMask(VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleHeight);
  const QSizeF size = overlay->frame().size();
  auto* image = new VZImageView(UIImagePlus::stretchableImageNamed(QLatin1String(picture)), overlay);
  const QSizeF imageSize = image->image().size();
  // On a 320 by 372 overlay, a picture of 100 by 60 lies at x = 110 and y = 156 - 50 = 106; the
  // label below it then starts at 106 + 60 + 15 = 181.
  const QRectF imageFrame((size.width() - imageSize.width()) / 2,
                          (size.height() - imageSize.height()) / 2 - kPictureLift, imageSize.width(),
                          imageSize.height());
  image->setFrame(imageFrame);
  auto* label = new QLabel(QString::fromUtf8(text), overlay);
  QFont font{QString::fromLatin1(kOverlayFont)};
  font.setPixelSize(failed ? kVZBodyFontSize : kVZDetailFontSize);
  label->setFont(font);
  label->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
  const double labelY = imageFrame.bottom() + kLabelGap;
  if (failed) {
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setGeometry(QRectF(imageFrame.x() + 35, labelY, 120, 16).toRect());
  } else {
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(QRectF(0, labelY, 320, 30).toRect());
  }
  overlay->show();
  overlay->raise();
}

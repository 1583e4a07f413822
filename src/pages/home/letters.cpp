#include "pages/home/letters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QResizeEvent>
#include <QUrl>

#include "app/ui_public_proxy.h"
#include "config/config_manager.h"
#include "config/id_convertor.h"
#include "config/page_ids.h"
#include "kit/bridges.h"
#include "kit/vz_trace.h"
#include "pages/web/web_view_ex.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/table_view_cell.h"
#include "services/url_cache.h"
#include "ui/frame_work.h"
#include "ui/look.h"
#include "ui/page_view.h"
#include "ui/tooles.h"

namespace {

constexpr char kAccountTail[] = "account=";
constexpr char kDataKey[] = "dataDic";
constexpr char kReadKey[] = "bRead";
constexpr char kCellId[] = "Cell";
constexpr int kTitleTag = 102;
constexpr int kTimeTag = 103;
constexpr char kTelMarker[] = "tel://";
constexpr char kDiagnosisMarker[] = "diagnosestock";
constexpr char kPriceParam[] = "newPrice";
constexpr char kChangeParam[] = "newChange";
constexpr char kDetailTitle[] = "消息详情";

const QColor kUnreadTitle(kVZTitleText);
const QColor kReadText(kVZReadText);

QString Encoded(const QString& value) {
  return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// A JSON member that is a text or a number, as an integer; nothing for any other type.
std::optional<int> IntegerOf(const QJsonValue& value) {
  if (value.isDouble()) return value.toInt();
  if (value.isString()) return value.toString().trimmed().toInt();
  return std::nullopt;
}

PageView* PageOf(QWidget* view) {
  return view ? qobject_cast<PageView*>(view->parentWidget()) : nullptr;
}

// The page's own bar: its title item, and the shown bar when the page is the current one.
void SetLeftItem(QWidget* view, VZBarButtonItem* item) {
  PageView* page = PageOf(view);
  if (!page || !page->titleItem()) return;
  page->titleItem()->setLeftBarButtonItem(item);
  if (QX_UI_Public_Proxy::GetCurPage() == page) QX_UI_Public_Proxy::SetCurNaviLeftBtn(item);
}

void SetTitle(QWidget* view, const QString& title) {
  if (PageView* page = PageOf(view)) page->setTitle(title, QString());
}

CVZIDConvertor* Convertor() {
  return VZGetIDConvertor();
}

bool Registered() {
  CVZIDConvertor* convertor = Convertor();
  return convertor && convertor->IsUserAccountRegistered();
}

QString Account() {
  CVZIDConvertor* convertor = Convertor();
  return convertor ? CopyVZStringToNsString(convertor->GetUserAccount()) : QString();
}

VZBarButtonItem* MakeItem(const QString& title, QWidget* owner) {
  auto* item = new VZBarButtonItem(title, owner);
  item->hide();
  return item;
}

}  // namespace

QString VZLettersUrl(const QString& endpoint, const QString& account, const QString& userId,
                     const QString& lastId) {
  return endpoint + QStringLiteral("/push/interface/?reqtype=getletters&username=") + Encoded(account) +
         QStringLiteral("&userid=") + Encoded(userId) + QStringLiteral("&platform=iphone&id=") +
         Encoded(lastId);
}

QString VZLettersKey(const QString& account) {
  return account + QStringLiteral("_letters");
}

std::optional<QString> VZLetterDetailUrl(const QString& url, bool registered, const QString& account) {
  if (url.isEmpty()) return std::nullopt;
  if (!url.endsWith(QLatin1String(kAccountTail))) return url;
  if (!registered) return std::nullopt;
  return url + Encoded(account);
}

VZLettersAction VZLettersActionOf(const QByteArray& body, bool registered, const QString& account) {
  VZLettersAction action;
  const QJsonDocument document = QJsonDocument::fromJson(body);
  if (!document.isObject()) return action;
  const QJsonObject answer = document.object();
  const std::optional<int> code = IntegerOf(answer.value(QLatin1String("code")));
  if (!code || *code != 1) return action;
  const std::optional<int> count = IntegerOf(answer.value(QLatin1String("count")));
  if (!count) return action;
  const QJsonValue items = answer.value(QLatin1String("item"));
  if (*count <= 0) {
    action.kind = VZLettersAction::Kind::NoLetters;
    return action;
  }
  if (!items.isArray()) return action;
  const QVariantList letters = items.toArray().toVariantList();
  const QVariantMap first = letters.isEmpty() ? QVariantMap() : letters.first().toMap();
  if (*count >= 2) {
    action.kind = VZLettersAction::Kind::List;
    action.letters = letters;
    action.newestId = first.value(QStringLiteral("id"));
    return action;
  }
  const std::optional<QString> detail =
      VZLetterDetailUrl(first.value(QStringLiteral("url")).toString(), registered, account);
  if (!detail) return action;
  action.kind = VZLettersAction::Kind::Letter;
  action.detailUrl = *detail;
  action.newestId = first.value(QStringLiteral("id"));
  return action;
}

QVariantList VZLetterEntries(const QVariantList& letters) {
  QVariantList entries;
  for (const QVariant& letter : letters) {
    if (letter.isNull() || !letter.isValid()) continue;
    entries << QVariantMap{{kDataKey, letter}, {kReadKey, 1}};
  }
  return entries;
}

QString VZStockPriceScript(const QString& price, const QString& change) {
  return QStringLiteral("setStockPrice(%1,%2)").arg(VZScriptString(price), VZScriptString(change));
}

// ---- LettersListView

LettersListView::LettersListView(QWidget* parent) : CompView(parent) {}

LettersListView::LettersListView(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

LettersListView::~LettersListView() {
  setTable(nullptr);
}

void LettersListView::awakeFromNib(const VZNib& nib) {
  setTable(nib.Find<VZTableView>(QStringLiteral("table")));
  _closeBtn = nib.Find<VZBarButtonItem>(QStringLiteral("closeBtn"));
}

void LettersListView::onFinishInflate() {
  if (!_table) setTable(findChild<VZTableView*>(QStringLiteral("table")));
  if (!_closeBtn) _closeBtn = MakeItem(QString::fromUtf8(CustomWebView::kCloseTitle), this);
  connect(_closeBtn, &VZBarButtonItem::triggered, this, &LettersListView::closeBtnClicked,
          Qt::UniqueConnection);
}

void LettersListView::setTable(VZTableView* table) {
  if (_table == table) return;
  if (_table) {
    _table->setDataSource(nullptr);
    _table->setDelegate(nullptr);
  }
  _table = table;
  if (_table) {
    _table->setDataSource(this);
    _table->setDelegate(this);
  }
}

void LettersListView::willAppear() {
  CompView::willAppear();
  SetLeftItem(this, _closeBtn);
  if (_pageData) {
    const QVariantList letters = _pageData->value(QLatin1String(kVZLetterListParam)).toList();
    _pageData->remove(QLatin1String(kVZLetterListParam));
    // Without new letters the entries stay, and with them the read marks of the last visit.
    if (!letters.isEmpty()) _letterArray = tableDataArray(letters);
  }
  if (_table) _table->reloadData();
}

int LettersListView::numberOfRowsInSection(VZTableView*, int section) {
  return section == 0 ? static_cast<int>(_letterArray.size()) : 0;
}

double LettersListView::heightForRowAtIndexPath(VZTableView*, const VZIndexPath&) {
  return _letterArray.isEmpty() ? kEmptyRowHeight : kRowHeight;
}

VZTableViewCell* LettersListView::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  const QString id = QString::fromLatin1(kCellId);
  VZTableViewCell* cell = table->dequeueReusableCellWithIdentifier(id);
  if (!cell) {
    cell = new VZTableViewCell(VZTableViewCellStyle::Default, id);
    auto* background = new VZImageView(UIImagePlus::imageNamed(QStringLiteral("list_cell_bg.png")));
    background->setObjectName(QStringLiteral("background"));
    background->setFrame(QRectF(0, 0, table->frame().width(), kRowHeight));
    VZAddSubview(cell->contentView(), background);
    auto* title = new QLabel;
    title->setObjectName(QStringLiteral("title"));
    title->setProperty("tag", kTitleTag);
    title->setGeometry(10, 10, 275, 15);
    QFont bold = title->font();
    bold.setPixelSize(kVZHeadlineFontSize);
    bold.setBold(true);
    title->setFont(bold);
    title->setAttribute(Qt::WA_TranslucentBackground);
    VZAddSubview(cell->contentView(), title);
    auto* time = new QLabel;
    time->setObjectName(QStringLiteral("time"));
    time->setProperty("tag", kTimeTag);
    time->setGeometry(10, 28, 134, 15);
    QFont small = time->font();
    small.setPixelSize(kVZNoteFontSize);
    time->setFont(small);
    time->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    time->setAttribute(Qt::WA_TranslucentBackground);
    VZAddSubview(cell->contentView(), time);
  }
  const int row = indexPath.row;
  const QVariantMap entry =
      row >= 0 && row < _letterArray.size() ? _letterArray.at(row).toMap() : QVariantMap();
  const QVariantMap letter = entry.value(kDataKey).toMap();
  auto* title = cell->contentView()->findChild<QLabel*>(QStringLiteral("title"));
  auto* time = cell->contentView()->findChild<QLabel*>(QStringLiteral("time"));
  if (title) title->setText(letter.value(QStringLiteral("title")).toString());
  if (time) time->setText(letter.value(QStringLiteral("stime")).toString());
  const int read = entry.value(kReadKey).toInt();
  if (read == 1 || read == 0) {
    const QColor titleColour = read == 1 ? kUnreadTitle : kReadText;
    if (title)
      title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(titleColour.name()));
    if (time)
      time->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(kReadText.name()));
  } else {
    VZ_ASSERT_FAIL();
  }
  return cell;
}

void LettersListView::didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  const int row = indexPath.row;
  if (row < 0 || row >= _letterArray.size()) return;
  const QVariantMap letter = _letterArray.at(row).toMap().value(kDataKey).toMap();
  if (letter.isEmpty()) return;
  const std::optional<QString> detail =
      VZLetterDetailUrl(letter.value(QStringLiteral("url")).toString(), Registered(), Account());
  if (!detail) return;
  _letterArray[row] = QVariantMap{{kDataKey, letter}, {kReadKey, 0}};
  if (_table) _table->reloadData();
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(
      kPageDetailContent, {{kVZDetailUrlParam, *detail}, {kVZDetailTypeParam, QStringLiteral("LetterView")}});
}

void LettersListView::closeBtnClicked() {
  QX_UI_Public_Proxy::ClosePopPages();
}

// ---- DetailContentView

DetailContentView::DetailContentView(QWidget* parent) : CompView(parent) {}

DetailContentView::DetailContentView(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

DetailContentView::~DetailContentView() {
  if (_letterWeb) _letterWeb->setCustomWebDelegate(nullptr);
  _telNumber.clear();
}

void DetailContentView::awakeFromNib(const VZNib& nib) {
  _letterWeb = nib.Find<CustomWebView>(QStringLiteral("letterWeb"));
  _backButton = nib.Find<VZBarButtonItem>(QStringLiteral("backButton"));
  _closeButton = nib.Find<VZBarButtonItem>(QStringLiteral("closeButton"));
  if (!_letterWeb) _letterWeb = findChild<CustomWebView*>(QStringLiteral("letterWeb"));
  if (!_backButton) _backButton = MakeItem(QString::fromUtf8(CustomWebView::kBackTitle), this);
  if (!_closeButton) _closeButton = MakeItem(QString::fromUtf8(CustomWebView::kCloseTitle), this);
  connect(_backButton, &VZBarButtonItem::triggered, this, &DetailContentView::clickBackButton,
          Qt::UniqueConnection);
  connect(_closeButton, &VZBarButtonItem::triggered, this, &DetailContentView::clickCloseButton,
          Qt::UniqueConnection);
}

void DetailContentView::resizeEvent(QResizeEvent* event) {
  CompView::resizeEvent(event);
  if (_letterWeb && _letterWeb->parentWidget() == this) _letterWeb->setGeometry(0, 0, width(), height());
}

QString DetailContentView::pageType() const {
  return _pageData ? _pageData->value(QLatin1String(kVZDetailTypeParam)).toString() : QString();
}

void DetailContentView::willAppear() {
  CompView::willAppear();
  clearHistoryContent();
  _bcloseBtn = false;
  if (_letterWeb) _letterWeb->setCustomWebDelegate(this);
  const QString type = pageType();
  struct Look {
    const char* type;
    bool close;
    const char* title;
    bool closeAtFirst;
  };
  static constexpr Look kLooks[] = {
      {"LetterView", false, kDetailTitle, false},
      {"HomePage", true, kDetailTitle, true},
      {"advPage", true, "青禾岭", true},
      {"DiagnosisStock", true, "诊股", false},
  };
  for (const Look& look : kLooks) {
    if (type != QLatin1String(look.type)) continue;
    _saveTypeLinkUrl.clear();
    SetLeftItem(this, look.close ? _closeButton : _backButton);
    SetTitle(this, QString::fromUtf8(look.title));
    _bcloseBtn = look.closeAtFirst;
  }
}

void DetailContentView::didAppear() {
  CompView::didAppear();
  requestData(false);
}

void DetailContentView::willDisappear() {
  if (_letterWeb) {
    _letterWeb->RunScript(QStringLiteral("document.close();document.open();"));
    _letterWeb->setCustomWebDelegate(nullptr);
  }
  if (_pageData) {
    for (const char* key : {kPriceParam, kChangeParam, kVZDetailTypeParam})
      _pageData->remove(QLatin1String(key));
  }
  CompView::willDisappear();
}

void DetailContentView::clearHistoryContent() {
  if (_letterWeb) _letterWeb->LoadHtml(QString());
}

void DetailContentView::requestData(bool) {
  if (!_letterWeb) return;
  if (_letterWeb->IsLoading()) _letterWeb->StopLoading();
  getLastLinkUrl();
  if (_lastLinkUrl.isEmpty()) return;
  const QUrl url(_lastLinkUrl, QUrl::TolerantMode);
  if (!url.isValid() || url.scheme().isEmpty()) {
    Fun_Vz_Trace_ToFile("detail page: the address does not form a URL");
    return;
  }
  _letterWeb->loadRequest(url);
}

void DetailContentView::getLastLinkUrl() {
  QString address = _saveTypeLinkUrl;
  if (address.isEmpty() && _pageData) {
    address = _pageData->value(QLatin1String(kVZDetailUrlParam)).toString();
    _pageData->remove(QLatin1String(kVZDetailUrlParam));
  }
  if (!address.isEmpty()) _lastLinkUrl = address;
}

std::optional<bool> DetailContentView::shouldStartLoadWithRequest(CustomWebView* view, const QUrl& url,
                                                                  int type) {
  if (!view) return false;
  const QString text = url.toString(QUrl::FullyEncoded);
  if (type == kVZNavigationOther && text.contains(QLatin1String(kDiagnosisMarker))) _saveTypeLinkUrl = text;
  if (type == kVZNavigationLinkClicked) {
    if (url.scheme() == QLatin1String("http")) _saveTypeLinkUrl = text;
    if (url.scheme() == QLatin1String("tel") || text.contains(QLatin1String(kTelMarker))) {
      showDailTip(VZTelNumberOfLink(url));
      return false;
    }
  }
  VZURLRequest request;
  request.url = url;
  _curUrlCached = QX_UI_Public_Proxy::checkCacheValidForRequest(request);
  return true;
}

void DetailContentView::webViewExDidStartLoad(CustomWebView* view) {
  if (!_curUrlCached)
    QX_UI_Public_Proxy::AddLoadingViewForWebViewStartLoading(view);
  else
    setParentViewWaitViewActivity(true);
  _curUrlCached = false;
  VZStatusBar::setNetworkActivityIndicatorVisible(true);
}

void DetailContentView::webViewExDidFinishLoad(CustomWebView* view) {
  setParentViewWaitViewActivity(false);
  VZStatusBar::setNetworkActivityIndicatorVisible(false);
  QX_UI_Public_Proxy::RemoveLoadingViewForWebViewLoaded();
  if (!view) return;
  if (!view->isFirstPage())
    view->updateCurNaviBack();
  else if (_bcloseBtn)
    view->setCloseNaviLeft();
  // Only a page of the server holds the diagnosis script: the blank page the view starts with does not.
  const QString scheme = view->url().scheme();
  const bool served = scheme == QLatin1String("http") || scheme == QLatin1String("https");
  if (pageType() == QLatin1String("DiagnosisStock") && _pageData && served) {
    view->RunScript(VZStockPriceScript(_pageData->value(QLatin1String(kPriceParam)).toString(),
                                       _pageData->value(QLatin1String(kChangeParam)).toString()));
  }
}

void DetailContentView::webViewExdidFailLoadWithError(CustomWebView*) {
  QX_UI_Public_Proxy::RemoveLoadingViewForWebViewLoaded();
}

void DetailContentView::showDailTip(const QString& number) {
  _telNumber = number;
  auto* alert = new VZAlertView(QString(), number, this, QString::fromUtf8(WebViewEx::kDialCancel),
                                {QString::fromUtf8(WebViewEx::kDialCall)});
  alert->show();
}

void DetailContentView::clickedButtonAtIndex(VZAlertView*, int buttonIndex) {
  if (buttonIndex == 1 && !_telNumber.isEmpty()) tooles::OpenUrl(QLatin1String(kTelMarker) + _telNumber);
}

void DetailContentView::clickBackButton() {
  QX_UI_Public_Proxy::GoBack();
}

void DetailContentView::clickCloseButton() {
  QX_UI_Public_Proxy::ClosePopPages();
}

void VZRegisterLettersNibClasses() {
  VZRegisterNibClass<LettersListView>("LettersListView");
  VZRegisterNibClass<DetailContentView>("DetailContentView");
}

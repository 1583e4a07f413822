/*
 * Requests a paged message list over HTTP, shows it in a table and opens one message on a detail
 * page that can step to its neighbours and change the text size. An answer runs from reqZixunList
 * through requestFinished and VZParseMsgPage to parseForum, which fills the maps keyed by rid text
 * and reloads the table. The two pages share state through public values ("CurDetail...") and
 * plist files holding the rid order, the read marks and the font size. The list page has to
 * publish those values before it opens the detail page, which reads them in willAppear.
 */
#include "pages/home/msg_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTextEdit>
#include <QTimeZone>
#include <QUrl>

#include "app/local_url_config.h"
#include "app/ui_public_proxy.h"
#include "config/config_manager.h"
#include "config/id_convertor.h"
#include "config/page_ids.h"
#include "kit/bridges.h"
#include "kit/vz_trace.h"
#include "platform/network_access.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view_animation.h"
#include "ui/age_text.h"
#include "ui/frame_work.h"
#include "ui/look.h"
#include "ui/page_view.h"
#include "ui/tooles.h"

namespace {

constexpr char kConfigFile[] = "config";
constexpr char kRidArrKey[] = "ridarr";
constexpr char kFontSizeKey[] = "fontsize";
constexpr char kMsgFile[] = "msg";
constexpr char kMsgServiceReadKey[] = "read";
constexpr char kNavTitle[] = "消息列表";
constexpr char kCellNib[] = "Tablecell_ZX";
constexpr char kMsgServiceCellId[] = "ZixunForum";
constexpr char kMoreCellId[] = "TableCell_ZiXun_More";
constexpr char kNextTitle[] = "点击查看下一页";
constexpr int kRequestTimeoutMs = 15000;
constexpr int kMoreRowHeight = 52;
// The texts of the list page last shown by rid, so previous and next show the message they step to.
constexpr char kPageMessagesKey[] = "CurDetailPageMessages";
// Centred in the 320 wide "more" row: 50 + 220 + 50 = 320 across and 11 + 30 + 11 = 52 down, which
// is kMoreRowHeight. Change them together.
const QRectF kNextButtonFrame(50, 11, 220, 30);

// Keeps a value inside its own query parameter: "a b&c" becomes "a%20b%26c", so the "&" can't
// start another one. The encoded bytes are plain ASCII, so fromLatin1 loses nothing.
QString MsgServiceEncoded(const QString& value) {
  return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Gives an empty text for null, a missing key or a non-string value, so the callers need no type
// checks.
QString TextOf(const QJsonValue& value) {
  return value.isString() ? value.toString() : QString();
}

// An absent setting and an empty one both fall back to the default imid.
QString ConfiguredImid() {
  const QString imid = LocalURLConfig::sharedInstance()
                           ->getLocalURLStringByKey(QLatin1String(kVZMsgImidKey))
                           .value_or(QString());
  return imid.isEmpty() ? QString::fromLatin1(kVZMsgDefaultImid) : imid;
}

// Works only while the view is a direct child of a PageView; under another parent, or with a null
// view, nothing happens.
void SetPageTitle(QWidget* view, const QString& title) {
  if (auto* page = view ? qobject_cast<PageView*>(view->parentWidget()) : nullptr)
    page->setTitle(title, QString());
}

QString ReadMarks() {
  return tooles::readFromPlistFile(QLatin1String(kMsgFile), QLatin1String(kMsgServiceReadKey)).toString();
}

}  // namespace

// An empty userId is replaced by imid in the same parameter. Pages count from 1 here, matching the
// start value of _index.
QString VZMsgListPath(const QString& userId, const QString& imid, int page, const QString& timeText) {
  return QStringLiteral("/message/rs/msgs/list?imid=%1&&stationType=SJ&page.size=%2&page.page=%3&time=%4")
      .arg(MsgServiceEncoded(userId.isEmpty() ? imid : userId))
      .arg(kVZMsgPageSize)
      .arg(page)
      .arg(MsgServiceEncoded(timeText));
}

QString VZMsgTimeText(const QDateTime& time) {
  return time.toString(QStringLiteral("yyyyMMddHHmmss"));
}

// Milliseconds are cut to whole seconds and the day is taken in Shanghai time, whatever the
// device's zone. For example 1700000000000 is 22:13 UTC on 14 November 2023 but gives
// "2023年11月15日".
QString VZMsgDateText(qint64 ms) {
  const QDateTime date = QDateTime::fromSecsSinceEpoch(ms / 1000, QTimeZone("Asia/Shanghai"));
  return date.isValid() ? date.toString(QStringLiteral("yyyy年MM月dd日")) : QString();
}

// The text is the key of all the per-message maps and of the rid list on file, so every lookup has
// to go through this same conversion. Numbers pass through a 64-bit integer: 12 and 12.0 both give
// "12", with no fraction or exponent.
QString VZMsgRidText(const QVariant& rid) {
  if (rid.typeId() == QMetaType::Double || rid.typeId() == QMetaType::LongLong ||
      rid.typeId() == QMetaType::Int)
    return QString::number(rid.toLongLong());
  return rid.toString();
}

// Never reports an error: text that isn't a JSON object gives an untouched default page, and an
// object without a "content" array gives no items.
VZMsgPage VZParseMsgPage(const QString& text) {
  VZMsgPage page;
  if (text.trimmed() == QLatin1String("{\"result\":null}")) return page;
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
  if (!document.isObject()) return page;
  const QJsonObject answer = document.object();
  // Going through QVariant accepts the count both as a number and as numeric text, so 45 and "45"
  // both give 45.
  page.totalCount = answer.value(QLatin1String("totalElements")).toVariant().toInt();
  for (const QJsonValue& value : answer.value(QLatin1String("content")).toArray()) {
    const QJsonObject message = value.toObject();
    VZMsgItem item;
    item.rid = message.value(QLatin1String("rid")).toVariant();
    item.title = TextOf(message.value(QLatin1String("title")));
    item.author = TextOf(message.value(QLatin1String("author")));
    item.content = TextOf(message.value(QLatin1String("content")));
    item.source = TextOf(message.value(QLatin1String("source")));
    // Read as 64 bits because a present-day millisecond time such as 1700000000000 is far beyond
    // the range of int.
    item.time = VZMsgDateText(message.value(QLatin1String("createtime")).toVariant().toLongLong());
    page.items << item;
  }
  return page;
}

// Marks are compared as whole numbers, not as substrings: with "12|345", rid "345" is read but
// "34" is not. A rid that isn't a number never counts as read.
bool VZMsgIsRead(const QString& marks, const QString& rid) {
  bool ok = false;
  const qlonglong wanted = rid.toLongLong(&ok);
  if (!ok) return false;
  for (const QString& mark : marks.split(u'|', Qt::SkipEmptyParts)) {
    bool markOk = false;
    // markOk matters because a failed conversion returns 0, and a broken mark would otherwise
    // match rid 0.
    if (mark.toLongLong(&markOk) == wanted && markOk) return true;
  }
  return false;
}

// Adds a mark once, at the end: "12|345" with rid 7 becomes "12|345|7", while rid 12 returns the
// marks unchanged.
QString VZMsgMarkRead(const QString& marks, const QString& rid) {
  if (VZMsgIsRead(marks, rid)) return marks;
  const QString mark = QString::number(rid.toLongLong());
  return marks.isEmpty() ? mark : marks + u'|' + mark;
}

// Returns the neighbour's index, or nothing at either end. For "11,12,13", index 1 forward gives
// 2, index 2 forward gives nothing, and index 0 backward gives nothing. An empty list gives
// nothing in both directions.
std::optional<int> VZMsgStep(const QString& ridarr, int index, bool forward) {
  const QStringList ids = ridarr.split(u',', Qt::SkipEmptyParts);
  const int next = forward ? index + 1 : index - 1;
  if (next < 0 || next >= ids.size() || (!forward && index <= 0)) return std::nullopt;
  return next;
}

// The frames are title, time and author. A bigger font needs a taller title (50, 53, 58) and
// pushes the two labels down (45, 48, 54). Other sizes have no layout, and the caller then leaves
// the frames as they are.
std::optional<VZMsgFontFrames> VZMsgFontFramesOf(int size) {
  switch (size) {
    case 18:
      return VZMsgFontFrames{{6, 0, 314, 58}, {82, 54, 114, 21}, {187, 54, 108, 21}};
    case 16:
      return VZMsgFontFrames{{6, 0, 314, 53}, {82, 48, 114, 21}, {187, 48, 108, 21}};
    case 14:
      return VZMsgFontFrames{{6, 0, 314, 50}, {82, 45, 114, 21}, {187, 45, 108, 21}};
    default:
      return std::nullopt;
  }
}

// ---- Tablecell_Msg

void Tablecell_Msg::awakeFromNib(const VZNib& nib) {
  // A label that is already set is kept; only the missing ones are looked up in the nib.
  if (!zixunTitle) zixunTitle = nib.Find<QLabel>(QStringLiteral("zixunTitle"));
  if (!zixunTime) zixunTime = nib.Find<QLabel>(QStringLiteral("zixunTime"));
  if (!zixunSource) zixunSource = nib.Find<QLabel>(QStringLiteral("zixunSource"));
}

// ---- Msg_TitleList

Msg_TitleList::Msg_TitleList(QWidget* parent) : CompView(parent) {}

Msg_TitleList::Msg_TitleList(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

// The turner and the table hold this object as a delegate, and child widgets are destroyed only
// later, in the base destructor. Detaching first keeps them from calling into a page whose own
// part is already gone.
Msg_TitleList::~Msg_TitleList() {
  if (_pPageTurner) _pPageTurner->setDelegate(nullptr);
  setTable(nullptr);
}

void Msg_TitleList::awakeFromNib(const VZNib& nib) {
  setTable(nib.Find<VZTableView>(QStringLiteral("m_pListTable")));
}

// The old table is released before the new one is wired up, so only one table at a time calls back
// into this page. Passing nullptr just detaches, as the destructor does.
void Msg_TitleList::setTable(VZTableView* table) {
  if (m_pListTable == table) return;
  if (m_pListTable) {
    m_pListTable->setDataSource(nullptr);
    m_pListTable->setDelegate(nullptr);
  }
  m_pListTable = table;
  if (m_pListTable) {
    m_pListTable->setDataSource(this);
    m_pListTable->setDelegate(this);
  }
}

void Msg_TitleList::onFinishInflate() {
  if (!m_pListTable) setTable(findChild<VZTableView*>(QStringLiteral("m_pListTable")));
  if (!m_http) m_http = new VZNetworkAccess(this);
  // The checks for null let this method run again without building the turner or the button twice,
  // while the page number and refresh time below start over on each run.
  if (!_pPageTurner) {
    _pPageTurner = new PageTurner;
    _pPageTurner->setParent(this);
    _pPageTurner->setDelegate(this);
  }
  // A single button serves the "more" row: cellForRowAtIndexPath moves it into whichever cell
  // shows that row, so it is built here and not with the cell.
  if (!_showNextBtn) {
    _showNextBtn = new VZButton;
    _showNextBtn->setObjectName(QStringLiteral("showNextBtn"));
    _showNextBtn->setFrame(kNextButtonFrame);
    _showNextBtn->setNormalTitle(QString::fromUtf8(kNextTitle));
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(kVZDetailFontSize);
    _showNextBtn->setTitleFont(font);
    _showNextBtn->setTitleColor(Qt::black, VZControlState::Normal);
    _showNextBtn->setTitleColor(Qt::white, VZControlState::Highlighted);
    _showNextBtn->setBackgroundImage(UIImagePlus::stretchableImageNamed(QStringLiteral("show_next.png")),
                                     VZControlState::Normal);
    _showNextBtn->setBackgroundImage(
        UIImagePlus::stretchableImageNamed(QStringLiteral("show_next_pressed.png")),
        VZControlState::Highlighted);
    connect(_showNextBtn, &VZButton::clicked, this, &Msg_TitleList::showNextPage);
  }
  _index = 1;
  _refreshTime = QDateTime();
}

void Msg_TitleList::willAppear() {
  CompView::willAppear();
  SetPageTitle(this, QString::fromUtf8(kNavTitle));
  // Asks again on each appearance, for the page _index stands on, so coming back from a message
  // keeps the page the user had reached.
  reqZixunList();
}

void Msg_TitleList::willDisappear() {
  // Makes an answer still under way stale: its handler then only frees the reply and leaves the
  // hidden page alone.
  ++m_nGeneration;
  clearUpDownView();
  resetFrame(QRectF(QPointF(0, 0), frame().size()));
  if (_pPageTurner) _pPageTurner->stopRequestingState();
  CompView::willDisappear();
}

void Msg_TitleList::reqZixunList() {
  CVZIDConvertor* convertor = VZGetIDConvertor();
  const QString userId = convertor ? CopyVZStringToNsString(convertor->GetUserId()) : QString();
  const QString endpoint = LocalURLConfig::sharedInstance()
                               ->getLocalURLStringByKey(QLatin1String(kVZMsgServerKey))
                               .value_or(QString());
  const QUrl url(
      endpoint + VZMsgListPath(userId, ConfiguredImid(), _index, VZMsgTimeText(QDateTime::currentDateTime())),
      QUrl::TolerantMode);
  // Each request takes a new number, and only the newest may change the page. If page 2 was asked
  // as number 5 and a pull then asks page 1 as number 6, the late answer to 5 is dropped. The
  // number is raised before the address check, so a request that can't be sent also retires the
  // older one.
  const int generation = ++m_nGeneration;
  if (endpoint.isEmpty() || !url.isValid() || !m_http) {
    Fun_Vz_Trace_ToFile("message service: no address for the list");
    QPointer<Msg_TitleList> self(this);
    // The failure is reported from the event loop and not directly, so it arrives in the same
    // order as a network failure. dragToEndShouldRequest can thus return to the turner before
    // endTurnerRefresh takes the strip away.
    QMetaObject::invokeMethod(
        this,
        [self] {
          if (self) self->requestFailed();
        },
        Qt::QueuedConnection);
    return;
  }
  QNetworkRequest request(url);
  request.setTransferTimeout(kRequestTimeoutMs);
  QNetworkReply* reply = m_http->get(request);
  QPointer<Msg_TitleList> self(this);
  connect(reply, &QNetworkReply::finished, this, [self, reply, generation] {
    // Comes before any return, so the reply is freed for stale, failed and good answers alike.
    reply->deleteLater();
    if (!self || generation != self->m_nGeneration) return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Integer division accepts the whole 2xx range: 204 gives 2, while 404 gives 4 and a reply
    // without a status gives 0, both of which fail.
    if (reply->error() != QNetworkReply::NoError || status / 100 != 2) {
      self->requestFailed();
      return;
    }
    self->requestFinished(reply->readAll());
  });
}

void Msg_TitleList::requestFinished(const QByteArray& body) {
  setParentViewWaitViewActivity(false);
  if (body.isEmpty()) return;
  // A decoder object is used because it tells of malformed UTF-8 through hasError, where
  // QString::fromUtf8 would replace the bad bytes silently.
  QStringDecoder decoder(QStringDecoder::Utf8);
  const QString text = decoder.decode(body);
  if (decoder.hasError() || text.size() <= 1) return;
  parseForum(text);
  // scrollViewDidScroll turns this stamp into the age shown when the list is pulled down.
  _refreshTime = QDateTime::currentDateTime();
}

// A failed request gives the table its touches and bounce back and ends the turner's request, as an
// answer would: otherwise the list stays frozen until a later answer.
void Msg_TitleList::requestFailed() {
  Fun_Vz_Trace_ToFile("message service: the list request of page %d failed", _index);
  setTableTouches(true);
  if (_bTurnerRefresh) endTurnerRefresh();
}

// The new page replaces the rows and doesn't append to them. The text maps are only added to, so
// texts of earlier pages stay until clearContent, and a repeated rid takes the later texts. An
// empty page empties the table as well.
void Msg_TitleList::parseForum(const QString& text) {
  m_pRidArr.clear();
  const VZMsgPage page = VZParseMsgPage(text);
  m_totalCount = page.totalCount;
  QStringList ids;
  for (const VZMsgItem& item : page.items) {
    m_pRidArr << item.rid;
    const QString key = VZMsgRidText(item.rid);
    ids << key;
    dicZixunAuthorForRid.insert(key, item.author);
    dicZixunTimeForRid.insert(key, item.time);
    dicZixunTitleForRid.insert(key, item.title);
    dicZixunContentForRid.insert(key, item.content);
    dicZixunSourceForRid.insert(key, item.source);
  }
  // Written in row order, because Msg_Detailpage::step finds the neighbours of a message by its
  // row index in this list.
  tooles::writePlistFile(QLatin1String(kConfigFile), QLatin1String(kRidArrKey), ids.join(u','));
  setTableTouches(true);
  if (m_pListTable) {
    m_pListTable->raise();
    m_pListTable->reloadData();
  }
  if (_bTurnerRefresh) endTurnerRefresh();
}

// The strips have to go before resetFrame runs, since it leaves room for any strip still on the
// page. Without them the table gets the full height again.
void Msg_TitleList::endTurnerRefresh() {
  _bTurnerRefresh = false;
  clearUpDownView();
  resetFrame(QRectF(QPointF(0, 0), frame().size()));
  if (_pPageTurner) _pPageTurner->stopRequestingState();
}

// With the attribute set, mouse events pass by the table and its children, the next-page button
// included. showNextPage turns touches off; parseForum and requestFailed turn them on again.
void Msg_TitleList::setTableTouches(bool on) {
  if (!m_pListTable) return;
  m_pListTable->setBounces(on);
  m_pListTable->setAttribute(Qt::WA_TransparentForMouseEvents, !on);
}

void Msg_TitleList::clearContent() {
  m_pRidArr.clear();
  for (auto* map : {&dicZixunTitleForRid, &dicZixunAuthorForRid, &dicZixunTimeForRid, &dicZixunContentForRid,
                    &dicZixunSourceForRid})
    map->clear();
}

// Touches go off before the page number rises, so a second tap can't skip a page while the answer
// is awaited.
void Msg_TitleList::showNextPage() {
  setTableTouches(false);
  ++_index;
  reqZixunList();
}

QString Msg_TitleList::deltaTime(const QDateTime& date) {
  if (!date.isValid()) return QString();
  return VZAgeText(date, QDateTime::currentDateTime());
}

// A strip is taken off the page only if it is still this page's child, as it may have been moved
// elsewhere meanwhile. The kept reference is dropped in either case.
void Msg_TitleList::clearUpDownView() {
  for (VZRef<VZView>* kept : {&_pUpTempPageTurnerView, &_pDownTempPageTurnerView}) {
    if (kept->get() && kept->get()->parentWidget() == this) kept->get()->setParent(nullptr);
    kept->reset();
  }
}

void Msg_TitleList::resetPangeTuner(const QRectF& rect) {
  clearUpDownView();
  resetFrame(rect);
}

// Pins the strips to the edges and gives the table what is left. With a 320 x 400 rect and a 50
// high upper strip, the table starts at 50 and is 350 high; with a lower strip of 50 instead, the
// strip sits at 350 and the table ends there.
void Msg_TitleList::resetFrame(const QRectF& rect) {
  double top = rect.top();
  double bottom = rect.bottom();
  if (VZView* up = _pUpTempPageTurnerView.get(); up && up->parentWidget() == this) {
    up->setFrame(QRectF(QPointF(0, 0), up->frame().size()));
    top = up->frame().bottom();
  }
  if (VZView* down = _pDownTempPageTurnerView.get(); down && down->parentWidget() == this) {
    const double h = down->frame().height();
    down->setFrame(QRectF(0, rect.bottom() - h, down->frame().width(), h));
    bottom -= h;
  }
  const QRectF tableFrame(rect.left(), top, rect.width(), bottom - top);
  _rcTable = tableFrame;
  // The frame is set only when it differs, so repeated calls don't lay the table out again for
  // nothing.
  if (m_pListTable && VZFrame(m_pListTable) != tableFrame) VZSetFrame(m_pListTable, tableFrame);
}

// One row more than there are messages, for the next-page button: 20 messages give 21 rows. An
// empty list gives 0, so the button never stands alone.
int Msg_TitleList::numberOfRowsInSection(VZTableView*, int section) {
  if (section != 0 || m_pRidArr.isEmpty()) return 0;
  return static_cast<int>(m_pRidArr.size()) + 1;
}

QString Msg_TitleList::ridKey(int row) const {
  return row >= 0 && row < m_pRidArr.size() ? VZMsgRidText(m_pRidArr.at(row)) : QString();
}

VZTableViewCell* Msg_TitleList::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  const int row = indexPath.row;
  // The row just past the last message is the "more" row; it has its own reuse id, so its cells
  // never mix with message cells.
  if (row >= m_pRidArr.size()) {
    const QString id = QString::fromLatin1(kMoreCellId);
    VZTableViewCell* cell = table->dequeueReusableCellWithIdentifier(id);
    if (!cell) {
      cell = new VZTableViewCell(VZTableViewCellStyle::Default, id);
      cell->setAccessoryType(VZTableViewCellAccessory::None);
      auto* background =
          new VZImageView(UIImagePlus::stretchableImageNamed(QStringLiteral("news_cell_bg.png")));
      background->setFrame(QRectF(0, 0, 320, kMoreRowHeight));
      VZAddSubview(cell->contentView(), background);
    }
    if (_showNextBtn) {
      VZAddSubview(cell->contentView(), _showNextBtn);
      _showNextBtn->raise();
      // Only the button is hidden when there is no further page to offer; the row and its
      // background stay.
      _showNextBtn->setHidden(!VZMsgNextRowShown(m_totalCount, _index));
    }
    return cell;
  }
  const QString id = QString::fromLatin1(kMsgServiceCellId);
  auto* cell = qobject_cast<Tablecell_Msg*>(table->dequeueReusableCellWithIdentifier(id));
  if (!cell) {
    std::unique_ptr<VZNib> nib = QXUIFrameWork::loadNib(QString::fromLatin1(kCellNib));
    // Take hands the object over to this method, so one of the wrong class has to be deleted here
    // before a plain cell replaces it.
    QWidget* first = nib && nib->count() > 0 ? nib->Take(0) : nullptr;
    cell = qobject_cast<Tablecell_Msg*>(first);
    if (!cell) {
      delete first;
      cell = new Tablecell_Msg;
    }
    cell->setReuseIdentifier(id);
  }
  const QString key = ridKey(row);
  if (cell->zixunTitle) {
    cell->zixunTitle->setText(dicZixunTitleForRid.value(key));
    // The nib's colour for unread titles, grey for read ones.
    const QString sheet = cell->zixunTitle->property("unreadSheet").toString();
    if (sheet.isEmpty()) cell->zixunTitle->setProperty("unreadSheet", cell->zixunTitle->styleSheet());
    const QString normal = cell->zixunTitle->property("unreadSheet").toString();
    // The marks are read from the file each time a cell is filled, so a message opened meanwhile
    // turns grey at the next reload.
    cell->zixunTitle->setStyleSheet(VZMsgIsRead(ReadMarks(), key) ? normal + QStringLiteral(" color: grey;")
                                                                  : normal);
  }
  if (cell->zixunTime) cell->zixunTime->setText(dicZixunTimeForRid.value(key));
  // The label named zixunSource shows the author; the source text is stored by parseForum but not
  // shown in this cell.
  if (cell->zixunSource) cell->zixunSource->setText(dicZixunAuthorForRid.value(key));
  return cell;
}

void Msg_TitleList::didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  const int row = indexPath.row;
  // Also filters out the "more" row, whose index equals the number of messages.
  if (row < 0 || row >= m_pRidArr.size()) return;
  const QString key = ridKey(row);
  QX_UI_Public_Proxy::SetPublicValue(QStringLiteral("CurDetailTitle"), dicZixunTitleForRid.value(key));
  QX_UI_Public_Proxy::SetPublicValue(QStringLiteral("CurDetailTime"), dicZixunTimeForRid.value(key));
  QX_UI_Public_Proxy::SetPublicValue(QStringLiteral("CurDetailContent"), dicZixunContentForRid.value(key));
  QX_UI_Public_Proxy::SetPublicValue(QStringLiteral("CurDetailAuthor"), dicZixunAuthorForRid.value(key));
  // Marked once: the marks grew with every opening.
  tooles::writePlistFile(QLatin1String(kMsgFile), QLatin1String(kMsgServiceReadKey),
                         VZMsgMarkRead(ReadMarks(), key));
  // Holds the texts of the whole page by rid text. The inner keys are the names of the public
  // values themselves, so the detail page's step can copy an entry over without knowing its
  // fields.
  QVariantMap messages;
  for (int i = 0; i < m_pRidArr.size(); ++i) {
    const QString rid = ridKey(i);
    messages.insert(rid, QVariantMap{{"CurDetailTitle", dicZixunTitleForRid.value(rid)},
                                     {"CurDetailTime", dicZixunTimeForRid.value(rid)},
                                     {"CurDetailContent", dicZixunContentForRid.value(rid)},
                                     {"CurDetailAuthor", dicZixunAuthorForRid.value(rid)}});
  }
  QX_UI_Public_Proxy::SetPublicValue(QLatin1String(kPageMessagesKey), messages);
  QX_UI_Public_Proxy::SetPublicValue(QStringLiteral("CurDetailIndex"), QString::number(row));
  QX_UI_Public_Proxy::SetPublicValue(QStringLiteral("CurDetailRid"), m_pRidArr.at(row));
  // Comes last: the detail page takes its index and texts from the values set above.
  QX_UI_Public_Proxy::GogoPageWithId(kPageMsgDetail, QString());
}

void Msg_TitleList::scrollViewWillBeginDragging(VZScrollView* view) {
  if (!_pPageTurner) return;
  // Strips left from an earlier pull are removed and the table gets its full frame back before the
  // turner starts to follow the drag.
  resetPangeTuner(QRectF(QPointF(0, 0), frame().size()));
  _pPageTurner->dragBegin(view);
}

void Msg_TitleList::scrollViewDidScroll(VZScrollView* view) {
  if (!_pPageTurner) return;
  // Applies only to the first page pulled beyond its top edge. Before the first answer
  // _refreshTime is invalid and the notice stays empty.
  if (_index == 1 && view->contentOffset().y() < 0) {
    const QString notice = _refreshTime.isValid()
                               ? QString::fromUtf8(kVZLastRefreshAgeNotice).arg(deltaTime(_refreshTime))
                               : QString();
    _pPageTurner->setTurnAbleUp(true, false, notice, QStringLiteral("下一页"));
  }
  _pPageTurner->detectedDidScrolling(view);
}

void Msg_TitleList::scrollViewDidEndDragging(VZScrollView* view, bool) {
  if (_pPageTurner) _pPageTurner->dragEnd(view);
}

// Keeps the strip on the page while the request runs, then starts over at page 1 whichever edge
// was pulled. _bTurnerRefresh has to be set here, because parseForum and requestFailed take the
// strip down only when they find it set.
bool Msg_TitleList::dragToEndShouldRequest(VZView* strip, bool up) {
  clearUpDownView();
  if (strip) {
    (up ? _pUpTempPageTurnerView : _pDownTempPageTurnerView).reset(strip);
    VZAddSubview(this, strip);
  }
  resetFrame(QRectF(0, 0, width(), height()));
  if (m_pListTable) clearContent();
  _index = 1;
  _bTurnerRefresh = true;
  reqZixunList();
  return true;
}

// ---- fontSetView

void fontSetView::mouseReleaseEvent(QMouseEvent* event) {
  hide();
  // Accepting the release keeps it from travelling on to the page below the panel.
  event->accept();
}

// ---- Msg_Detailpage

Msg_Detailpage::Msg_Detailpage(QWidget* parent) : CompView(parent) {}

Msg_Detailpage::Msg_Detailpage(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

void Msg_Detailpage::awakeFromNib(const VZNib& nib) {
  _title = nib.Find<QTextEdit>(QStringLiteral("title"));
  _time = nib.Find<QLabel>(QStringLiteral("time"));
  _author = nib.Find<QLabel>(QStringLiteral("author"));
  _content = nib.Find<QTextEdit>(QStringLiteral("content"));
  _btnUp = nib.Find<VZButton>(QStringLiteral("btnUp"));
  _btnNext = nib.Find<VZButton>(QStringLiteral("btnNext"));
  _btnAttach = nib.Find<VZButton>(QStringLiteral("btnAttach"));
  _setView = nib.Find<fontSetView>(QStringLiteral("setView"));
}

void Msg_Detailpage::onFinishInflate() {
  if (_setView) _setView->hide();
  // Dark titles on the light button pictures, light while pressed.
  for (VZButton* button : findChildren<VZButton*>()) {
    button->setTitleColor(Qt::black, VZControlState::Normal);
    button->setTitleColor(Qt::white, VZControlState::Highlighted);
  }
}

// The order matters because each raise puts a view above the earlier ones. At size 18 the title
// reaches down to 58 while time and author start at 54, so they have to lie over the title.
void Msg_Detailpage::showTexts() {
  for (QWidget* view : {static_cast<QWidget*>(_title), static_cast<QWidget*>(_time),
                        static_cast<QWidget*>(_author), static_cast<QWidget*>(_content)}) {
    if (!view) continue;
    view->show();
    view->raise();
  }
}

void Msg_Detailpage::willAppear() {
  CompView::willAppear();
  // A missing or non-numeric value becomes 0, the first message.
  m_index = QX_UI_Public_Proxy::GetPublicValue(QStringLiteral("CurDetailIndex")).toString().toInt();
  for (QTextEdit* text : {_title.data(), _content.data()})
    if (text) text->clear();
  for (QLabel* label : {_time.data(), _author.data()})
    if (label) label->clear();
  const QVariant title = QX_UI_Public_Proxy::GetPublicValue(QStringLiteral("CurDetailTitle"));
  const QVariant time = QX_UI_Public_Proxy::GetPublicValue(QStringLiteral("CurDetailTime"));
  const QVariant author = QX_UI_Public_Proxy::GetPublicValue(QStringLiteral("CurDetailAuthor"));
  // The fields were cleared above, so a value that was never published leaves an empty field and
  // not the text of the message shown before.
  if (_title && title.isValid()) _title->setPlainText(title.toString());
  if (_time && time.isValid()) _time->setText(time.toString());
  if (_author && author.isValid()) _author->setText(author.toString());
  if (_content)
    _content->setPlainText(QX_UI_Public_Proxy::GetPublicValue(QStringLiteral("CurDetailContent")).toString());
  showTexts();
  if (_btnAttach) _btnAttach->hide();
  if (_setView) _setView->hide();
  const int stored =
      tooles::readFromPlistFile(QLatin1String(kConfigFile), QLatin1String(kFontSizeKey)).toString().toInt();
  // 0 stands for a missing or unreadable size as well, and becomes 14. Other stored numbers are
  // used as they are, even without a matching set of frames.
  _fontSize = stored == 0 ? 14 : stored;
  // The stored size shows from the first appearance (the texts kept the nib's size until one was picked).
  reSetFontsize();
}

void Msg_Detailpage::clickSetting() {
  if (!_setView) return;
  _setView->setVisible(_setView->isHidden());
  // Raised on opening because showTexts lifts the text views above their siblings, which would
  // cover the panel.
  if (_setView->isVisible()) _setView->raise();
}

void Msg_Detailpage::setFontSize() {
  auto* button = qobject_cast<VZButton*>(sender());
  // sender() is set only while a signal is being handled; called in another way, the tag is 0 and
  // the size stays.
  chooseFontSize(button ? button->tag() : 0);
}

// Tags 1, 2 and 3 stand for 14, 16 and 18. Another tag keeps the current size, yet it is still
// applied and saved and the panel closes.
void Msg_Detailpage::chooseFontSize(int tag) {
  if (tag == 3)
    _fontSize = 18;
  else if (tag == 2)
    _fontSize = 16;
  else if (tag == 1)
    _fontSize = 14;
  reSetFontsize();
  tooles::writePlistFile(QLatin1String(kConfigFile), QLatin1String(kFontSizeKey), QString::number(_fontSize));
  if (_setView) _setView->hide();
}

void Msg_Detailpage::reSetFontsize() {
  QFont font(QStringLiteral("Helvetica"));
  font.setPixelSize(_fontSize);
  // The content gets the font before bold is switched on for the title; swapping the two would
  // make the content bold too.
  if (_content) _content->setFont(font);
  font.setBold(true);
  if (_title) _title->setFont(font);
  if (const std::optional<VZMsgFontFrames> frames = VZMsgFontFramesOf(_fontSize)) {
    if (_title) VZSetFrame(_title, frames->title);
    if (_time) VZSetFrame(_time, frames->time);
    if (_author) VZSetFrame(_author, frames->author);
  }
  showTexts();
}

// Takes the order of messages from the file the list page wrote, so it can step only within the
// page last loaded. With "11,12,13" and index 0, forward publishes index 1 and rid "12". At either
// end nothing is changed or refreshed.
void Msg_Detailpage::step(bool forward) {
  const QString ridarr =
      tooles::readFromPlistFile(QLatin1String(kConfigFile), QLatin1String(kRidArrKey)).toString();
  const std::optional<int> next = VZMsgStep(ridarr, m_index, forward);
  if (!next) return;
  m_index = *next;
  QX_UI_Public_Proxy::SetPublicValue(QStringLiteral("CurDetailIndex"), QString::number(m_index));
  // The index is within range because VZMsgStep split the same text in the same way, also skipping
  // empty parts.
  const QString rid = ridarr.split(u',', Qt::SkipEmptyParts).at(m_index);
  QX_UI_Public_Proxy::SetPublicValue(QStringLiteral("CurDetailRid"), rid);
  const QVariantMap texts =
      QX_UI_Public_Proxy::GetPublicValue(QLatin1String(kPageMessagesKey)).toMap().value(rid).toMap();
  for (auto it = texts.begin(); it != texts.end(); ++it)
    QX_UI_Public_Proxy::SetPublicValue(it.key(), it.value());
  // Has to follow the copying above, so that the refreshed page finds the new message's values.
  QX_UI_Public_Proxy::RefreshCurPage();
}

void Msg_Detailpage::upPage() {
  step(false);
}

void Msg_Detailpage::nextPage() {
  step(true);
}

// Ties the class names used in nib files to the C++ classes, so it has to run before a nib naming
// one of them is loaded. The cell is registered with a maker of its own kind, the views through
// VZRegisterNibClass.
void VZRegisterMsgServiceNibClasses() {
  VZNibClassRegistry::Register(QStringLiteral("Tablecell_Msg"), VZNibMakerOf<Tablecell_Msg>());
  VZRegisterNibClass<Msg_TitleList>("Msg_TitleList");
  VZRegisterNibClass<Msg_Detailpage>("Msg_Detailpage");
  VZRegisterNibClass<fontSetView>("fontSetView");
}

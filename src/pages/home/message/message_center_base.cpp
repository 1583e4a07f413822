/*
 * Shows a user's messages in a table with day sections, keeps them in a plist cache and fetches
 * newer or older ones from the server. A pull on the table, or the one didAppear imitates, passes
 * through the page turner to dragToEndShouldRequest and asks for newer messages, while the button
 * in the last row asks for older ones. Both end in requestData, whose download runs on a worker
 * thread and comes back to the main thread to be merged into _curColumnAry. getSectionAry then
 * rebuilds _sectionArray, from which the table methods read, so a change to the list shows only
 * after that call. The table and the button have to be set up before the page appears.
 */
#include "pages/home/message/message_center_base.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "app/local_url_config.h"
#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "config/config_manager.h"
#include "config/id_convertor.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/app_paths.h"
#include "kit/bridges.h"
#include "kit/gzip.h"
#include "kit/vz_thread.h"
#include "kit/vz_trace.h"
#include "platform/http_fetch.h"
#include "platform/plist.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "ui/look.h"
#include "ui/page_tabber.h"

namespace {

constexpr char kSegment[] = "default";
constexpr char kNextImage[] = "show_next.png";
constexpr char kNextPressedImage[] = "show_next_pressed.png";
constexpr char kSectionImage[] = "msgCenter_Title_bg.png";
// Centred in a 320 wide row: 50 on the left, 220 for the button, 50 on the right.
const QRectF kNextButtonFrame(50, 28, 220, 25);
// Has to be far enough for the turner to ask, otherwise the refresh on appearing would not start.
constexpr int kTurnerPull = 60;
constexpr int kFetchTimeoutMs = 10000;
const QColor kReadColour(kVZReadText);

// Gives the caller's default when the variable is not set, so passing -1 lets a caller tell "never
// set" from a stored 0 or 1.
int Setting(const char* name, int missing) {
  int value = missing;
  if (!QX_Setting_Vars_Proxy::GetVariableValue(name, value, kSegment)) return missing;
  return value;
}

QFont Font(const char* family, int size, bool bold = false) {
  QFont font(QString::fromLatin1(family));
  font.setPixelSize(size);
  font.setBold(bold);
  return font;
}

// Queues the work on the application object, so it runs in the main thread's event loop after the
// current call has returned, even when called from the main thread itself.
void OnMain(std::function<void()> work) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

// The answer of a download: none when nothing came back (or a redirect), an empty text when it inflated
// to nothing, else the JSON object (empty for anything that is no object).
struct Downloaded {
  bool counts = false;
  bool empty = false;
  QVariantMap answer;
};

// Blocks the calling thread while it fetches, with a limit of 10 seconds, and therefore belongs on
// a worker. Data that cannot be inflated is reported as empty, not as a failure; text that is not
// valid JSON still counts as an answer, with an empty map.
Downloaded Download(const QString& url) {
  Downloaded out;
  const std::optional<QByteArray> data = VZFetchOnThisThread(url, kFetchTimeoutMs);
  if (!data || data->isEmpty()) return out;
  out.counts = true;
  const std::optional<std::string> plain =
      VZUncompresser::uncompressData(std::string_view(data->constData(), size_t(data->size())));
  if (!plain || plain->empty()) {
    out.empty = true;
    return out;
  }
  const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(*plain));
  if (json.isObject()) out.answer = json.object().toVariantMap();
  return out;
}

QString Text(const QVariantMap& message, const char* key) {
  const QVariant value = message.value(QString::fromLatin1(key));
  if (value.typeId() == QMetaType::Double) return QString::number(qint64(value.toDouble()));
  return value.toString();
}

}  // namespace

// ---- MessageTableCell

MessageTableCell::MessageTableCell(VZTableViewCellStyle style, const QString& reuseIdentifier,
                                   QWidget* parent)
    : VZTableViewCell(style, reuseIdentifier, parent) {
  _lblContent = new QLabel(contentView());
  _lblContent->setFont(Font("Helvetica", kVZBodyFontSize, true));
  _lblContent->setWordWrap(true);
  _lblContent->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  _lblContent->setStyleSheet(QStringLiteral("background: transparent;"));
  _lblTime = new QLabel(contentView());
  _lblTime->setFont(Font("Helvetica", kVZDetailFontSize));
  _lblTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  _lblTime->setStyleSheet(QStringLiteral("background: transparent; color: grey;"));
  resetFrame();
}

// Unchanged text returns early, which spares a reused cell the measuring in resetFrame.
void MessageTableCell::setLblContentText(const QString& text) {
  if (_lblContent->text() == text) return;
  _lblContent->setText(text);
  resetFrame();
}

void MessageTableCell::setLblTimeText(const QString& text) {
  if (_lblTime->text() == text) return;
  _lblTime->setText(text);
  resetFrame();
}

void MessageTableCell::setLblContentHidden(bool hidden) {
  _lblContent->setVisible(!hidden);
}
void MessageTableCell::setLblTimeHidden(bool hidden) {
  _lblTime->setVisible(!hidden);
}

// The colour goes through the palette, which works because the label's style sheet sets only a
// background; a colour named there would win over this one.
void MessageTableCell::setItemHasRead(bool read) {
  QPalette palette = _lblContent->palette();
  palette.setColor(QPalette::WindowText, read ? kReadColour : QColor(Qt::black));
  _lblContent->setPalette(palette);
}

void MessageTableCell::resetFrame() {
  // The text's own rectangle from (10, 4), 300 wide, two lines at most (as the label lays them out, so a
  // fallback font's taller lines count), cut at the tail.
  const QString text = _lblContent->text();
  // An empty title takes no height, so the time line moves up to y = 4.
  int height = text.isEmpty() ? 0 : _lblContent->heightForWidth(300);
  // A hidden label with two forced lines in the title's font serves as the ruler. It is made once
  // per cell and copies the font at that moment, so a later font change on the title would not
  // reach it.
  if (!_twoLines) {
    _twoLines = new QLabel(QStringLiteral("国\n国"), this);
    _twoLines->setWordWrap(true);
    _twoLines->setFont(_lblContent->font());
    _twoLines->hide();
  }
  // If the title needs 54 and two lines measure 36, the label gets 36 and the time line starts at
  // 4 + 36 = 40.
  height = std::min(height, _twoLines->heightForWidth(300));
  _lblContent->setGeometry(10, 4, 300, height);
  _lblTime->setGeometry(10, 4 + height, 304, 17);
}

// ---- MessageCenterBase: set-up

MessageCenterBase::MessageCenterBase(QWidget* parent) : CompView(parent) {
  _pPageTurner = new PageTurner;
  _pPageTurner->setParent(this);
  _pPageTurner->setDelegate(this);
  // Single shot: each request starts it anew, and when it fires it ends only the waiting display.
  _RequestTimer.setSingleShot(true);
  connect(&_RequestTimer, &QTimer::timeout, this, &MessageCenterBase::stopRequestUI);
}

MessageCenterBase::MessageCenterBase(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {
  _pPageTurner = new PageTurner;
  _pPageTurner->setParent(this);
  _pPageTurner->setDelegate(this);
  _RequestTimer.setSingleShot(true);
  connect(&_RequestTimer, &QTimer::timeout, this, &MessageCenterBase::stopRequestUI);
}

MessageCenterBase::~MessageCenterBase() {
  // The turner is a child object and is destroyed after this body has run, so it must no longer
  // hold a pointer to this object as its delegate. The same care is taken for the table's two
  // pointers.
  _pPageTurner->setDelegate(nullptr);
  if (_table) {
    _table->setDataSource(nullptr);
    _table->setDelegate(nullptr);
  }
}

void MessageCenterBase::awakeFromNib(const VZNib& nib) {
  // The nib's named table comes first; onFinishInflate searches the children only if none was
  // found here.
  if (!_table) setTable(nib.Find<VZTableView>("_table"));
}

void MessageCenterBase::onFinishInflate() {
  if (!_table) setTable(findChild<VZTableView*>());
  makeNextButton();
}

void MessageCenterBase::setTable(VZTableView* table) {
  _table = table;
  if (!table) return;
  // Remembers the resting position before any header pushes the table down. resetFrame calculates
  // from it in both directions, so it must be read while the table is at rest.
  _tableTop = table->frame().top();
  table->setDataSource(this);
  table->setDelegate(this);
}

// Makes the one button and the one spinner that the page moves between itself and the last row's
// cell. The cell code uses the button directly, so this has to run before the table asks for rows.
void MessageCenterBase::makeNextButton() {
  if (_showNextBtn) return;
  _showNextBtn = new VZButton(this);
  _showNextBtn->hide();
  _showNextBtn->setFrame(kNextButtonFrame);
  _showNextBtn->setTitle(QString::fromUtf8(kVZMessageNextTitle), VZControlState::Normal);
  _showNextBtn->setTitleFont(Font("Helvetica", kVZDetailFontSize));
  _showNextBtn->setTitleColor(Qt::black, VZControlState::Normal);
  _showNextBtn->setTitleColor(Qt::white, VZControlState::Highlighted);
  _showNextBtn->setBackgroundImage(UIImagePlus::stretchableImageNamed(kNextImage), VZControlState::Normal);
  _showNextBtn->setBackgroundImage(UIImagePlus::stretchableImageNamed(kNextPressedImage),
                                   VZControlState::Highlighted);
  connect(_showNextBtn, &VZButton::clicked, this, &MessageCenterBase::showNextItem);
  _waitActivityView = new VZActivityIndicator(this);
  _waitActivityView->hide();
}

// ---- Appearance

void MessageCenterBase::didAppear() {
  CompView::didAppear();
  QX_UI_Public_Proxy::SetCurTitle(QString::fromUtf8(kVZMessageCentreTitle), QString());
  // An empty cache leaves _hasList false, so the file is read again on the next appearance. With a
  // list in memory a reload is enough, and it also asks for the read marks again.
  if (!_hasList)
    getCurColumnDataFromFile();
  else if (_table)
    _table->reloadData();
  bool refresh = true;
  const QString isScroll = QString::fromLatin1(kVZPageParamIsScroll);
  // Arriving by a swipe soon after the last request does not ask again; a gap exactly equal to the
  // limit still counts as soon. The flag is set back to "0" so that it holds for one appearance
  // only.
  if (_pageData && _pageData->value(isScroll).toString() == QLatin1String("1") && _lastReqTime.isValid()) {
    _pageData->insert(isScroll, QStringLiteral("0"));
    if (_lastReqTime.secsTo(QDateTime::currentDateTime()) <= kVZMessageSwipeQuietSeconds) refresh = false;
  }
  // A stored 1 suppresses one refresh: it is put back to 0 below, and the next appearance may
  // refresh again. An unset value (-1) does not hold the refresh back.
  const int back = Setting(kVZMessageBack, -1);
  if (refresh && back != 1 && _table) {
    // The refresh runs as a pull does: the turner asks as soon as the table is pulled far enough.
    _pPageTurner->setRequestNow(true, true);
    _table->setContentOffset(QPointF(0, -kTurnerPull), true);
  } else if (back != 0) {
    QX_Setting_Vars_Proxy::SetVariableValue(kVZMessageBack, 0, kSegment);
  }
}

void MessageCenterBase::willDisappear() {
  // Saves what is in memory before the waiting display is taken down. A download still running is
  // not cancelled by this.
  saveDataToFile();
  stopRequestUI();
}

// ---- Requests

bool MessageCenterBase::dragToEndShouldRequest(VZView* strip, bool top) {
  // Takes away the strip of an earlier pull first, so that at most one header is held.
  clearUpDownView();
  if (top && strip) {
    _pUpTempPageTurnerView.reset(strip);
    VZAddSubview(this, strip);
    resetFrame(true);
  }
  QPointer<MessageCenterBase> self(this);
  // The request waits for the next turn of the event loop. It can fail at once, and requestFailed
  // would then remove the strip and reset the turner while the turner is still inside this call.
  QTimer::singleShot(0, this, [self] {
    if (self) self->requestData(true);
  });
  return true;
}

void MessageCenterBase::showNextItem() {
  setWaitActivity(true);
  requestData(false);
}

void MessageCenterBase::requestData(bool newer) {
  // After a change of user the old list must go before the cursor is taken from it below, or the
  // new user's request would continue from the other user's messages.
  if (Setting(kVZMessageUserChanged, -1) == 1) {
    QX_Setting_Vars_Proxy::SetVariableValue(kVZMessageUserChanged, 0, kSegment);
    _curColumnAry.clear();
    getSectionAry();
  }
  // Started before the checks below, so that when one of them returns early the header and spinner
  // still disappear once the time is up.
  startRequestTimer();
  CVZIDConvertor* convertor = VZGetIDConvertor();
  if (!convertor) return;
  const QString account = CopyVZStringToNsString(convertor->GetUserAccount());
  const QString userId = CopyVZStringToNsString(convertor->GetUserId());
  if (account.isEmpty() || userId.isEmpty()) return;
  // The two flags are opposites and keep their values after the answer. The merge, the button row
  // and the row count of an empty list read them later.
  _bUpRequest = newer;
  _bDownRequest = !newer;
  const std::optional<QString> format =
      LocalURLConfig::sharedInstance()->getLocalURLStringByKey(QString::fromLatin1(kVZMessageCenterUrlKey));
  if (!format) {
    Fun_Vz_Trace_ToFile("message centre: the URL table has no %s", kVZMessageCenterUrlKey);
    return;
  }
  // The cursor comes from the messages already held and depends on the direction. Without a
  // resulting URL nothing is sent.
  const std::optional<QString> url = VZMessageCenterUrl(
      *format, account, userId, VZMessageCursor(_curColumnAry, newer), newer, getCurColumnType());
  if (url) requestDataWithUrl(*url, newer);
}

void MessageCenterBase::requestDataWithUrl(const QString& url, bool newer) {
  // Set here, before the hand-off: the worker never touches what the main thread reads.
  _lastReqTime = QDateTime::currentDateTime();
  std::shared_ptr<ExThread> worker =
      g_ThreadManager ? g_ThreadManager->getThread(VZThreadKind_RequestXmlUrl) : nullptr;
  // The page may be destroyed during the download. The worker only carries this pointer along, and
  // it is tested on the main thread, where the page lives.
  QPointer<MessageCenterBase> self(this);
  const QString encoded = QString::fromLatin1(QUrl(url).toEncoded());
  auto work = [self, encoded, newer] {
    Downloaded got = Download(encoded);
    OnMain([self, got = std::move(got), newer] {
      if (!self) return;
      ++self->m_answersTaken;
      // No data is a failure and may remove the button. An answer that inflated to nothing leaves
      // list and button as they are, and the waiting display then ends with the timer.
      if (!got.counts)
        self->requestFailed(newer);
      else if (!got.empty)
        self->addRcvDataToShowDataAry(got.answer);
    });
  };
  ++m_requestsStarted;
  // Without a worker, or when it refuses the work, no answer will come, so the count is taken back
  // and the failure is handled right here.
  if (!worker || !worker->Perform(work)) {
    --m_requestsStarted;
    requestFailed(newer);
  }
}

void MessageCenterBase::requestFailed(bool newer) {
  stopRequestUI();
  // A failed request for older messages takes the button row away; a failed refresh leaves it. The
  // reload afterwards makes the table count its rows again.
  if (!newer) _bShowNextBtn = false;
  if (_table) _table->reloadData();
}

void MessageCenterBase::addRcvDataToShowDataAry(QVariantMap answer) {
  // Puts the table back to its resting frame before its content changes. The call inside
  // stopRequestUI then finds no header and only tells the turner to stop.
  resetFrame(false);
  const VZMessageMerge merge = VZMergeMessages(_curColumnAry, answer, _bUpRequest);
  _hasList = true;
  // Only a request for older messages may drop the button row. This has to precede getSectionAry,
  // which reloads the table and leaves the flag alone for that direction unless the list is too
  // short.
  if (_bDownRequest && merge.dropNextRow) _bShowNextBtn = false;
  if (merge.added) saveDataToFile();
  getSectionAry();
  setWaitActivity(false);
  stopRequestUI();
}

void MessageCenterBase::getSectionAry() {
  // A list shorter than kVZMessageKeep never offers older messages. A longer one offers them after
  // a refresh, while after a request for older ones the earlier decision stands, so a row dropped
  // by the merge does not come back.
  if (_curColumnAry.size() < kVZMessageKeep)
    _bShowNextBtn = false;
  else if (_bUpRequest)
    _bShowNextBtn = true;
  _sectionArray = VZMessageSections(_curColumnAry);
  if (_table) _table->reloadData();
}

void MessageCenterBase::startRequestTimer() {
  _RequestTimer.start(kVZMessageTimeoutMs);
}

// Ends the waiting display but not the download: an answer arriving after the timeout is still
// merged and shown.
void MessageCenterBase::stopRequestUI() {
  _RequestTimer.stop();
  resetFrame(false);
  setWaitActivity(false);
}

// ---- Cache file

std::optional<QString> MessageCenterBase::cacheFilePath() const {
  CVZIDConvertor* convertor = VZGetIDConvertor();
  if (!convertor || g_strDocumentPath.empty()) return std::nullopt;
  const std::optional<QString> name =
      VZMessageCacheFileName(getPageId(), CopyVZStringToNsString(convertor->GetUserId()));
  if (!name) return std::nullopt;
  return QString::fromStdString(g_strDocumentPath) + '/' + *name;
}

void MessageCenterBase::getCurColumnDataFromFile() {
  const std::optional<QString> path = cacheFilePath();
  _curColumnAry = path && QFileInfo::exists(*path) ? VZReadPlistFile(*path).toList() : QVariantList();
  _hasList = !_curColumnAry.isEmpty();
  getSectionAry();
}

void MessageCenterBase::saveDataToFile() {
  // An empty list is not written, so it cannot replace a filled cache. While a change of user is
  // pending, the list may still be the former user's although the path already follows the current
  // id, so nothing is written then either.
  if (_curColumnAry.isEmpty() || Setting(kVZMessageUserChanged, -1) == 1) return;
  const std::optional<QString> path = cacheFilePath();
  if (!path) return;
  // Only the first kVZMessageKeep messages go to the file; older pages loaded beyond that stay in
  // memory.
  if (VZWritePlistFile(*path, _curColumnAry.mid(0, kVZMessageKeep)) != 1)
    Fun_Vz_Trace_ToFile("message centre: %s could not be written", path->toUtf8().constData());
}

// ---- Pull-down header and spinner

void MessageCenterBase::resetFrame(bool show) {
  VZView* header = _pUpTempPageTurnerView.get();
  if (!header || !_table) {
    // Even without a header the turner has to leave its requesting state.
    if (!show) _pPageTurner->stopRequestingState();
    return;
  }
  VZStatusBar::setNetworkActivityIndicatorVisible(show);
  // The table's rest is where the nib put it (under the tabber's bar), the header above it.
  const double h = header->frame().height();
  const QRectF table = _table->frame();
  if (show) {
    header->setFrame(QRectF(QPointF(0, _tableTop), header->frame().size()));
    // The table moves down by the header's height and shrinks by as much, so its bottom edge stays
    // put. With a top of 40, a height of 400 and a header of 60 it becomes top 100, height 340.
    // The test keeps a second call from shrinking it again.
    if (table.top() < _tableTop + h)
      _table->setFrame(QRectF(table.left(), _tableTop + h, table.width(), table.height() - h));
    return;
  }
  header->setFrame(QRectF(QPointF(0, -h), header->frame().size()));
  // Reverses the shift by the distance actually moved: 340 + (100 - 40) = 400, back at top 40.
  if (table.top() != _tableTop)
    _table->setFrame(QRectF(0, _tableTop, table.width(), table.height() + (table.top() - _tableTop)));
  _pPageTurner->stopRequestingState();
  clearUpDownView();
}

void MessageCenterBase::clearUpDownView() {
  VZView* view = _pUpTempPageTurnerView.get();
  // Detached from this page before the holder lets go of it, unless it has been given another
  // parent in the meantime.
  if (view && view->parentWidget() == this) view->setParent(nullptr);
  _pUpTempPageTurnerView.reset();
}

void MessageCenterBase::setWaitActivity(bool show) {
  if (!_waitActivityView) return;
  VZStatusBar::setNetworkActivityIndicatorVisible(show);
  if (!show) {
    _waitActivityView->stopAnimating();
    // Back under the page, so that a reused cell does not carry the spinner into another row.
    _waitActivityView->setParent(this);
    _waitActivityView->hide();
    return;
  }
  if (!_table || _sectionArray.isEmpty()) return;
  const int section = int(_sectionArray.size()) - 1;
  // The row count includes the button row: 5 messages and the button make 6 rows, so the spinner
  // goes to row 5, in the button's place.
  const VZIndexPath last{section, numberOfRowsInSection(_table, section) - 1};
  VZTableViewCell* cell = _table->cellForRowAtIndexPath(last);
  if (!cell) return;
  // The button leaves the cell before the spinner enters; the next reload that builds the button
  // row puts it back.
  _showNextBtn->setParent(this);
  _showNextBtn->hide();
  _waitActivityView->setParent(cell->contentView());
  const double side = VZActivityIndicator::kSize;
  _waitActivityView->setFrame(QRectF((320 - side) / 2, (kVZMessageRowHeight - side) / 2, side, side));
  _waitActivityView->show();
  _waitActivityView->raise();
  _waitActivityView->startAnimating();
}

// ---- Scrolling

void MessageCenterBase::scrollViewDidScroll(VZScrollView* view) {
  // The notice is renewed on every scroll step so that the age is current, and before the turner
  // looks at the position. Until a first request there is no age and the text stays empty.
  const QString age = VZMessageAgeText(_lastReqTime, QDateTime::currentDateTime());
  _pPageTurner->setTurnAbleUp(
      true, false, _lastReqTime.isValid() ? QString::fromUtf8(kVZMessageRefreshNotice).arg(age) : QString(),
      QStringLiteral("下一页"));
  _pPageTurner->detectedDidScrolling(view);
}

void MessageCenterBase::scrollViewWillBeginDragging(VZScrollView* view) {
  _pPageTurner->dragBegin(view);
}

void MessageCenterBase::scrollViewDidEndDragging(VZScrollView* view, bool) {
  _pPageTurner->dragEnd(view);
}

// ---- Table

std::optional<QVariantMap> MessageCenterBase::messageAt(const VZIndexPath& indexPath) const {
  if (indexPath.section < 0 || indexPath.section >= _sectionArray.size()) return std::nullopt;
  const QVariantList& items = _sectionArray[indexPath.section].items;
  if (indexPath.row < 0 || indexPath.row >= items.size()) return std::nullopt;
  return items[indexPath.row].toMap();
}

int MessageCenterBase::numberOfSectionsInTableView(VZTableView*) {
  // At least one section, since the notice for an empty list needs one to hold its row.
  return std::max<int>(1, int(_sectionArray.size()));
}

int MessageCenterBase::numberOfRowsInSection(VZTableView*, int section) {
  // An empty list shows its notice row only once a request has set one of the flags; before that
  // the table stays blank.
  if (_sectionArray.isEmpty()) return (_bUpRequest || _bDownRequest) ? 1 : 0;
  if (section < 0 || section >= _sectionArray.size()) return 0;
  const bool last = section == _sectionArray.size() - 1;
  // The button row follows the last section only. With sections of 3 and 2 messages and the button
  // shown, they have 3 and 3 rows.
  return int(_sectionArray[section].items.size()) + (last && _bShowNextBtn ? 1 : 0);
}

double MessageCenterBase::heightForHeaderInSection(VZTableView*, int) {
  return _sectionArray.isEmpty() ? 0 : 22;
}

QWidget* MessageCenterBase::viewForHeaderInSection(VZTableView*, int section) {
  if (section < 0 || section >= _sectionArray.size()) return nullptr;
  const QString day = _sectionArray[section].day;
  auto* header = new VZView;
  header->setFrame(QRectF(0, 0, 320, 20));
  if (!day.isEmpty()) {
    auto* image = new VZImageView(header);
    image->setFrame(QRectF(0, 0, 320, 20));
    image->setImage(UIImagePlus::stretchableImageNamed(kSectionImage));
  }
  auto* label = new QLabel(day, header);
  label->setGeometry(10, 0, 300, 20);
  label->setFont(Font("Helvetica", kVZBodyFontSize, true));
  label->setStyleSheet(QStringLiteral("background: transparent; color: white;"));
  return header;
}

VZTableViewCell* MessageCenterBase::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  if (const std::optional<QVariantMap> message = messageAt(indexPath)) {
    auto* cell = qobject_cast<MessageTableCell*>(
        table->dequeueReusableCellWithIdentifier(QString::fromLatin1(kVZMessageCellId)));
    if (!cell)
      cell = new MessageTableCell(VZTableViewCellStyle::Default, QString::fromLatin1(kVZMessageCellId));
    cell->setLblContentText(Text(*message, "title"));
    cell->setLblTimeText(Text(*message, "rtime"));
    cell->setLblContentHidden(false);
    cell->setLblTimeHidden(false);
    // A reused cell may still hold the shared button, which would otherwise lie over the message.
    if (_showNextBtn->parentWidget() == cell->contentView()) {
      _showNextBtn->hide();
      _showNextBtn->setParent(this);
    }
    cell->setItemHasRead(QX_Middle_Public_Proxy::GetMsgHadRead(VZMessageReadKey(*message)));
    return cell;
  }
  // Past the messages there are two cases: with sections it is the button row, without them the
  // notice row. The button row has its own cell identifier.
  const bool buttonRow = !_sectionArray.isEmpty();
  const char* id = buttonRow ? kVZMessageButtonCellId : kVZMessageCellId;
  auto* cell =
      qobject_cast<MessageTableCell*>(table->dequeueReusableCellWithIdentifier(QString::fromLatin1(id)));
  if (!cell) cell = new MessageTableCell(VZTableViewCellStyle::Default, QString::fromLatin1(id));
  cell->setLblContentHidden(true);
  cell->setLblTimeHidden(true);
  cell->setAccessoryType(VZTableViewCellAccessory::None);
  if (buttonRow) {
    if (_lblNoNews && _lblNoNews->parentWidget() == cell->contentView()) _lblNoNews->hide();
    // Taking the button into this cell removes it from whichever cell had it before, as a widget
    // has one parent.
    _showNextBtn->setParent(cell->contentView());
    _showNextBtn->setFrame(kNextButtonFrame);
    _showNextBtn->show();
    _showNextBtn->raise();
    return cell;
  }
  if (!_lblNoNews) {
    _lblNoNews = new QLabel(QString::fromUtf8(kVZMessageEmptyNotice));
    _lblNoNews->setAlignment(Qt::AlignCenter);
    _lblNoNews->setFont(Font("Helvetica", kVZBodyFontSize));
    _lblNoNews->setStyleSheet(QStringLiteral("background: transparent; color: grey;"));
  }
  _lblNoNews->setParent(cell->contentView());
  _lblNoNews->setGeometry(0, 0, 320, int(kVZMessageRowHeight));
  _lblNoNews->show();
  return cell;
}

void MessageCenterBase::didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  const std::optional<QVariantMap> message = messageAt(indexPath);
  if (!message) return;
  // Marked before the reload, so the row is drawn in the read colour at once. A message without
  // tap data is still marked as read, but no page opens.
  QX_Middle_Public_Proxy::SetMsgHadRead(VZMessageReadKey(*message));
  const std::optional<QVariantMap> data = VZMessageTapData(*message);
  table->reloadData();
  if (data) QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPageMessageDetail, *data);
}

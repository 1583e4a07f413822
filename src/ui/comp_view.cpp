#include "ui/comp_view.h"

#include <QHash>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <iterator>
#include <string>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/comm_manager.h"
#include "config/setting_vars_proxy.h"
#include "kit/request_sections.h"
#include "kit/vz_trace.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/scroll_view.h"
#include "ui/alert_view_ex.h"
#include "ui/common_process.h"
#include "ui/look.h"
#include "ui/page_view.h"

// A look-up's text kept to be asked again as it went; overwritten when let go, as it may carry a password.
class VZKeptLookupText {
 public:
  // A copy of its own, so that overwriting it touches no other string's buffer.
  explicit VZKeptLookupText(const QString& text) : m_text(text.constData(), text.size()) {}
  ~VZKeptLookupText() { m_text.fill(QChar(0)); }
  VZKeptLookupText(const VZKeptLookupText&) = delete;
  VZKeptLookupText& operator=(const VZKeptLookupText&) = delete;
  const QString& text() const { return m_text; }

 private:
  QString m_text;
};

struct VZKeptLookup {
  VZRequestRoute route;
  std::shared_ptr<const VZKeptLookupText> text;
};

struct VZLostLookups {
  QList<VZKeptLookup> lookups;
};

namespace {

constexpr const char* kNewsStockNameDown = "NewsStockNameDown";
constexpr const char* kAnswerTimeOut = "AnswerTimeOut";
constexpr const char* kCompViewSettingSegment = "default";
constexpr int kNewsTabIndex = 4;
const QString kBackTitle = QStringLiteral("返回");

VZActingRequestRule& ActingRule() {
  static VZActingRequestRule rule = nullptr;
  return rule;
}

// What each instance id still waits for: how many answers, and the shapes of the requests sent since
// it last waited for none.
struct AwaitedAnswers {
  int count = 0;
  QStringList shapes;
  // The look-ups among them that may go again (the newest kMaxAwaitedShapes).
  QList<VZKeptLookup> lookups;
};
// Shapes kept per instance id; a component that never hears back keeps no more than these.
constexpr qsizetype kMaxAwaitedShapes = 32;

QHash<unsigned short, AwaitedAnswers>& Awaited() {
  static QHash<unsigned short, AwaitedAnswers> awaited;
  return awaited;
}

// The component that took each instance id: a request noted under the id starts that component's wait,
// whatever its page shows.
QHash<unsigned short, QPointer<CompView>>& Holders() {
  static QHash<unsigned short, QPointer<CompView>> holders;
  return holders;
}

bool IsShapeKey(const std::string& key) {
  static const std::string kKeys[] = {kVZKeyId,  kVZKeyReqType, kVZKeyReqCtrl, kVZKeyCtrlCount,
                                      "keydown", "rowcount",    "index"};
  return std::find(std::begin(kKeys), std::end(kKeys), key) != std::end(kKeys) ||
         key.rfind(kVZKeyCtrlIdPrefix, 0) == 0;
}

// What an address asks ("index.php?reqtype=addalarm&…"): its query's reqtype, the rest being values.
QString AddressVerb(const QString& address) {
  const qsizetype query = address.indexOf(u'?');
  if (query < 0) return QString();
  const QString key = QLatin1String(kVZKeyReqType) + u'=';
  for (const QString& pair : address.mid(query + 1).split(u'&')) {
    if (pair.startsWith(key)) return pair.mid(key.size()).trimmed();
  }
  return QString();
}

// The look-ups noted under the id since it last waited for none, while one is still unanswered. Answers
// cannot be told apart (the security message's may come before the funds'), so every one goes again: a
// look-up asked twice costs one answer more, one left out leaves its figures unasked. Null when there is
// none to send again.
std::shared_ptr<VZLostLookups> TakeUnansweredLookups(unsigned short instanceId) {
  auto awaited = Awaited().find(instanceId);
  if (awaited == Awaited().end() || awaited->count < 1 || awaited->lookups.isEmpty()) return nullptr;
  auto lost = std::make_shared<VZLostLookups>();
  lost->lookups.swap(awaited->lookups);
  return lost;
}

// Sends a look-up again through the facade as it first went, at once.
int SendAgainThroughFacade(int requestType, int pageId, unsigned short instanceId, const QString& text) {
  std::u16string units = text.toStdU16String();
  const int sent = QX_Middle_Public_Proxy::RequestWithImmediate(
      requestType, 0, pageId, instanceId, reinterpret_cast<unsigned short*>(units.data()),
      static_cast<int>(units.size()), nullptr, 0, 1);
  std::fill(units.begin(), units.end(), u'\0');
  return sent;
}

// The look-up tip's box: 300 by 76 points at most, in the middle of the component's part in its window.
constexpr int kLookupTipWidth = 300;
constexpr int kLookupTipHeight = 76;
constexpr int kLookupTipButtonWidth = 80;
constexpr int kLookupTipButtonHeight = 30;

}  // namespace

// The break keeps the second clause whole on the alert's lines.
const char kVZActionAnswerLost[] = "未收到应答，\n请稍后在查询中查看办理结果";
const char kVZActionAnswerLostButton[] = "确定";
const char kVZLookupAnswerLost[] = "数据未返回，请刷新";
const char kVZLookupAnswerLostButton[] = "刷新";

void VZSetActingRequestRule(VZActingRequestRule rule) {
  ActingRule() = rule;
}

bool VZRequestsAct(const CompView& component, const QStringList& requestShapes) {
  return ActingRule() && ActingRule()(component, requestShapes);
}

QString VZRequestShape(const QString& text) {
  QStringList kept;
  for (const auto& [rawKey, rawValue] : VZReadRequestLines(text).values) {
    const QString key = QString::fromStdString(rawKey).trimmed().toLower();
    const QString value = QString::fromStdString(rawValue);
    if (key.isEmpty()) continue;
    if (IsShapeKey(key.toStdString())) {
      kept << key + u'=' + value.trimmed();
    } else if (key == QLatin1String("url")) {
      const QString verb = AddressVerb(value);
      if (!verb.isEmpty()) kept << QLatin1String(kVZShapeAddressVerb) + u'=' + verb;
    }
  }
  return kept.join(u'\n');
}

void VZNoteRequestSent(unsigned short instanceId, const QString& text, const VZRequestRoute& route) {
  AwaitedAnswers& awaited = Awaited()[instanceId];
  ++awaited.count;
  const QString shape = VZRequestShape(text);
  awaited.shapes << shape;
  if (awaited.shapes.size() > kMaxAwaitedShapes) awaited.shapes.removeFirst();
  CompView* holder = Holders().value(instanceId);
  // Only a look-up may go again; an action's text is not kept.
  if (route.sender && holder && !VZRequestsAct(*holder, QStringList{shape})) {
    awaited.lookups << VZKeptLookup{route, std::make_shared<const VZKeptLookupText>(text)};
    if (awaited.lookups.size() > kMaxAwaitedShapes) awaited.lookups.removeFirst();
  }
  if (holder) holder->startAnswerWait();
}

void VZWatchRequestsSent() {
  VZSetRequestSentObserver([](int requestType, int pageId, int instanceId, const QString& text) {
    VZNoteRequestSent(static_cast<unsigned short>(instanceId), text,
                      VZRequestRoute{requestType, pageId, &SendAgainThroughFacade});
  });
}

void VZNoteAnswerMissed(unsigned short instanceId) {
  auto awaited = Awaited().find(instanceId);
  if (awaited == Awaited().end()) return;
  // The shapes stay while others are awaited: the time-out rule still sees every request since, so an
  // action among them is never taken for a query.
  if (awaited->count > 0) --awaited->count;
  if (awaited->count > 0) return;
  // Every request is answered: the component that took the id waits no more.
  if (CompView* holder = Holders().value(instanceId)) holder->endAnswerWait();
}

CompView::CompView(QWidget* parent) : UIViewPage(parent) {}

CompView::CompView(VZNibDecoding, QWidget* parent) : UIViewPage(parent), _instanceId(kVZNoInstanceId) {}

CompView::~CompView() {
  _pageData.reset();
  // 0 is no id (a component made in code, or no middle layer): handed out again it would name two
  // components at once.
  if (_instanceId != kVZNoInstanceId && _instanceId != 0) {
    if (Holders().value(_instanceId) == this) Holders().remove(_instanceId);
    // Nothing of its look-ups stays behind it.
    if (auto awaited = Awaited().find(_instanceId); awaited != Awaited().end()) awaited->lookups.clear();
    QX_Middle_Public_Proxy::UnRegistComponentInstanceId(_instanceId);
  }
}

QString CompView::getStockCode() const {
  if (!_pageData) return QString();
  auto found = _pageData->constFind(kVZPageParamStockCode);
  return found == _pageData->constEnd() ? QString() : found->toString();
}

void CompView::setData(CVZStuffBaseStruct* answer) {
  if (answer && answer->IsTextData())
    CCommonProcess::ProcessTipAndSwitchId(static_cast<CVZStuffTextStruct*>(answer));
}

unsigned short CompView::getInstanceId() {
  if (_instanceId == kVZNoInstanceId) {
    _instanceId = QX_Middle_Public_Proxy::GetComponentInstanceId();
    if (_instanceId != 0) Holders().insert(_instanceId, this);
  }
  return _instanceId;
}

void CompView::setParentViewWaitViewActivity(bool show) {
  if (show) {
    startAnswerWait();
  } else if (!actionAwaited()) {
    // The component hides the spinner when its answer is in: it waits for nothing more. An action still
    // unanswered keeps its wait, so that its loss is told.
    if (_answerTimer) _answerTimer->stop();
    Awaited().remove(_instanceId);
  }
  showPageSpinner(show);
}

void CompView::startAnswerWait() {
  if (!_answerTimer) {
    _answerTimer = new QTimer(this);
    _answerTimer->setSingleShot(true);
    connect(_answerTimer, &QTimer::timeout, this, &CompView::answerTimedOut);
  }
  _answerTimer->start(VZAnswerTimeOutMs());
}

bool CompView::actionAwaited() const {
  if (!isWaitingForAnswer()) return false;
  auto awaited = Awaited().constFind(_instanceId);
  return awaited != Awaited().constEnd() && awaited->count > 0 && VZRequestsAct(*this, awaited->shapes);
}

void CompView::showPageSpinner(bool show) {
  QWidget* parent = parentWidget();
  if (auto* page = qobject_cast<PageView*>(parent)) {
    page->setRequestWaitView(show);
  } else if (qobject_cast<VZScrollView*>(parent)) {
    if (auto* outer = qobject_cast<PageView*>(parent->parentWidget())) outer->setRequestWaitView(show);
  }
}

int VZAnswerTimeOutMs() {
  int ms = 0;
  if (QX_Setting_Vars_Proxy::GetVariableValue(kAnswerTimeOut, ms, kCompViewSettingSegment) && ms > 0)
    return ms;
  return kVZRequestOverTimeMs;
}

void CompView::endAnswerWait() {
  if (_answerTimer) _answerTimer->stop();
  Awaited().remove(_instanceId);
  // Answered, or left: either way the next lost answer may be asked for once more.
  _answerRetried = false;
  forgetLostLookups();
}

void CompView::pageLeft() {
  // An action's answer may still come or be lost after its page went: its wait goes on, and its loss is
  // told over whatever page is in front.
  if (actionAwaited()) return;
  endAnswerWait();
}

void CompView::answerArrived(const CVZStuffBaseStruct* answer) {
  // After an action's loss was told, its late result may be this answer.
  if (_actionOutcomeAwaited) takeLateActionAnswer(answer);
  auto awaited = Awaited().find(_instanceId);
  // Answers cannot be told apart: any one of them counts for the oldest request.
  if (awaited != Awaited().end() && --awaited->count > 0) return;
  endAnswerWait();
}

bool CompView::isWaitingForAnswer() const {
  return _answerTimer && _answerTimer->isActive();
}

void CompView::answerTimedOut() {
  const QStringList unanswered = Awaited().value(_instanceId).shapes;
  _lostLookups = TakeUnansweredLookups(_instanceId);
  Awaited().remove(_instanceId);
  // What was asked after an action's loss is not coming either: the next answer may be its result.
  _answersBeforeLateResult = 0;
  _timedOutActed = VZRequestsAct(*this, unanswered);
  const char* next = _timedOutActed   ? ", an action: not sent again"
                     : _answerRetried ? ", not asked again"
                                      : ", asking again";
  Fun_Vz_Trace_ToFile("no answer within %d ms: page %d, component %u, request %s%s", _answerTimer->interval(),
                      getPageidWithGj(), static_cast<unsigned int>(_instanceId),
                      unanswered.isEmpty() ? "-" : qPrintable(unanswered.last().section(u'\n', 0, 0)), next);
  showPageSpinner(false);
  onAnswerTimeOut();
}

void CompView::onAnswerTimeOut() {
  // An action sent again would be done twice (a second order), or with what the form holds now.
  if (_timedOutActed) {
    actionAnswerLost();
    return;
  }
  askLostLookupsAgain();
}

void CompView::askLostLookupsAgain() {
  // A second loss in a row is told; nothing more goes until the user asks (刷新) or the page comes again.
  if (_answerRetried) {
    tellLookupAnswerLost();
    return;
  }
  _answerRetried = true;
  // The same texts: the component's opening request would answer another question, and reload what the
  // user typed.
  if (!resendLostLookups()) requestData(false);
}

bool CompView::resendLostLookups() {
  const std::shared_ptr<VZLostLookups> lost = std::move(_lostLookups);
  if (!lost) return false;
  for (const VZKeptLookup& lookup : lost->lookups)
    lookup.route.sender(lookup.route.requestType, lookup.route.pageId, _instanceId, lookup.text->text());
  return true;
}

void CompView::tellLookupAnswerLost() {
  if (!_lookupLostTip) {
    auto* tip = new QWidget(this);
    tip->setObjectName(QStringLiteral("lookupAnswerLostTip"));
    tip->setAttribute(Qt::WA_StyledBackground);
    tip->setStyleSheet(QStringLiteral("#lookupAnswerLostTip { background: white; border: 1px solid %1; "
                                      "border-radius: 6px; }")
                           .arg(kVZRuleLine.name()));
    auto* words = new QLabel(QString::fromUtf8(kVZLookupAnswerLost), tip);
    words->setAlignment(Qt::AlignCenter);
    words->setStyleSheet(
        QStringLiteral("background: transparent; color: black; font-size: %1px;").arg(kVZBodyFontSize));
    words->setObjectName(QStringLiteral("lookupAnswerLostWords"));
    auto* again = new VZButton(tip);
    again->setObjectName(QStringLiteral("lookupAnswerLostButton"));
    again->setNormalTitle(QString::fromUtf8(kVZLookupAnswerLostButton));
    again->setBackgroundImage(UIImagePlus::stretchableImageNamed(QStringLiteral("refresh_btn_bg.png")),
                              VZControlState::Normal);
    again->setBackgroundImage(UIImagePlus::stretchableImageNamed(QStringLiteral("refresh_btn_fg.png")),
                              VZControlState::Highlighted);
    again->setTitleColor(Qt::white, VZControlState::Normal);
    again->setTitleColor(Qt::black, VZControlState::Highlighted);
    // The user's tap asks again: once more as they went, then told again.
    connect(again, &VZButton::clicked, this, [this] {
      hideLookupAnswerLost();
      _answerRetried = false;
      askLostLookupsAgain();
    });
    _lookupLostTip = tip;
  }
  // In the middle of what the window shows of the component.
  QRect shown = rect();
  if (QWidget* top = window()) shown &= QRect(mapFrom(top, QPoint(0, 0)), top->size());
  if (shown.isEmpty()) shown = rect();
  const int tipWidth = std::min(kLookupTipWidth, std::max(kLookupTipButtonWidth + 16, width() - 20));
  _lookupLostTip->setGeometry(shown.center().x() - tipWidth / 2, shown.center().y() - kLookupTipHeight / 2,
                              tipWidth, kLookupTipHeight);
  if (auto* words = _lookupLostTip->findChild<QLabel*>(QStringLiteral("lookupAnswerLostWords")))
    words->setGeometry(8, 6, tipWidth - 16, kLookupTipHeight - kLookupTipButtonHeight - 14);
  if (auto* again = _lookupLostTip->findChild<VZButton*>(QStringLiteral("lookupAnswerLostButton")))
    again->setGeometry((tipWidth - kLookupTipButtonWidth) / 2, kLookupTipHeight - kLookupTipButtonHeight - 8,
                       kLookupTipButtonWidth, kLookupTipButtonHeight);
  _lookupLostTip->raise();
  _lookupLostTip->show();
}

void CompView::hideLookupAnswerLost() {
  if (_lookupLostTip) _lookupLostTip->hide();
}

void CompView::forgetLostLookups() {
  hideLookupAnswerLost();
  _lostLookups.reset();
}

void CompView::tellActionAnswerLost() {
  // One message at a time; it stays until the user dismisses it, so a second tap on the form is never
  // made without seeing that the first may have gone through.
  if (_lostAnswerAlert && _lostAnswerAlert->isShown()) return;
  auto* alert = new AlertViewEx(QString(), QString::fromUtf8(kVZActionAnswerLost), nullptr,
                                QString::fromUtf8(kVZActionAnswerLostButton));
  _lostAnswerAlert = alert;
  alert->show();
}

void CompView::actionAnswerLost() {
  tellActionAnswerLost();
  outcomeUnknown();
  // The look-ups just asked answer before the action's late result (answers cannot be told apart).
  _answersBeforeLateResult = Awaited().value(_instanceId).count;
  _actionOutcomeAwaited = true;
}

void CompView::takeLateActionAnswer(const CVZStuffBaseStruct* answer) {
  if (_answersBeforeLateResult > 0) {
    --_answersBeforeLateResult;
    return;
  }
  // A result comes as a server text, from the account and warning services as an XML document.
  if (!answer || !(answer->IsTextData() || answer->IsXmlData())) return;
  _actionOutcomeAwaited = false;
  // It replaces the time-out's message: one alert, the latest truth.
  if (_lostAnswerAlert) {
    _lostAnswerAlert->dismissWithClickedButtonIndex(0, false);
    _lostAnswerAlert = nullptr;
  }
  // Once the answer itself is handled (a booked result's own steps, a refusal's tip), what it changed is
  // asked for once more, whatever the form's own answer steps ask.
  QTimer::singleShot(0, this, [this] { outcomeUnknown(); });
}

void CompView::outcomeUnknown() {
  Fun_Vz_Trace_ToFile("action outcome unknown: page %d, component %u", getPageidWithGj(),
                      static_cast<unsigned int>(_instanceId));
  actionOutcomeUnknown();
}

void CompView::actionOutcomeUnknown() {
  clearActionFields();
  askPageAgain();
}

void CompView::askPageAgain() {
  for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
    auto* page = qobject_cast<PageView*>(up);
    if (!page) continue;
    // A page no longer in front asks anew when it shows again.
    if (page->isVisible()) page->askComponentsAgain();
    return;
  }
}

int CompView::getPageidWithGj() const {
  for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
    if (auto* page = qobject_cast<PageView*>(up)) return page->tag();
  }
  return -1;
}

void CompViewExForNewsBack::didAppear() {
  CompView::didAppear();
  int value = 0;
  if (!QX_Setting_Vars_Proxy::GetVariableValue(kNewsStockNameDown, value, kCompViewSettingSegment)) return;
  if (value != 1) {
    QX_UI_Public_Proxy::SetCurNaviLeftBtn(nullptr);
    return;
  }
  // The bar keeps the item it is given; this component keeps only a guarded pointer.
  auto* item = new VZBarButtonItem(kBackTitle, this);
  connect(item, &VZBarButtonItem::triggered, this, &CompViewExForNewsBack::onBtnBackToZixun);
  delete m_backItem.data();
  m_backItem = item;
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(item);
}

void CompViewExForNewsBack::onBtnBackToZixun() {
  QX_Setting_Vars_Proxy::SetVariableValue(kNewsStockNameDown, 0, kCompViewSettingSegment);
  QX_UI_Public_Proxy::GotoDefaultPageInTabBar(kNewsTabIndex);
}

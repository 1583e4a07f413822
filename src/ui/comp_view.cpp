#include "ui/comp_view.h"

#include <QTimer>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/comm_manager.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_trace.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/scroll_view.h"
#include "ui/common_process.h"
#include "ui/page_view.h"
#include "ui/tooles.h"

namespace {

constexpr const char* kNewsStockNameDown = "NewsStockNameDown";
constexpr const char* kAnswerTimeOut = "AnswerTimeOut";
constexpr const char* kCompViewSettingSegment = "default";
constexpr int kNewsTabIndex = 4;
const QString kBackTitle = QStringLiteral("返回");

VZActingComponentRule& ActingRule() {
  static VZActingComponentRule rule = nullptr;
  return rule;
}

}  // namespace

const char kVZActionAnswerLost[] = "未收到应答，请稍后在查询中查看办理结果";

void VZSetActingComponentRule(VZActingComponentRule rule) {
  ActingRule() = rule;
}

bool VZComponentActs(const CompView& component) {
  return ActingRule() && ActingRule()(component);
}

CompView::CompView(QWidget* parent) : UIViewPage(parent) {}

CompView::CompView(VZNibDecoding, QWidget* parent) : UIViewPage(parent), _instanceId(kVZNoInstanceId) {}

CompView::~CompView() {
  _pageData.reset();
  // 0 is no id (a component made in code, or no middle layer): handed out again it would name two
  // components at once.
  if (_instanceId != kVZNoInstanceId && _instanceId != 0)
    QX_Middle_Public_Proxy::UnRegistComponentInstanceId(_instanceId);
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
  if (_instanceId == kVZNoInstanceId) _instanceId = QX_Middle_Public_Proxy::GetComponentInstanceId();
  return _instanceId;
}

void CompView::setParentViewWaitViewActivity(bool show) {
  if (show) {
    if (!_answerTimer) {
      _answerTimer = new QTimer(this);
      _answerTimer->setSingleShot(true);
      connect(_answerTimer, &QTimer::timeout, this, &CompView::answerTimedOut);
    }
    _answerTimer->start(VZAnswerTimeOutMs());
  } else if (_answerTimer) {
    // The component hides the spinner when its answer is in.
    _answerTimer->stop();
  }
  showPageSpinner(show);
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
  if (QX_Setting_Vars_Proxy::GetVariableValue(kAnswerTimeOut, ms, kCompViewSettingSegment) && ms > 0) return ms;
  return kVZRequestOverTimeMs;
}

void CompView::endAnswerWait() {
  if (_answerTimer) _answerTimer->stop();
  // Answered, or left: either way the next lost answer may be asked for once more.
  _answerRetried = false;
}

bool CompView::isWaitingForAnswer() const {
  return _answerTimer && _answerTimer->isActive();
}

void CompView::answerTimedOut() {
  const char* next = VZComponentActs(*this) ? ", an action: not sent again"
                     : _answerRetried       ? ", not asked again"
                                            : ", asking again";
  Fun_Vz_Trace_ToFile("no answer within %d ms: page %d, component %u%s", _answerTimer->interval(),
                      getPageidWithGj(), static_cast<unsigned int>(_instanceId), next);
  showPageSpinner(false);
  onAnswerTimeOut();
}

void CompView::onAnswerTimeOut() {
  // An action sent again would be done twice (a second order), or with what the form holds now.
  if (VZComponentActs(*this)) {
    tooles::MsgBox(QString::fromUtf8(kVZActionAnswerLost));
    return;
  }
  if (_answerRetried) return;
  _answerRetried = true;
  requestData(false);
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

#include "ui/comp_view.h"

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "config/setting_vars_proxy.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/scroll_view.h"
#include "ui/common_process.h"
#include "ui/page_view.h"

namespace {

constexpr const char* kNewsStockNameDown = "NewsStockNameDown";
constexpr const char* kSettingSegment = "default";
constexpr int kNewsTabIndex = 4;
const QString kBackTitle = QStringLiteral("返回");

}  // namespace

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
  QWidget* parent = parentWidget();
  if (auto* page = qobject_cast<PageView*>(parent)) {
    page->setRequestWaitView(show);
  } else if (qobject_cast<VZScrollView*>(parent)) {
    if (auto* outer = qobject_cast<PageView*>(parent->parentWidget())) outer->setRequestWaitView(show);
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
  if (!QX_Setting_Vars_Proxy::GetVariableValue(kNewsStockNameDown, value, kSettingSegment)) return;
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
  QX_Setting_Vars_Proxy::SetVariableValue(kNewsStockNameDown, 0, kSettingSegment);
  QX_UI_Public_Proxy::GotoDefaultPageInTabBar(kNewsTabIndex);
}

/*
 * Gives the multi-bank pages their title and back button on the current navigation bar. Free
 * helpers do the work and the two classes call them as they appear: DYHCompViewEx sets a new back
 * item in willAppear, while UtilView builds one item in onFinishInflate and sets it in didAppear.
 * Both set the title in didAppear.
 */
#include "trade/bank/dyh_comp_view.h"

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "platform/ui/navigation_item.h"
#include "trade/kit/trade_back_button.h"
#include "ui/qs_config_loader.h"

QString VZMutiBankPageTitle(int pageId, const VZPageData& pageData) {
  QSConfigLoader* config = QSConfigLoader::sharedInstance();
  // A page opened without data passes an empty map, so the title lookup never dereferences a null
  // pageData.
  return config->getPageTitle(config->mutiBank(), pageData ? *pageData : QVariantMap(), pageId);
}

void VZSetMutiBankTitle(int pageId, const VZPageData& pageData) {
  QX_UI_Public_Proxy::SetCurTitle(VZMutiBankPageTitle(pageId, pageData), QString());
}

void VZSetMutiBankBackItem(CompView* page) {
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(VZMakeTradeBackItem(page, [] { QX_UI_Public_Proxy::GoBack(); }));
}

DYHCompViewEx::DYHCompViewEx(QWidget* parent) : CompView(parent) {}

DYHCompViewEx::DYHCompViewEx(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

void DYHCompViewEx::willAppear() {
  CompView::willAppear();
  VZSetMutiBankBackItem(this);
}

void DYHCompViewEx::didAppear() {
  VZSetMutiBankTitle(getPageId(), getPageData());
}

void DYHCompViewEx::onBtnBack() {
  QX_UI_Public_Proxy::GoBack();
}

UtilView::UtilView(QWidget* parent) : CompView(parent) {}

UtilView::UtilView(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

void UtilView::awakeFromNib(const VZNib& nib) {
  _stockCode = nib.Find<VZTextField>(QStringLiteral("_stockCode"));
}

void UtilView::onFinishInflate() {
  CompView::onFinishInflate();
  // The QPointer is null before the first call and again once the item is destroyed, so a repeated
  // inflate keeps a living item.
  if (!_pNaviBackBtn) _pNaviBackBtn = VZMakeTradeBackItem(this, [this] { onClickGoBack(); });
}

void UtilView::didAppear() {
  requestData(true);
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(_pNaviBackBtn);
  VZSetMutiBankTitle(getPageId(), getPageData());
}

void UtilView::willDisappear() {
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void UtilView::onClickGoBack() {
  QX_UI_Public_Proxy::GoBack();
}

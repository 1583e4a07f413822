/*
 * Puts the back item, the right item and the title on the navigation bar of share-transfer pages.
 * XSBCompViewEx rebuilds its items through XSBNavigationItems at each willAppear, while
 * XSBUtilView makes one back item when inflated and sets it again, with the title, at each
 * didAppear before requesting data.
 */
#include "trade/transfer/xsb_comp_view.h"

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "config/page_ids.h"
#include "platform/ui/navigation_item.h"
#include "trade/kit/trade_back_button.h"
#include "ui/qs_config_loader.h"

void XSBNavigationItems::install(QWidget* owner, int type) {
  // The pointers are weak, so items already destroyed with their owner are null here and deleting
  // them does nothing. The delete also nulls m_right, so rightItem() gives null when the type has
  // no right item.
  delete m_back;
  delete m_right;
  m_back = VZMakeTradeBackItem(owner);
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(m_back);
  const char* title = type == kXSBNaviRefresh      ? kXSBRefreshTitle
                      : type == kXSBNaviIntentList ? kXSBIntentTitle
                                                   : nullptr;
  // Other types leave the page's own right item alone.
  if (!title) return;
  m_right = new VZBarButtonItem(QString::fromUtf8(title), owner);
  m_right->hide();
  QObject::connect(m_right, &VZBarButtonItem::triggered, owner, [type] {
    if (type == kXSBNaviRefresh)
      QX_UI_Public_Proxy::SetCurPageNeedRequest();
    else
      QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPageXSBIntentions, {});
  });
  QX_UI_Public_Proxy::SetCurNaviRightBtn(m_right);
}

QString VZXSBPageTitle(const CompView& comp) {
  const QSConfigLoader* config = QSConfigLoader::sharedInstance();
  const VZPageData& data = comp.getPageData();
  // A page without data gets an empty map, so the lookup below yields an empty title.
  const QVariantMap pageDict = data ? *data : QVariantMap();
  if (config) return config->getPageTitle(config->threeBan(), pageDict, comp.getPageId());
  return pageDict.value(QLatin1String(kVZPageParamDetailViewTitle)).toString();
}

XSBCompViewEx::XSBCompViewEx(QWidget* parent) : CompView(parent) {}
XSBCompViewEx::XSBCompViewEx(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

void XSBCompViewEx::willAppear() {
  CompView::willAppear();
  m_items.install(this, m_xsbNavigationType);
}

XSBUtilView::XSBUtilView(QWidget* parent) : CompView(parent) {}
XSBUtilView::XSBUtilView(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

void XSBUtilView::onFinishInflate() {
  CompView::onFinishInflate();
  // The guard keeps a repeated inflate from making a second back item.
  if (!pNaviBackBtn) pNaviBackBtn = VZMakeTradeBackItem(this);
}

void XSBUtilView::didAppear() {
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(pNaviBackBtn);
  QX_UI_Public_Proxy::SetCurTitle(VZXSBPageTitle(*this), QString());
  requestData(true);
}

void XSBUtilView::willDisappear() {
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

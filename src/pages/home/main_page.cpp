#include "pages/home/main_page.h"

#include "app/ui_public_proxy.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "pages/home/home_rules.h"
#include "pages/home/main_page_first_view.h"
#include "pages/web/web_page_rules.h"

namespace {

const QColor kSecondScreenBackground(222, 226, 230);

void Open(int pageId) {
  QX_UI_Public_Proxy::GogoPageWithId(pageId, QString());
}

}  // namespace

MainPageSecondView::MainPageSecondView(QWidget* parent) : CompView(parent) {
  setBackgroundColor(kSecondScreenBackground);
}

MainPageSecondView::MainPageSecondView(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {
  setBackgroundColor(kSecondScreenBackground);
}

void MainPageSecondView::onFinishInflate() {
  setBackgroundColor(kSecondScreenBackground);
}

void MainPageSecondView::gotoXTSZ() {
  Open(kPageSystemSettings);
}

void MainPageSecondView::gotoZXFK() {
  QX_UI_Public_Proxy::SetPublicValue("SystemConfig_CacheId", QString::number(kVZFeedbackCacheId));
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(
      kPageFeedback, {{"PageTitleKey", QStringLiteral("意见反馈")}, {"bChangeTitleByWebView", "0"}});
}

void MainPage::gotoSelfStock() {
  Open(kPageSelfStockList);
}
void MainPage::gotoDP() {
  Open(kPageIndexList);
}
void MainPage::gotoMarket() {
  Open(kPageMarketRank);
}
void MainPage::gotoBK() {
  Open(kPageSectorList);
}
void MainPage::gotoOtherMarket() {
  Open(kPageGlobalMarket);
}
void MainPage::gotoJCMM() {
  Open(kPageFeatureTables);
}
void MainPage::gotoLevel2() {
  Open(kPageLevel2Menu);
}
void MainPage::gotoXGMX() {
  Open(kPageWaveSelectMenu);
}
void MainPage::gotoZX() {
  Open(kPageNewsList);
}

void MainPage::gotoWT() {
  int wtLogin = 0;
  std::optional<int> state;
  if (QX_Setting_Vars_Proxy::GetVariableValue("WtLogin", wtLogin, "default")) state = wtLogin;
  const int page = VZTradingEntryPageId(state);
  if (page == 0)
    QX_UI_Public_Proxy::GotoDefaultPageInTabBar(3);
  else
    Open(page);
}

void MainPage::gotoMyAccount() {
  VZGotoMyAccount();
}

void MainPage::gotoMyPosition() {
  // The same rule as the first screen's: the records' meaning does not change with the screen.
  Open(VZHoldingsEntryPageId(VZReadHoldingsRecords()));
}

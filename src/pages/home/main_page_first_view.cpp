/*
 * Shows the home screen's advert banner and opens pages for its shortcut buttons. onFinishInflate
 * builds the banner and connects the timer; willAppear then puts up the stored picture or a
 * bundled one and may start that timer. When it fires, requestAdv runs the exchange off the main
 * thread and posts the result back to applyAdvertExchange, which updates the user defaults,
 * m_advUrl and the banner. m_advUrl is the link a tap on the banner opens, and it is empty while a
 * bundled picture shows. Shortcuts that pass settings or public values to a page write them before
 * they open it.
 */
#include "pages/home/main_page_first_view.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QRandomGenerator>

#include <thread>

#include "app/local_url_config.h"
#include "app/main_window.h"
#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "config/config_manager.h"
#include "config/id_convertor.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "config/string_table.h"
#include "kit/bridges.h"
#include "kit/vz_thread.h"
#include "kit/vz_time.h"
#include "pages/home/home_rules.h"
#include "platform/notification_center.h"
#include "platform/strings_table.h"
#include "platform/ui/image_plus.h"
#include "platform/user_defaults.h"

namespace {

constexpr QRectF kBannerFrame(0, 0, 320, 50);
// Works in reverse to the two switches below: an "on" text here means no banner is made.
constexpr int kStringNoBanner = 10031;
constexpr int kStringWarning = 10028;
constexpr int kStringMargin = 10057;
constexpr const char* kSegment = "default";
constexpr const char* kHideAdTime = "SYHideAdTime";
constexpr const char* kWtLogin = "WtLogin";
constexpr const char* kCreditWtLogin = "XinYongWtLogin";
// gotoRZRQ may set this to 1 and gotoWT sets it back to 0. It lives in the settings, so it
// outlasts the tap that wrote it.
constexpr const char* kGotoRzrq = "gotorzrq";
// The other edition's wap site and the fixed user of its risk and account pages (configuration).
constexpr const char* kOtherEditionWapKey = "OtherEditionWap";
constexpr const char* kOtherEditionUidKey = "OtherEditionWapUid";

QString StringOf(int id) {
  return CopyVZStringToNsString(VZGetStringWithId(id));
}

void MainPageFirstViewOpen(int pageId) {
  QX_UI_Public_Proxy::GogoPageWithId(pageId, QString());
}

// Gives the fallback when the setting cannot be read, whatever the failed call may have left in
// value.
int SettingOr(const char* name, int fallback) {
  int value = fallback;
  if (!QX_Setting_Vars_Proxy::GetVariableValue(name, value, kSegment)) return fallback;
  return value;
}

// A key without an entry gives an empty string, so callers have no optional to handle. The user id
// of the other edition's pages is read this way too, not just addresses.
QString ConfiguredUrl(const char* key) {
  return LocalURLConfig::sharedInstance()
      ->getLocalURLStringByKey(QString::fromLatin1(key))
      .value_or(QString());
}

}  // namespace

// A touch counts as a tap only when it ends inside the banner, so sliding off before the release
// cancels it. It is reported as handled either way.
bool VZAdvertBanner::touchesEnded(const QPointF& point) {
  if (rect().contains(point.toPoint())) emit tapped();
  return true;
}

MainPageFirstView::MainPageFirstView(QWidget* parent) : CompView(parent) {
  // One start gives at most one timeout. Both constructors have to set this, as either may create
  // the screen.
  m_advertTimer.setSingleShot(true);
}

MainPageFirstView::MainPageFirstView(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {
  m_advertTimer.setSingleShot(true);
}

MainPageFirstView::~MainPageFirstView() = default;

void MainPageFirstView::onFinishInflate() {
  // With the banner switched off m_adImageView stays null, which is why the picture methods test
  // it first. The second condition keeps a repeated call from stacking another banner on the
  // first.
  if (!VZIsSwitchTextOn(VZGetStringWithId(kStringNoBanner)) && !m_adImageView) {
    m_adImageView = new VZAdvertBanner(UIImagePlus::imageNamed(QStringLiteral("BANNER-1.jpg")), this);
    m_adImageView->setObjectName(QStringLiteral("adImageView"));
    m_adImageView->setFrame(kBannerFrame);
    m_adImageView->setTag(kVZAdvertBannerTag);
    connect(m_adImageView, &VZAdvertBanner::tapped, this, &MainPageFirstView::imageTaped);
    m_adImageView->show();
  }
  ShowIfSwitch("_btnXG", "_xuanGu", true);
  ShowIfSwitch("_btnLevel2", "_level2", true);
  ShowIfSwitch("_btnJCMM", "_JCMM", true);
  ShowIfSwitch("_btnWarnning", "_warnning", VZIsSwitchTextOn(VZGetStringWithId(kStringWarning)));
  ShowIfSwitch("_btnRZRQ", "_RZRQ", VZIsSwitchTextOn(VZGetStringWithId(kStringMargin)));
  // The unique connection keeps a repeated inflate from running requestAdv twice for one timeout.
  connect(&m_advertTimer, &QTimer::timeout, this, &MainPageFirstView::requestAdv, Qt::UniqueConnection);
}

// A button and its label are separate widgets, so both are switched together. A name the nib does
// not have is skipped.
void MainPageFirstView::ShowIfSwitch(const char* button, const char* label, bool shown) {
  for (const char* name : {button, label}) {
    if (QWidget* view = findChild<QWidget*>(QString::fromLatin1(name))) view->setVisible(shown);
  }
}

// Starts watching the app's activity, then decides what the banner shows. The ask date is written
// only when requestAdv runs, so during the delay the timer's own state is what shows that an ask
// is already on its way.
void MainPageFirstView::willAppear() {
  // A second appearance without a disappearance between them must not register the observers
  // twice.
  if (m_activeNotices.isEmpty()) {
    m_activeNotices.observe(kVZNotifyWillResignActive,
                            [this](const QString&, const QVariantMap&) { applicationWillResignActive(); });
    m_activeNotices.observe(kVZNotifyDidBecomeActive,
                            [this](const QString&, const QVariantMap&) { applicationDidBecomeActive(); });
  }
  // Stays true only while the app is not reactivated during this appearance; willDisappear reads
  // it to decide whether to store the time.
  _shouldHideAd = true;

  VZUserDefaults& defaults = VZUserDefaults::Standard();
  const int state = VZAdvertState(defaults.ObjectForKey(kVZAdmobStateKey));
  // Leaving here keeps the current picture and link as they are and starts no request.
  if (VZAdvertStateKeepsBanner(state)) return;

  m_advUrl = defaults.StringForKey(kVZAdvertUrlKey);
  // Picture and link count only as a pair. If either is missing, the link just read is cleared
  // again so that a tap on the bundled picture opens nothing.
  if (defaults.HasKey(kVZAdvertImageKey) && defaults.HasKey(kVZAdvertUrlKey)) {
    ShowPicture(defaults.ObjectForKey(kVZAdvertImageKey).toByteArray());
  } else {
    m_advUrl.clear();
    setDefaultAdvImage();
  }
  // One request waits at a time: a second appearance within the minute asks nothing more.
  if (VZAdvertRequestDue(defaults.ObjectForKey(kVZAdvertDateKey), VZClockNow().m_nSeconds) &&
      !m_advertTimer.isActive())
    m_advertTimer.start(kVZAdvertDelayMs);
}

// Drops the observers, so activity changes are handled only while the screen is shown. The advert
// timer is not stopped here, and a waiting ask still goes out.
void MainPageFirstView::willDisappear() {
  m_activeNotices.clear();
  if (_shouldHideAd) StoreHideTime();
}

void MainPageFirstView::applicationWillResignActive() {
  StoreHideTime();
}

void MainPageFirstView::applicationDidBecomeActive() {
  // After the app has come back, the time stored when it went inactive is kept: the later
  // willDisappear no longer overwrites it.
  _shouldHideAd = false;
}

// Saves the time as text in seconds with six decimals. For example, 1700000000 s and 250000 µs
// become "1700000000.250000".
void MainPageFirstView::StoreHideTime() {
  const VZTimeNow now = VZClockNow();
  const double seconds = static_cast<double>(now.m_nSeconds) + now.m_nMicroseconds / 1e6;
  QX_Setting_Vars_Proxy::SetVariableValue(kHideAdTime,
                                          QString::asprintf("%lf", seconds).toLatin1().constData(), kSegment);
}

QUrl MainPageFirstView::advertRequestUrl() const {
  CVZIDConvertor* convertor = VZGetIDConvertor();
  // An invalid address tells requestAdv to stop before it writes the ask date.
  if (!convertor) return QUrl();
  VZUserDefaults& defaults = VZUserDefaults::Standard();
  // "0" is sent as the id while no advert is stored.
  const QString id =
      defaults.HasKey(kVZAdvertIdKey) ? defaults.StringForKey(kVZAdvertIdKey) : QStringLiteral("0");
  return VZAdvertRequestUrl(
      ConfiguredUrl(kVZAdvertServerKey), id, CopyVZStringToNsString(convertor->GetUserAccount()),
      CopyVZStringToNsString(convertor->GetUserId()), QCoreApplication::applicationVersion());
}

void MainPageFirstView::requestAdv() {
  // The method can also be called directly, so a timer still waiting is stopped to avoid a second
  // ask.
  m_advertTimer.stop();
  const QUrl url = advertRequestUrl();
  if (!url.isValid()) return;
  VZUserDefaults& defaults = VZUserDefaults::Standard();
  // The date is written before the exchange starts, so an ask that fails counts as well and is not
  // repeated at the next appearance until it is due again.
  defaults.SetObject(kVZAdvertDateKey, QDateTime::fromSecsSinceEpoch(VZClockNow().m_nSeconds, Qt::UTC));
  defaults.Synchronize();

  // The screen may be destroyed while the exchange runs. The closure therefore holds a guarded
  // pointer and its own copy of the address, and the result is posted to the application object
  // instead of the screen.
  QPointer<MainPageFirstView> self(this);
  auto exchange = [self, url] {
    const VZAdvertExchange result = VZRunAdvertExchange(url);
    // The user defaults and the banner belong to the main thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, result] {
          // Tested on the main thread, where widgets are destroyed, so the screen cannot vanish
          // between the test and the call.
          if (self) self->applyAdvertExchange(result);
        },
        Qt::QueuedConnection);
  };
  if (g_ThreadManager) {
    if (std::shared_ptr<ExThread> worker = g_ThreadManager->getThread(VZThreadKind_RequestXmlUrl)) {
      worker->Perform(exchange);
      return;
    }
  }
  // Reached when there is no thread manager or it has no such worker. Nothing waits for this
  // thread; it owns copies of what it uses.
  std::thread(exchange).detach();
}

// A new advert replaces the stored one, a withdrawn one is erased, and any other answer changes
// nothing. The signal is sent in all three cases.
void MainPageFirstView::applyAdvertExchange(const VZAdvertExchange& exchange) {
  VZUserDefaults& defaults = VZUserDefaults::Standard();
  const VZAdvertAnswer& answer = exchange.answer;
  if (answer.kind == VZAdvertAnswer::kNew) {
    m_advUrl = answer.link;
    defaults.SetObject(kVZAdvertUrlKey, answer.link);
    defaults.SetObject(kVZAdvertIdKey, answer.id);
    // Without picture bytes, the picture on screen and the stored one stay as they were.
    if (!exchange.image.isEmpty()) {
      defaults.SetObject(kVZAdvertImageKey, exchange.image);
      ShowPicture(exchange.image);
    }
    defaults.Synchronize();
  } else if (answer.kind == VZAdvertAnswer::kGone) {
    m_advUrl.clear();
    defaults.RemoveObject(kVZAdvertUrlKey);
    defaults.RemoveObject(kVZAdvertImageKey);
    // With the id gone the next request sends "0" again, and with the other two keys gone
    // willAppear falls back to a bundled picture.
    defaults.RemoveObject(kVZAdvertIdKey);
    defaults.Synchronize();
    setDefaultAdvImage();
  }
  emit advertApplied();
}

void MainPageFirstView::ShowPicture(const QByteArray& bytes) {
  if (!m_adImageView) return;
  VZImage picture(QImage::fromData(bytes));
  m_adImageView->setImage(picture);
}

void MainPageFirstView::setDefaultAdvImage() {
  if (!m_adImageView) return;
  // The remainder is 0 to 2, so n is 1 to 3. A random 7 leaves 1, which gives BANNER-2.jpg.
  const int n = static_cast<int>(QRandomGenerator::global()->generate() % 3) + 1;
  m_adImageView->setImage(UIImagePlus::imageNamed(QString::asprintf("BANNER-%d.jpg", n)));
}

void MainPageFirstView::imageTaped() {
  if (m_advUrl.isEmpty()) return;
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPageDetailContent,
                                              {{"TYPE", "advPage"}, {"detailURL", m_advUrl}});
}

void MainPageFirstView::gotoSelfStock() {
  MainPageFirstViewOpen(kPageSelfStockList);
}
void MainPageFirstView::gotoDP() {
  MainPageFirstViewOpen(kPageIndexList);
}
void MainPageFirstView::gotoHQ() {
  MainPageFirstViewOpen(kPageIndexList);
}
void MainPageFirstView::gotoMarket() {
  MainPageFirstViewOpen(kPageMarketRank);
}
void MainPageFirstView::gotoBK() {
  MainPageFirstViewOpen(kPageSectorList);
}
void MainPageFirstView::gotoOtherMarket() {
  MainPageFirstViewOpen(kPageGlobalMarket);
}
void MainPageFirstView::gotoJCMM() {
  MainPageFirstViewOpen(kPageFeatureTables);
}
void MainPageFirstView::gotoZiXun() {
  MainPageFirstViewOpen(kPageSelfStockNews);
}
void MainPageFirstView::gotoZX() {
  MainPageFirstViewOpen(kPageMessageColumn1);
}
void MainPageFirstView::gotoLevel2() {
  MainPageFirstViewOpen(kPageLevel2Menu);
}
void MainPageFirstView::gotoXGMX() {
  MainPageFirstViewOpen(kPageWaveSelectMenu);
}

void MainPageFirstView::gotoGJYJ() {
  // Only the exact text "1" opens the service page; any other text, an empty one included, leads
  // to the warning list.
  if (StringOf(kStringWarning) == QLatin1String("1")) {
    MainPageFirstViewOpen(kPageWarningService);
    return;
  }
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPageWarningList, {{"WarningState", 1}});
}

// Both login settings count as -1 when they cannot be read. The flag is written before the page
// opens, so the page can already find it, and it is left alone when the rule does not ask for it.
void MainPageFirstView::gotoRZRQ() {
  bool gotoRzrq = false;
  const int page = VZMarginEntryPageId(SettingOr(kWtLogin, -1), SettingOr(kCreditWtLogin, -1), gotoRzrq);
  if (gotoRzrq) QX_Setting_Vars_Proxy::SetVariableValue(kGotoRzrq, 1, kSegment);
  MainPageFirstViewOpen(page);
}

void MainPageFirstView::gotoWT() {
  // Clears what an earlier gotoRZRQ may have left in the settings.
  QX_Setting_Vars_Proxy::SetVariableValue(kGotoRzrq, 0, kSegment);
  QX_UI_Public_Proxy::GotoDefaultPageInTabBar(3);
}

void MainPageFirstView::gotoMyPosition() {
  MainPageFirstViewOpen(VZHoldingsEntryPageId(VZReadHoldingsRecords()));
}

void MainPageFirstView::gotoMyAccount() {
  VZGotoMyAccount();
}

void MainPageFirstView::gotoKZ_TZZBH() {
  // gotoFW_TZZBH opens the same page without this value, so the value is what tells the two
  // entries apart.
  QX_UI_Public_Proxy::SetPublicValue("is_kztzzbh", "1");
  MainPageFirstViewOpen(kPageProtectionCategories);
}

void MainPageFirstView::gotoFW_TZZBH() {
  MainPageFirstViewOpen(kPageProtectionCategories);
}

void MainPageFirstView::gotoFW_LNCF() {
  QX_UI_Public_Proxy::SetPublicValue("is_lncf", "1");
  MainPageFirstViewOpen(kPageProductCategory);
}

void MainPageFirstView::gotoDHNV_CFTS() {
  MainPageFirstViewOpen(kPageFortuneTips);
}
void MainPageFirstView::gotoDHNV_ZX() {
  MainPageFirstViewOpen(kPageNewsList);
}

void MainPageFirstView::gotoBKMT_WDKJ() {
  OpenOtherEditionPage(QStringLiteral("我的空间"), QStringLiteral("/wap/account.php"));
}

void MainPageFirstView::gotoBKMT_FXPJ() {
  OpenOtherEditionPage(QStringLiteral("风险评级"), "/wap/risk.php?uid=" + ConfiguredUrl(kOtherEditionUidKey));
}

void MainPageFirstView::gotoBKMT_YYKH() {
  OpenOtherEditionPage(QStringLiteral("预约开户"),
                       "/wap/myzone.php?uid=" + ConfiguredUrl(kOtherEditionUidKey));
}

// The address travels as a public value, not as a page parameter, so it has to be set before the
// page opens. Base and path are simply joined, and the paths passed in begin with a slash.
void MainPageFirstView::OpenOtherEditionPage(const QString& title, const QString& path) {
  QX_UI_Public_Proxy::SetPublicValue("SystemConfig_CacheId", QString::asprintf("%d", 0));
  QX_UI_Public_Proxy::SetPublicValue("webview_url", ConfiguredUrl(kOtherEditionWapKey) + path);
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPageCacheIdWeb,
                                              {{"PageTitleKey", title}, {"bChangeTitleByWebView", "0"}});
}

void VZGotoMyAccount() {
  CVZIDConvertor* convertor = VZGetIDConvertor();
  if (!convertor) return;
  if (!convertor->IsUserAccountRegistered()) {
    QX_UI_Public_Proxy::ShowLoginSignDlg();
    return;
  }
  QString title = VZNormalName(QStringLiteral("gerenzhongxin"));
  // Getting the key itself back means there is no display name for it; an empty title is passed
  // then, not the raw key.
  if (title == QLatin1String("gerenzhongxin")) title.clear();
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPagePersonalCentre,
                                              {{"PageTitleKey", title}, {"bChangeTitleByWebView", "0"}});
}

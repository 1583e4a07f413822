#include "app/entry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>

#include "app/app_customisation.h"
#include "app/app_frame.h"
#include "app/app_globals.h"
#include "app/application_calls.h"
#include "app/main_window.h"
#include "app/os_info.h"
#include "app/public_proxy.h"
#include "app/start_pictures.h"
#include "app/web_wiring.h"
#include "config/resource_files.h"
#include "config/string_table.h"
#include "kit/app_paths.h"
#include "kit/bridges.h"
#include "kit/owner_files.h"
#include "kit/vz_event.h"
#include "kit/vz_file.h"
#include "kit/vz_thread.h"
#include "platform/notification_center.h"
#include "platform/plist.h"
#include "platform/ui/screen.h"
#include "platform/user_defaults.h"
#include "services/logo_manager.h"
#include "services/push_manager.h"
#include "services/url_cache.h"
#include "services/web_manage.h"

namespace {

struct VZUiStep {
  std::function<QWidget*()> make;
  std::function<void()> free;
};
VZUiStep g_uiStep;
// The introduction the program installs, and whether the run starts with the first use over.
std::function<void(QWidget*)> g_firstUseStep;
bool g_bFirstUseOver = false;

constexpr char kInfoPlist[] = "Info.plist";
constexpr char kBundleName[] = "CFBundleName";
constexpr char kBundleVersion[] = "CFBundleVersion";
constexpr char kFallbackFolder[] = "vztolva";
constexpr char kCacheFolder[] = "myCache";
constexpr char kSplashFile[] = "wait_splash.png";
constexpr char kKeyVersion[] = "ITolvaVersion";
constexpr char kKeyFirstUseApp[] = "FirstUseApp";
constexpr char kNotifyBeginButton[] = "BeginButtonPressed";
constexpr int kStringNoIntroduction = 10036;
constexpr int kEventTypeAppState = 1;
constexpr int kEventIdStart = 3;
constexpr int kNetWorkTipDelayMs = 3000;
// On a tall screen the splash leaves the bars' room above and below it.
constexpr int kTallSplashTop = 44;
constexpr int kTallSplashShorter = 88;
const QColor kTallBackground(220, 216, 217);

// The entry state: one per process, outside the object; freeSelf puts it back.
struct EntryState {
  bool bInited = false;
  bool bFrameInited = false;
  QPointer<QLabel> pImageView;
  CVZAppFrame* pAppFrame = nullptr;
  CVZDeviceInfo* pDeviceInfo = nullptr;
  QPointer<QWidget> pReturnWindow;
  std::unique_ptr<VZStartPictures> pStartPictures;
};

EntryState g_state;
VZEntryPaths g_paths;

// The start picture, read at its first paint: the frame's UI mostly takes its place before the window is
// first drawn, and the picture is then never decoded.
class SplashPicture : public QLabel {
 public:
  SplashPicture(const QString& file, QWidget* parent) : QLabel(parent), m_file(file) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!m_file.isEmpty()) {
      m_picture = QPixmap(m_file);
      m_file.clear();
    }
    QPainter(this).drawPixmap(contentsRect(), m_picture);
  }

 private:
  QString m_file;
  QPixmap m_picture;
};

bool IsTallScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen && VZUIWindow::FrameForScreenHeight(screen->size().height()).height() != 480;
}

// A folder there is used; otherwise it is made with the folders above it. A plain file in the way is no
// document folder: the next candidate is tried.
bool UseOrCreateFolder(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo there(path);
  if (there.exists()) return there.isDir();
  return QDir().mkpath(path);
}

// The document folder named after the bundle: the one given, else inside the documents folder.
QString NamedDocumentFolder(const QString& bundleName) {
  if (!g_paths.documentFolder.isEmpty()) return QDir::cleanPath(QDir(g_paths.documentFolder).absolutePath());
  if (bundleName.isEmpty() || g_paths.documentsRoot.isEmpty()) return QString();
  return QDir::cleanPath(QDir(g_paths.documentsRoot).absoluteFilePath(bundleName));
}

// The platform's documents folder: a given document folder holds everything of the run (so nothing lands
// beside it); else the documents root, a folder of this app's own.
QString EntryPlatformDocumentsFolder() {
  const QString folder = !g_paths.documentFolder.isEmpty() ? g_paths.documentFolder : g_paths.documentsRoot;
  return QDir::cleanPath(QDir(folder).absolutePath());
}

// The folders of the run and what lies under them, owner-only; a folder inside another is walked once.
void NarrowFoldersToOwner(const QStringList& folders) {
  QStringList walked;
  for (const QString& folder : folders) {
    if (folder.isEmpty()) continue;
    const bool inside = std::any_of(walked.begin(), walked.end(), [&folder](const QString& done) {
      return folder == done || folder.startsWith(done + '/');
    });
    if (inside) continue;
    VZNarrowToOwner(folder.toStdString());
    walked << folder;
  }
}

QString CacheFolder() {
  return QString::fromStdString(g_strDocumentPath) + '/' + kCacheFolder;
}

// Whether this start shows the introduction: no first use recorded, not called by another app, an
// introduction to show, and string 10036 present and not true.
bool IntroductionDue() {
  if (!g_firstUseStep || VZUserDefaults::Standard().HasKey(kKeyFirstUseApp)) return false;
  if (ApplicationCallsManager::sharedInstance()->isLaunchedByApplicationCalls()) return false;
  const CVZString16* noIntroduction = VZGetStringWithId(kStringNoIntroduction);
  return noIntroduction && !VZReadsAsTrue(CopyVZStringToNsString(noIntroduction));
}

void SendStartEvent() {
  CVZEvent event;
  event.SetEventType(kEventTypeAppState);
  event.SetEventId(kEventIdStart);
  if (CVZAppFrame* frame = VZGetAppFrame()) frame->HandleEvent(&event);
}

}  // namespace

void VZEntry::SetPaths(const VZEntryPaths& paths) {
  g_paths = paths;
}

const VZEntryPaths& VZEntry::Paths() {
  return g_paths;
}

QLabel* VZEntry::splashView() {
  return g_state.pImageView.data();
}

CVZAppFrame* VZEntry::appFrame() {
  return g_state.pAppFrame;
}

bool VZEntry::isInited() {
  return g_state.bInited;
}

bool VZEntry::isFrameInited() {
  return g_state.bFrameInited;
}

VZEntry::VZEntry() {
  m_begin.observe(kNotifyBeginButton, [this](const QString&, const QVariantMap&) { beginButtonPressed(); });
  g_state.bInited = false;
  g_state.pReturnWindow = nullptr;
  g_pCacheMngr = nullptr;
  g_ThreadManager = nullptr;
  g_pPushManager = nullptr;
  g_pLogoManager = nullptr;
  g_pFunctionList = nullptr;
  initSelf();
}

VZEntry::~VZEntry() {
  freeSelf();
  g_state.pReturnWindow = nullptr;
}

void VZEntry::initSelf() {
  if (g_state.bInited) return;
  g_pPushManager = nullptr;
  g_ThreadManager = new VZThreadManager;
  g_pLogoManager = new LogoManager;
  g_pFunctionList = new FunctionList;
  g_pFunctionList->Init();

  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect windowFrame = VZUIWindow::FrameForScreenHeight(screen ? screen->size().height() : 0);
  VZMainScreen::setBounds(QRectF(QPointF(0, 0), QSizeF(windowFrame.size())));
  g_vzWindow = new VZUIWindow(windowFrame);
  g_vzWindow->initVZWindow();
  QPalette palette = g_vzWindow->palette();
  palette.setColor(QPalette::Window, Qt::black);
  g_vzWindow->setPalette(palette);
  g_vzWindow->setAutoFillBackground(true);

  initGrolbe();
  g_state.pStartPictures = std::make_unique<VZStartPictures>();
  if (g_bFirstUseOver) {
    VZUserDefaults::Standard().SetObject(kKeyFirstUseApp, QStringLiteral("NO"));
    VZUserDefaults::Standard().Synchronize();
  }
  SetVZCache();
  g_state.bFrameInited = false;
  g_vzWindow->signNotify(true);
  g_osInfo = new OsInfo;
  g_osInfo->initObject();
  g_state.bInited = true;
}

void VZEntry::initGrolbe() {
  // Everything the app writes (accounts, branches, databases, logs, the web engine's profile) is its
  // owner's alone, whatever umask the process came with.
  VZKeepNewFilesPrivate();
  const QString bundle = QDir::cleanPath(QDir(g_paths.bundlePath).absolutePath());
  const QVariantMap info = VZReadPlistFile(bundle + '/' + kInfoPlist).toMap();
  const QString bundleName = info.value(kBundleName).toString();
  const QString bundleVersion = info.value(kBundleVersion).toString();
  // The web pages' client identity and the bundle-version fallbacks read the application's version.
  if (!bundleVersion.isEmpty()) QCoreApplication::setApplicationVersion(bundleVersion);

  // The user defaults live in the platform's documents folder, so they are in place before the version
  // check.
  const QString named = NamedDocumentFolder(bundleName);
  const QString platformDocuments = EntryPlatformDocumentsFolder();
  VZUserDefaults::SetStoreFile(platformDocuments + '/' +
                               (bundleName.isEmpty() ? kFallbackFolder : bundleName) + ".ini");

  QString documents;
  if (!bundleName.isEmpty() && !bundleVersion.isEmpty()) {
    VZUserDefaults& defaults = VZUserDefaults::Standard();
    const bool known = defaults.HasKey(kKeyVersion);
    const bool changed = known && defaults.StringForKey(kKeyVersion) != bundleVersion;
    if (changed) {
      defaults.RemoveObject(kKeyFirstUseApp);
      defaults.Synchronize();
    }
    if (!known || changed) {
      g_bUpdateVersion = 1;
      defaults.SetObject(kKeyVersion, bundleVersion);
      defaults.Synchronize();
      std::thread(&VZEntry::clearHistoryRecord, named + '/' + kCacheFolder).detach();
    }
    if (UseOrCreateFolder(named)) documents = named;
  }
  if (documents.isEmpty() && !g_paths.documentsRoot.isEmpty()) {
    const QString fallback = QDir::cleanPath(QDir(g_paths.documentsRoot).absoluteFilePath(kFallbackFolder));
    if (UseOrCreateFolder(fallback)) documents = fallback;
  }
  if (documents.isEmpty()) documents = QDir::cleanPath(QDir(g_paths.documentsRoot).absolutePath());

  g_strDocumentPath = documents.toStdString();
  g_strPlatformDocumentsPath = platformDocuments.toStdString();
  // Files an earlier version or another umask left readable by others are narrowed once here.
  NarrowFoldersToOwner({platformDocuments, documents});
  // A kill between a store's temporary file and its rename leaves the file; a start clears them.
  for (const std::string& folder : {g_strDocumentPath, g_strPlatformDocumentsPath, VZGetPassportFolderPath()})
    VZRemoveStaleTempFilesIn(folder);
  g_strPackagePath = bundle.toStdString();
  if (!g_strDocumentPath.empty() && !g_strPackagePath.empty() && !g_pWebManage) {
    g_pWebManage = (new VZWebManage)->initManage(documents, bundle);
  }
}

void VZEntry::clearHistoryRecord(const QString& cacheFolder) {
  // Stored web pages and the local login page are folders and stay; loose files go.
  const QFileInfoList entries = QDir(cacheFolder).entryInfoList(QDir::Files | QDir::System | QDir::Hidden);
  for (const QFileInfo& entry : entries) {
    if (!entry.isDir()) QFile::remove(entry.absoluteFilePath());
  }
}

void VZEntry::SetVZCache() {
  if (g_strDocumentPath.empty()) return;
  // One cache for every system: the disk cache sits in the cache folder of the document folder.
  const QString folder = CacheFolder();
  QDir().mkpath(folder);
  g_pCacheMngr = new VZURLCache(VZURLCache::kMemoryCapacity, VZURLCache::kDiskCapacity, folder);
  VZInstallWebSide();
}

void VZEntry::show() {
  initSelf();
  // The phone's navigation-bar appearance (background picture and tint) has no counterpart on the
  // desktop; the UI framework draws its own bars.
  if (!g_state.bFrameInited) {
    if (!g_state.pImageView) {
      QString logo;
      if (g_pLogoManager) {
        g_pLogoManager->initList();
        logo = g_pLogoManager->getPropreLogo();
      }
      QString file;
      const QString documents = QString::fromStdString(g_strDocumentPath);
      if (!logo.isEmpty() && QFileInfo::exists(documents + '/' + logo)) file = documents + '/' + logo;
      if (file.isEmpty()) file = QString::fromStdString(g_strPackagePath) + '/' + kSplashFile;

      QLabel* splash = new SplashPicture(file, g_vzWindow);
      QRect frame(QPoint(0, 0), g_vzWindow->size());
      if (IsTallScreen()) {
        frame.translate(0, kTallSplashTop);
        frame.setHeight(frame.height() - kTallSplashShorter);
        QPalette palette = g_vzWindow->palette();
        palette.setColor(QPalette::Window, kTallBackground);
        g_vzWindow->setPalette(palette);
      }
      splash->setGeometry(frame);
      splash->show();
      g_state.pImageView = splash;
    }
    InitFrame();
    // The UI comes on a later turn of the main loop, after show has returned.
    QMetaObject::invokeMethod(
        this, [this] { CreateUI(); }, Qt::QueuedConnection);
  }
  g_vzWindow->show();
  g_vzWindow->raise();
  g_vzWindow->activateWindow();
  // The introduction's begin button ends the first use and connects; otherwise the start does.
  if (!IntroductionDue()) beginButtonPressed();
}

void VZEntry::InitFrame() {
  g_state.bFrameInited = true;
  g_state.pAppFrame = new CVZAppFrame;
  g_pAppFrame = g_state.pAppFrame;
  g_state.pAppFrame->InitFrame();
  g_state.pAppFrame->SetIphoneEntry(this);
  if (g_bUpdateVersion) {
    g_state.pAppFrame->ClearHistoryRecord();
    g_bUpdateVersion = 0;
  }
  g_state.pDeviceInfo = new CVZDeviceInfo;
  g_state.pAppFrame->SetDeviceInfoMp(g_state.pDeviceInfo);
  if (!g_pPushManager && g_pFunctionList && g_pFunctionList->m_nPush == 1) g_pPushManager = new VZPushManager;
}

void VZEntry::beginButtonPressed() {
  VZUserDefaults& defaults = VZUserDefaults::Standard();
  defaults.SetObject(kKeyFirstUseApp, QStringLiteral("NO"));
  defaults.Synchronize();
  if (g_osInfo) {
    g_osInfo->setEdgeStateChanged(0);
    g_osInfo->checkNet();
  }
  if (QX_Middle_Public_Proxy::IsHasNetWork()) {
    SendStartEvent();
  } else if (g_osInfo && !g_osInfo->isReachable()) {
    ArmNetWorkTipTimer();
  }
}

void VZEntry::ArmNetWorkTipTimer() {
  QTimer::singleShot(kNetWorkTipDelayMs, this, [this] { showNetWorkTip(); });
}

void VZEntry::CreateUI() {
  if (g_state.pAppFrame) g_state.pAppFrame->CreateUI();
  // The UI framework's frame object, its root view the window's. The status bar is the window's strip.
  bool hasRootView = false;
  if (g_uiStep.make && g_vzWindow) {
    if (QWidget* root = g_uiStep.make()) {
      g_vzWindow->setRootView(root);
      hasRootView = true;
    }
  }

  VZUserDefaults& defaults = VZUserDefaults::Standard();
  if (!defaults.HasKey(kKeyFirstUseApp)) {
    if (ApplicationCallsManager::sharedInstance()->isLaunchedByApplicationCalls()) {
      if (!g_bLocalApp) {
        if (g_osInfo) g_osInfo->setEdgeStateChanged(0);
        if (g_vzWindow) g_vzWindow->activeEdge();
        if (QX_Middle_Public_Proxy::IsHasNetWork())
          SendStartEvent();
        else if (g_osInfo && !g_osInfo->isReachable())
          ArmNetWorkTipTimer();
      }
    } else {
      const CVZString16* noIntroduction = VZGetStringWithId(kStringNoIntroduction);
      if (noIntroduction && !VZReadsAsTrue(CopyVZStringToNsString(noIntroduction)) && g_firstUseStep &&
          g_vzWindow) {
        // Its begin button posts "BeginButtonPressed".
        g_firstUseStep(g_vzWindow);
      }
    }
  }
  if (g_state.pImageView && hasRootView) {
    delete g_state.pImageView.data();
    g_state.pImageView = nullptr;
  }
}

void VZEntry::showNetWorkTip() {
  if (g_vzWindow) g_vzWindow->showNetWorkTip();
}

void VZEntry::freeSelf() {
  if (!g_state.bInited) return;
  if (g_state.pStartPictures) g_state.pStartPictures->Save();
  g_state.pStartPictures.reset();
  delete g_state.pImageView.data();
  g_state.pImageView = nullptr;
  if (g_vzWindow) g_vzWindow->signNotify(false);
  delete g_state.pAppFrame;
  g_state.pAppFrame = nullptr;
  g_pAppFrame = nullptr;
  delete g_state.pDeviceInfo;
  g_state.pDeviceInfo = nullptr;

  if (g_uiStep.free) g_uiStep.free();
  delete g_vzWindow;
  g_vzWindow = nullptr;
  g_strDocumentPath.clear();
  g_strPlatformDocumentsPath.clear();
  g_strPackagePath.clear();
  delete g_osInfo;
  g_osInfo = nullptr;
  VZRemoveWebSide();
  delete g_pWebManage;
  g_pWebManage = nullptr;
  g_state.bFrameInited = false;
  g_state.bInited = false;

  delete g_pCacheMngr;
  g_pCacheMngr = nullptr;
  delete g_ThreadManager;
  g_ThreadManager = nullptr;
  delete g_pPushManager;
  g_pPushManager = nullptr;
  delete g_pLogoManager;
  g_pLogoManager = nullptr;
  delete g_pFunctionList;
  g_pFunctionList = nullptr;
}

QWidget* VZEntry::getVZWindow() {
  return g_vzWindow;
}

void VZEntry::setBackWindow(QWidget* window) {
  g_state.pReturnWindow = window;
}

void VZEntry::goBackWindow() {
  QWidget* host = g_state.pReturnWindow.data();
  if (!host) return;
  if (g_vzWindow) g_vzWindow->hide();
  host->show();
  host->raise();
  host->activateWindow();
  if (m_pDelegate) m_pDelegate->willGoBack();
  QMetaObject::invokeMethod(
      this, [this] { freeSelf(); }, Qt::QueuedConnection);
}

void VZSetFirstUseStep(std::function<void(QWidget* window)> show) {
  g_firstUseStep = std::move(show);
}

void VZSetFirstUseOver(bool over) {
  g_bFirstUseOver = over;
}

void VZSetUiStep(std::function<QWidget*()> make, std::function<void()> free) {
  g_uiStep = {std::move(make), std::move(free)};
}

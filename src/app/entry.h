// The start-up driver of the app: builds the process-wide services in their fixed order, fixes the
// document folder, detects a new app version, shows the splash, makes the application frame, queues the
// creation of the UI and sends the start event. freeSelf releases everything it made.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

#include "platform/notification_center.h"

class CVZAppFrame;
class CVZDeviceInfo;
class CVZTimer;
class QLabel;
class QWidget;

// A host app that embeds the entry is told when control goes back to it.
class GoBackDelegate {
 public:
  virtual ~GoBackDelegate() = default;
  virtual void willGoBack() {}
};

// Where the entry finds the bundle and places the document folder; set before the entry is made.
struct VZEntryPaths {
  // The app bundle (its Info.plist and resources).
  QString bundlePath;
  // The platform's documents folder, a folder of this app's own: it holds the document folder named after
  // the bundle, the user defaults, the passport folder, the push state and the news cache.
  QString documentsRoot;
  // When set, the document folder itself (created when missing); it then also stands for the platform's
  // documents folder, so a run writes nothing beside it, and documentsRoot is not used.
  QString documentFolder;
};

// The UI framework's share of the entry's UI step: make makes the frame object and answers the view that
// becomes the main window's root (null keeps the splash); free releases the frame when the entry frees
// itself. Installed by the program, which links the UI framework; without it the splash stays.
void VZSetUiStep(std::function<QWidget*()> make, std::function<void()> free);

// The first-use introduction, laid over the main window by show when the start asks for it (installed by
// the program, which links the pages).
void VZSetFirstUseStep(std::function<void(QWidget* window)> show);
// The run starts with the first use over ("FirstUseApp" = "NO" after the version check), as the page tool
// and the end-to-end runs do.
void VZSetFirstUseOver(bool over);

class VZEntry : public QObject {
 public:
  static void SetPaths(const VZEntryPaths& paths);
  static const VZEntryPaths& Paths();

  // Observes "BeginButtonPressed", clears the globals, initSelf.
  VZEntry();
  ~VZEntry() override;

  // The start sequence; safe to call again.
  void show();
  void initSelf();
  void initGrolbe();
  void SetVZCache();
  void InitFrame();
  void CreateUI();
  void beginButtonPressed();
  void showNetWorkTip();
  // Removes the plain files of the cache folder (own thread).
  static void clearHistoryRecord(const QString& cacheFolder);
  void freeSelf();

  QWidget* getVZWindow();
  void setBackWindow(QWidget* window);
  void goBackWindow();
  GoBackDelegate* delegate() const { return m_pDelegate; }
  void setDelegate(GoBackDelegate* delegate) { m_pDelegate = delegate; }

  // The splash view while it is on screen.
  // The entry state is one per process, kept outside the object.
  static QLabel* splashView();
  static CVZAppFrame* appFrame();
  static bool isInited();
  static bool isFrameInited();

 private:
  void ArmNetWorkTipTimer();

  GoBackDelegate* m_pDelegate = nullptr;
  VZObservations m_begin{this};
};

// The page tool's run: once the app has logged in to the quote server, opens a page by id (or chooses
// every tab in turn, as a tap would), waits until its answers have arrived (some answer, then a quiet
// spell) or the wait runs out, and writes a PNG of the whole main window (one per tab, "tab<N>.png" in a
// folder). With steps, runs them once the page's answers are in and writes the picture after the last.
// A developer tool of the program's "--shot", "--shot-tabs" and "--shot-steps" options.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

#include "pagetool/page_steps.h"
#include "pagetool/page_sweep.h"

class VZPageShot : public QObject {
 public:
  // loggedIn says whether the app has logged in; done gets true once the PNG is written.
  VZPageShot(int pageId, QString file, std::function<bool()> loggedIn, std::function<void(bool ok)> done);
  // Every tab of the tab frame, each written to folder/tab<N>.png.
  static std::unique_ptr<VZPageShot> EveryTab(QString folder, std::function<bool()> loggedIn,
                                              std::function<void(bool ok)> done);

  // Registers the one-page frame for type 0 (pages shown without the tab frame).
  static void UseSinglePageFrame();
  void Start();
  // The page is opened with this "stockCode" (none when empty).
  void SetStockCode(const QString& code) { m_code = code; }
  // Setting variables (segment "default") written just before the page opens, as the menus do that open
  // a chart page on one of its indicators.
  void SetSettings(QVariantMap settings) { m_settings = std::move(settings); }
  // The window is turned landscape (as the turn key does) before the page opens, so the page shows as its
  // landscape twin at the landscape size.
  void SetLandscape(bool landscape) { m_bLandscape = landscape; }
  // Steps run on the page before its picture (not for every tab).
  void SetSteps(std::vector<VZPageStep> steps) { m_steps = std::move(steps); }
  // With the page's picture, the texts the window draws are written here (see page_texts.h).
  void SetTextsFile(QString file) { m_textsFile = std::move(file); }
  // Grows as the run moves on (the page opened, tabs shot, steps begun), so a guard against a hang can tell
  // a slow run from a stuck one.
  size_t Progress() const;

 private:
  // Opens the next page or tab; false when it cannot be shown.
  bool OpenNext();
  // The page (or the tab at its root) is what the window shows.
  bool InFront() const;
  void Step();
  // The wait after an open or a settle is over.
  void WaitOver();
  // Called each time the event loop has nothing left to do: the first page opens on the turn after the
  // login, not on the next step.
  void OpenOnceReady();
  // A new wait for answers begins.
  void ResetWait();
  void RunSteps();
  void Settle(std::function<void()> then, bool outwaitTimers = true);
  void OpenPage(int pageId, const QString& code, const QVariantMap& params,
                std::function<void(bool ok)> then);
  bool Write(const QString& file);
  // The picture, and the texts the window draws into textsFile (none when empty).
  bool Write(const QString& file, const QString& textsFile);
  // Waits until the pages follow the window's shape (then the turn's answers), then calls then.
  void WaitTurned(std::function<void(bool ok)> then);

  int m_nPageId;
  QString m_file;
  QString m_textsFile;
  bool m_bEveryTab = false;
  int m_nTab = 0;
  int m_nReopens = 0;
  QString m_code;
  QVariantMap m_params;
  QVariantMap m_settings;
  std::function<bool()> m_loggedIn;
  std::function<void(bool)> m_done;
  QTimer m_timer;
  bool m_bOpened = false;
  bool m_bOpenQueued = false;
  int m_nAnswersAtOpen = 0;
  int m_nLastAnswers = 0;
  int m_nQuietSteps = 0;
  int m_nSteps = 0;
  std::vector<VZPageStep> m_steps;
  std::unique_ptr<VZPageStepRunner> m_runner;
  std::unique_ptr<VZPageSweep> m_sweep;
  // While a step waits: called once the wait is over, in place of writing the picture.
  std::function<void(bool ok)> m_afterWait;
  // A settle waits for answers without a page of its own to bring back to the front.
  bool m_bSettling = false;
  // Whether the settle also outwaits the pages' short timers and self-closing tips.
  bool m_bOutwaitTimers = true;
  bool m_bLandscape = false;
  bool m_bTurned = false;
  QTimer m_turnTimer;
  int m_nTurnSteps = 0;
  std::function<void(bool ok)> m_afterTurn;
  // A web view of the window was seen loading since the wait began.
  bool m_bSawWebLoad = false;
  // Requests were seen in flight since the wait began; how many had been sent at the last look.
  bool m_bSawRequest = false;
  int m_nLastSent = 0;
  // Pushes came since the wait began; one came after the last answer; how many had come at the last look.
  bool m_bSawPush = false;
  bool m_bPushSinceAnswer = false;
  int m_nLastPushes = 0;
};

// The page tool's run: once the app has logged in to the quote server, opens a page by id, waits until
// its answers have arrived (some answer, then a quiet spell) or the wait runs out, and writes a PNG of the
// whole main window. A developer tool of the program's "--shot" option.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class VZPageShot : public QObject {
 public:
  // loggedIn says whether the app has logged in; done gets true once the PNG is written.
  VZPageShot(int pageId, QString file, std::function<bool()> loggedIn, std::function<void(bool ok)> done);

  // Registers the one-page frame for type 0 (the tool shows pages without the tab frame).
  static void UseSinglePageFrame();
  void Start();
  // The page is opened with this "stockCode" (none when empty).
  void SetStockCode(const QString& code) { m_code = code; }

 private:
  void Step();
  bool Write();

  int m_nPageId;
  QString m_file;
  QString m_code;
  std::function<bool()> m_loggedIn;
  std::function<void(bool)> m_done;
  QTimer m_timer;
  bool m_bOpened = false;
  int m_nAnswersAtOpen = 0;
  int m_nLastAnswers = 0;
  int m_nQuietSteps = 0;
  int m_nSteps = 0;
};

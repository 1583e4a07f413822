/*
 * Polls with one repeating timer through three states: waiting for the frame work and the login,
 * waiting for the opened page's answers, then writing the picture and reporting through m_done.
 * Whether answers have come is judged by comparing QXUIFrameWork::answerCount() from one step to
 * the next.
 */
#include "ui/page_shot.h"

#include <QPixmap>

#include <cstdio>

#include "app/main_window.h"
#include "app/ui_public_proxy.h"
#include "ui/frame_work.h"
#include "ui/single_page_frame.h"

namespace {
constexpr int kStepMs = 100;
// Answers are in once none came for this many steps after the first one.
constexpr int kQuietSteps = 5;
// The whole wait for the page's answers, and for a first answer of a page that may ask for none.
constexpr int kAnswerWaitSteps = 80;
constexpr int kNoAnswerWaitSteps = 30;
}  // namespace

VZPageShot::VZPageShot(int pageId, QString file, std::function<bool()> loggedIn,
                       std::function<void(bool)> done)
    : m_nPageId(pageId), m_file(std::move(file)), m_loggedIn(std::move(loggedIn)), m_done(std::move(done)) {
  m_timer.setInterval(kStepMs);
  connect(&m_timer, &QTimer::timeout, this, [this] { Step(); });
}

void VZPageShot::UseSinglePageFrame() {
  QXUIFrameWork::registerFrameType(0, [] { return new QXUISinglePageFm; });
}

void VZPageShot::Start() {
  m_timer.start();
}

void VZPageShot::Step() {
  if (!m_bOpened) {
    // Ticks before the login are not counted in m_nSteps, so the limits below run from the opening
    // of the page.
    if (!g_uiframeWork || !m_loggedIn()) return;
    m_bOpened = true;
    QVariantMap params;
    if (!m_code.isEmpty()) params.insert(kVZPageParamStockCode, m_code);
    if (!QX_UI_Public_Proxy::GogoPageWithIdAndParams(m_nPageId, params)) {
      std::fprintf(stderr, "vztolva: page %d could not be opened\n", m_nPageId);
      m_timer.stop();
      m_done(false);
      return;
    }
    m_nAnswersAtOpen = m_nLastAnswers = QXUIFrameWork::answerCount();
    return;
  }
  const int answers = QXUIFrameWork::answerCount();
  m_nQuietSteps = answers == m_nLastAnswers ? m_nQuietSteps + 1 : 0;
  m_nLastAnswers = answers;
  const bool arrived = answers > m_nAnswersAtOpen && m_nQuietSteps >= kQuietSteps;
  // m_nSteps runs on across both limits: with no answer the wait ends at step 30 (3 s), while a
  // first answer at step 29 moves the end to step 80 (8 s).
  const int limit = answers > m_nAnswersAtOpen ? kAnswerWaitSteps : kNoAnswerWaitSteps;
  if (!arrived && ++m_nSteps < limit) return;
  if (!arrived)
    std::fprintf(stderr, "vztolva: no answers for page %d, the page is shown as it is\n", m_nPageId);
  // Stopped before m_done, so no further step can run from inside the callback.
  m_timer.stop();
  m_done(Write());
}

bool VZPageShot::Write() {
  if (!g_vzWindow) return false;
  const bool ok = g_vzWindow->grab().save(m_file, "PNG");
  std::fprintf(stderr, ok ? "vztolva: page %d written to %s\n" : "vztolva: page %d not written to %s\n",
               m_nPageId, qPrintable(m_file));
  return ok;
}

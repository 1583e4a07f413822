/*
 * Times one page switch at a time with a single PaintWatch that the three public functions share.
 * Start sets the clock, the first AnswerArrived puts an event filter on the application, and the
 * next paint of that page or of a widget inside it stores the figure and takes the filter off.
 */
#include "ui/page_switch_clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include "comm/awaited_answers.h"

Q_LOGGING_CATEGORY(lcVZTiming, "vz.timing", QtWarningMsg)

namespace {

// Watches paints only between a switch's first answer and the page's next paint.
class PaintWatch : public QObject {
 public:
  void StartSwitch(int pageId) {
    Disarm();
    m_nPageId = pageId;
    m_bAnswered = false;
    m_dRoundTripMs = -1;
    m_nStartNs = VZAwaitedAnswers::NowNs();
    m_clock.start();
  }

  void Answered(QWidget* page) {
    if (m_bAnswered || !m_clock.isValid() || !page) return;
    m_bAnswered = true;
    m_page = page;
    const int64_t sent = VZAwaitedAnswers::LastSentNs();
    const int64_t received = VZAwaitedAnswers::LastReceivedNs();
    // A request older than the switch leaves the round trip at -1. One sent 2,000,000 ns and
    // answered 14,500,000 ns after the start gives 12.5 ms.
    if (sent >= m_nStartNs && received >= sent) m_dRoundTripMs = (received - sent) / 1e6;
    qApp->installEventFilter(this);
  }

  VZPageSwitchFigure last() const { return m_last; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!m_page) {
      // The page was destroyed before it painted: the switch ends without a figure and last()
      // keeps the one before.
      Disarm();
    } else if (widget == m_page || m_page->isAncestorOf(widget)) {
      m_last = {m_nPageId, m_clock.elapsed(), m_dRoundTripMs};
      qCDebug(lcVZTiming, "page %d drawn with its answers %lld ms after the switch (round trip %.1f ms)",
              m_last.pageId, static_cast<long long>(m_last.milliseconds), m_last.roundTripMilliseconds);
      Disarm();
    }
    return false;
  }

 private:
  void Disarm() {
    if (qApp) qApp->removeEventFilter(this);
    m_page = nullptr;
    // An invalid clock makes Answered ignore further answers until the next StartSwitch.
    m_clock.invalidate();
  }

  int m_nPageId = 0;
  bool m_bAnswered = false;
  int64_t m_nStartNs = 0;
  double m_dRoundTripMs = -1;
  QPointer<QWidget> m_page;
  QElapsedTimer m_clock;
  VZPageSwitchFigure m_last;
};

PaintWatch& Watch() {
  static PaintWatch watch;
  return watch;
}

}  // namespace

namespace VZPageSwitchClock {

void Start(int pageId) {
  Watch().StartSwitch(pageId);
}

void AnswerArrived(QWidget* page) {
  Watch().Answered(page);
}

VZPageSwitchFigure LastFigure() {
  return Watch().last();
}

}  // namespace VZPageSwitchClock

/*
 * Draws a spinner whose timer moves the brightest spoke on by one each 80 ms, a full turn in 960
 * ms, and keeps a separate process-wide flag for network activity. The timer's running state is
 * the animation state, so starting twice changes nothing.
 */
#include "platform/ui/activity_indicator.h"

#include <QPainter>

namespace {
constexpr int kSpokes = 12;
constexpr int kStepMs = 80;
const QColor kSpokeColour(Qt::darkGray);
bool g_bNetworkActivity = false;
}  // namespace

VZActivityIndicator::VZActivityIndicator(QWidget* parent) : VZView(parent) {
  setFrame(QRectF(0, 0, kSize, kSize));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  m_timer.setInterval(kStepMs);
  connect(&m_timer, &QTimer::timeout, this, [this] {
    m_nStep = (m_nStep + 1) % kSpokes;
    update();
  });
  hide();
}

void VZActivityIndicator::startAnimating() {
  if (m_timer.isActive()) return;
  m_timer.start();
  show();
}

void VZActivityIndicator::stopAnimating() {
  m_timer.stop();
  hide();
}

void VZActivityIndicator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(width() / 2.0, height() / 2.0);
  const double radius = std::min(width(), height()) / 2.0;
  for (int i = 0; i < kSpokes; ++i) {
    // Steps since this spoke was the brightest; adding kSpokes keeps the remainder from going
    // negative. At step 3, spoke 3 has age 0 and full alpha, spoke 2 has age 1 and 11/12, and
    // spoke 4 has age 11 and 1/12.
    const int age = (m_nStep - i + kSpokes) % kSpokes;
    QColor grey(kSpokeColour);
    grey.setAlphaF(1.0 - age / double(kSpokes));
    painter.setPen(QPen(grey, radius / 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(0, -radius / 2), QPointF(0, -radius + radius / 8));
    painter.rotate(360.0 / kSpokes);
  }
}

void VZStatusBar::setNetworkActivityIndicatorVisible(bool visible) {
  g_bNetworkActivity = visible;
}

bool VZStatusBar::networkActivityIndicatorVisible() {
  return g_bNetworkActivity;
}

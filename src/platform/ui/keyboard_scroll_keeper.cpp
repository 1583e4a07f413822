#include "platform/ui/keyboard_scroll_keeper.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>

#include "platform/ui/scroll_view.h"
#include "platform/ui/soft_keyboard.h"

VZKeyboardScrollKeeper& VZKeyboardScrollKeeper::shared() {
  static VZKeyboardScrollKeeper* keeper = new VZKeyboardScrollKeeper;  // lives as long as the application
  return *keeper;
}

VZKeyboardScrollKeeper::VZKeyboardScrollKeeper() {
  // Seen before the field itself hears of its focus, so the note comes before the form scrolls.
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
  m_keyboard.observe(QString::fromLatin1(kVZKeyboardWillHideNotification),
                     [this](const QString&, const QVariantMap&) { restore(); });
}

bool VZKeyboardScrollKeeper::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
    auto* input = static_cast<QWidget*>(watched);
    if (VZWantsSoftKeyboard(input)) note(input);
  }
  return false;
}

void VZKeyboardScrollKeeper::note(QWidget* input) {
  if (m_bNoted || !input) return;
  m_bNoted = true;
  m_offsets.clear();
  for (QWidget* up = input->parentWidget(); up; up = up->parentWidget())
    if (auto* scroll = qobject_cast<VZScrollView*>(up))
      m_offsets.emplace_back(scroll, scroll->contentOffset());
}

void VZKeyboardScrollKeeper::restore() {
  if (!m_bNoted) return;
  m_bNoted = false;
  for (const auto& [scroll, offset] : std::exchange(m_offsets, {})) {
    if (!scroll) continue;
    const QSizeF content = scroll->contentSize();
    const QMarginsF inset = scroll->contentInset();
    // Within what the content now offers (a transfer may have shortened the form meanwhile).
    const double maxY = std::max(-inset.top(), content.height() + inset.bottom() - scroll->height());
    const double maxX = std::max(-inset.left(), content.width() + inset.right() - scroll->width());
    const QPointF at(std::clamp(offset.x(), -inset.left(), maxX), std::clamp(offset.y(), -inset.top(), maxY));
    if (at != scroll->contentOffset()) scroll->setContentOffset(at, false);
  }
}

/*
 * Works out how far a form's view must move to clear the keyboard, and undoes the move later. Both
 * keep() and the did-show notification lead to apply(), which measures the kept widgets and hands
 * moveBy() the total room. A room of 0 means the view stands at its own place; moveBy() saves that
 * place when leaving 0, and giveBack() restores it.
 */
#include "trade/kit/keyboard_room.h"

#include <algorithm>

#include "platform/ui/scroll_view.h"
#include "platform/ui/soft_keyboard.h"
#include "platform/ui/view.h"
#include "trade/kit/trade_order_keypad.h"

TradeKeyboardRoom::TradeKeyboardRoom(QObject* owner) : QObject(owner) {
  m_keyboard.observe(QString::fromLatin1(kVZKeyboardDidShowNotification),
                     [this](const QString&, const QVariantMap&) { apply(); });
  m_keyboard.observe(QString::fromLatin1(kVZKeyboardWillHideNotification),
                     [this](const QString&, const QVariantMap&) {
                       VZTakeKeyBack(m_hideKey);
                       // With nothing kept, the next showing of the keyboard moves nothing until
                       // keep() is called again.
                       m_kept.clear();
                       giveBack();
                     });
}

TradeKeyboardRoom::~TradeKeyboardRoom() {
  // The key is a child of the keyboard's host, not of this object, so it is deleted here; the
  // pointer is null if the host went first.
  delete m_hideKey.data();
}

void TradeKeyboardRoom::placeHideKey(QWidget* host) {
  if (!m_hide) return;
  if (!m_hideKey) {
    m_hideKey = VZMakeKeyboardHideKey("keyboardRoomHide", kTradeHideKeyFrame);
    connect(m_hideKey, &VZButton::clicked, this, [this] {
      if (m_hide) m_hide();
    });
  }
  if (m_hideKey->parentWidget() != host) VZAddSubview(host, m_hideKey);
  VZSoftKeyboard::shared().carry(m_hideKey, kTradeHideKeyFrame);
}

void TradeKeyboardRoom::setMover(QWidget* mover) {
  if (m_mover == mover) return;
  // The saved place belongs to the old view, so that one is restored before the switch.
  giveBack();
  m_mover = mover;
}

void TradeKeyboardRoom::keep(const std::vector<QWidget*>& widgets) {
  m_kept.clear();
  for (QWidget* w : widgets)
    if (w) m_kept.emplace_back(w);
  apply();
}

void TradeKeyboardRoom::apply() {
  VZSoftKeyboard& keyboard = VZSoftKeyboard::shared();
  VZSoftKeyboardView* view = keyboard.view();
  QWidget* host = view ? view->parentWidget() : nullptr;
  if (!m_mover || !keyboard.isShown() || !host || !host->isAncestorOf(m_mover)) return;
  std::vector<QWidget*> kept;
  for (const QPointer<QWidget>& w : m_kept)
    if (w && w->isVisible() && m_mover->isAncestorOf(w)) kept.push_back(w);
  // Only while the keyboard types into the kept field: another page's edit moves nothing here.
  if (kept.empty() || keyboard.input() != kept.front()) return;
  placeHideKey(host);
  const int limit = int(keyboard.shownFrame().top()) - kTradeKeyboardHideKeyHeight;
  // The area the view shows: a scroll view's own frame, else its parent's.
  const auto* scroll = qobject_cast<VZScrollView*>(m_mover.data());
  const QWidget* area = scroll ? m_mover.data() : m_mover->parentWidget();
  if (!area) return;
  const int areaTop = area->mapTo(host, QPoint(0, 0)).y();
  int bottom = 0;
  for (QWidget* w : kept) bottom = std::max(bottom, w->mapTo(host, QPoint(0, w->height())).y());
  const int firstTop = kept.front()->mapTo(host, QPoint(0, 0)).y();
  // Measured as the widgets stand now (already moved by the room taken).
  const int more = std::min(bottom - limit, firstTop - areaTop);
  // With bottom 300, limit 260, first top 100 and area top 20, more is min(40, 80) = 40. Measured
  // again after the move it is 0, so the room stays 40.
  moveBy(std::max(0, m_nRoom + more));
}

void TradeKeyboardRoom::moveBy(int room) {
  if (!m_mover || room == m_nRoom) return;
  auto* scroll = qobject_cast<VZScrollView*>(m_mover.data());
  if (m_nRoom == 0) {
    m_place = m_mover->pos();
    if (scroll) {
      m_offset = scroll->contentOffset();
      m_contentSize = scroll->contentSize();
    }
  }
  m_nRoom = room;
  if (!scroll) {
    m_mover->move(m_place - QPoint(0, room));
    return;
  }
  // Short content grows for the time the keyboard shows, so the offset can take the room.
  QSizeF content = m_contentSize;
  // Content 400 in a view 400 high, at offset 0 with room 40, grows to 440, so it can scroll by
  // 40.
  content.setHeight(std::max(content.height(), m_offset.y() + room + scroll->height()));
  scroll->setContentSize(content);
  scroll->setContentOffset(QPointF(m_offset.x(), m_offset.y() + room), false);
}

void TradeKeyboardRoom::giveBack() {
  if (m_nRoom == 0 || !m_mover) {
    m_nRoom = 0;
    return;
  }
  m_nRoom = 0;
  if (auto* scroll = qobject_cast<VZScrollView*>(m_mover.data())) {
    scroll->setContentSize(m_contentSize);
    scroll->setContentOffset(m_offset, false);
  } else {
    m_mover->move(m_place);
  }
}

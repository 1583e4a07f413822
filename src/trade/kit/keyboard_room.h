// TradeKeyboardRoom: the room a trading form makes for the on-screen keyboard. While the keyboard shows
// for an edit, the widgets the form names (the edited field, the field after it, the submit button) stand
// above it and the hide key over its right edge: a scroll view scrolls its content up, any other view
// moves up inside its parent. The first widget (the edited field) never goes above the area's top; what
// cannot fit then stays under the keyboard, and its hide key or a tap beside the fields gives the room back.
// When the keyboard goes, the view returns to where it was. A form without keys of its own may have a
// hide key laid above the keyboard.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <vector>

#include "platform/notification_center.h"

class VZButton;
class VZScrollView;

// The hide key's height above the keyboard's top edge.
inline constexpr int kTradeKeyboardHideKeyHeight = 25;

class TradeKeyboardRoom : public QObject {
  Q_OBJECT

 public:
  explicit TradeKeyboardRoom(QObject* owner = nullptr);
  ~TradeKeyboardRoom() override;

  // The view that moves (a scroll view scrolls instead).
  void setMover(QWidget* mover);
  QWidget* mover() const { return m_mover; }
  // An edit begins: the widgets (null ones and hidden ones left out) are kept above the keyboard while it
  // shows, now and each time it has shown.
  void keep(const std::vector<QWidget*>& widgets);
  // A hide key over the keyboard's right edge while an edit is kept (for forms without keys of their
  // own); its tap calls hide, which ends the edit.
  void setHideKey(std::function<void()> hide) { m_hide = std::move(hide); }
  VZButton* hideKey() const { return m_hideKey; }
  // The view back at its place (the keyboard went, the page goes).
  void giveBack();
  // How far the view stands moved up, in points.
  int room() const { return m_nRoom; }

 private:
  void apply();
  void moveBy(int room);

  void placeHideKey(QWidget* host);

  QPointer<QWidget> m_mover;
  std::function<void()> m_hide;
  QPointer<VZButton> m_hideKey;
  std::vector<QPointer<QWidget>> m_kept;
  int m_nRoom = 0;
  QPoint m_place;
  QPointF m_offset;
  QSizeF m_contentSize;
  VZObservations m_keyboard{this};
};

// VZKeyboardScrollKeeper: what every form around the keyboard (or a page's key pad on its place) keeps.
// - The scroll views around a field stand as they stood before the keyboard came up for it: when an input
//   that asks for the keyboard takes the focus while none is up, the offsets of the scroll views holding
//   it are noted, before the form scrolls the field into view; when the keyboard goes, each of them that
//   still lives scrolls back to its noted offset (within its content). Moving from field to field keeps
//   the first note.
// - A focused field is never under the keyboard: after the form's own steps, the nearest scroll view
//   holding a field still under it scrolls it up (its content grown for the time), never past its top.
// - A tap beside the fields (on a page's, a form's or a list's ground, not on an input, a button, a slider,
//   a list's row or a view that takes the touch itself; above the keyboard and the keys laid over its top
//   edge) ends the edit, and the keyboard goes.
// - A pad without a return key (the number and decimal pads) gets a hide key over its top-right corner
//   unless the page laid one there itself.
// The keyboard installs it once.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QSizeF>

#include <utility>
#include <vector>

#include "platform/notification_center.h"

class VZButton;
class VZScrollView;

class VZKeyboardScrollKeeper : public QObject {
  Q_OBJECT

 public:
  // The application's keeper, made on first use.
  static VZKeyboardScrollKeeper& shared();

  // The keyboard came up for the input: notes its scroll views unless a note is held.
  void note(QWidget* input);
  // The keyboard went: the noted views scroll back, the note is dropped.
  void restore();
  bool holdsNote() const { return m_bNoted; }
  // The hide key laid over a pad without a return key (null until first needed).
  QWidget* hideKey() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  VZKeyboardScrollKeeper();

  void tapped(QWidget* target, const QPoint& globalPoint);
  void placeHideKey();
  void keepInputAbovePad();
  void endEdit();

  std::vector<std::pair<QPointer<VZScrollView>, QPointF>> m_offsets;
  std::vector<std::pair<QPointer<VZScrollView>, QSizeF>> m_contentSizes;
  QPointer<QWidget> m_pressed;
  QPointer<QWidget> m_taker;
  QPoint m_pressAt;
  quint64 m_nPressTime = 0;
  QPointer<VZButton> m_hideKey;
  bool m_bNoted = false;
  VZObservations m_keyboard{this};
};

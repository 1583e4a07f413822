// VZKeyboardScrollKeeper: the scroll views around a field stand as they stood before the keyboard (or a
// page's key pad on its place) came up for it. When an input that asks for the keyboard takes the focus
// while none is up, the offsets of the scroll views holding it are noted, before the form scrolls the
// field into view; when the keyboard goes, each of them that still lives scrolls back to its noted offset
// (within its content). Moving from field to field keeps the first note. The keyboard installs it once.
#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <utility>
#include <vector>

#include "platform/notification_center.h"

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

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  VZKeyboardScrollKeeper();

  std::vector<std::pair<QPointer<VZScrollView>, QPointF>> m_offsets;
  bool m_bNoted = false;
  VZObservations m_keyboard{this};
};

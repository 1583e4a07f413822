/*
 * Shows an on-screen keyboard at the foot of the focused input's window and types into that input
 * with made-up key events. The shared keyboard listens to focus changes: present() slides the
 * board in for a widget that wants it, dismiss() slides it out, and both post notifications before
 * and after the slide. m_nSlide numbers the slides, so the end of one that was overtaken is
 * ignored. Widgets laid on the board with carry() follow its frame, and those put down while it
 * slides away leave with it.
 */
#include "platform/ui/soft_keyboard.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "platform/notification_center.h"
#include "platform/ui/keyboard_scroll_keeper.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_animation.h"

namespace {

const QColor kBoardColour(206, 210, 217);
const QColor kKeyColour(255, 255, 255);
const QColor kCommandKeyColour(172, 179, 190);
const QColor kPressedKeyColour(140, 148, 160);
const QColor kKeyText(0, 0, 0);
const QColor kKeyShadow(137, 139, 143);
constexpr double kKeyRadius = 5;

// Letter rows: 42 points high, 54 apart; the bottom row leaves the mode and return keys where pages cover
// them (2, 173, 77, 42) and (241, 173, 78, 42).
constexpr double kRowY[] = {11, 65, 119, 173};
constexpr double kKeyHeight = 42;
// Pitch less width leaves a gap of 4 between keys; the ten keys of the top row, starting at 2, end
// at 318.
constexpr double kKeyPitch = 32;
constexpr double kKeyWidth = 28;

void AddRow(QList<VZSoftKey>& keys, const QString& characters, double firstX, double y) {
  for (int i = 0; i < characters.size(); ++i) {
    keys.append({QRectF(firstX + i * kKeyPitch, y, kKeyWidth, kKeyHeight), VZSoftKey::Character,
                 QString(characters[i])});
  }
}

// Letters and symbols share one grid, so the delete, mode, space and return keys stay in place
// when the mode changes. The nine-key row starts half a pitch further right, at 18. The symbols
// have no shift key, and its place stays empty.
QList<VZSoftKey> LetterKeys(bool symbols) {
  QList<VZSoftKey> keys;
  AddRow(keys, symbols ? QStringLiteral("1234567890") : QStringLiteral("qwertyuiop"), 2, kRowY[0]);
  AddRow(keys, symbols ? QStringLiteral("-/:;()$&@") : QStringLiteral("asdfghjkl"), 18, kRowY[1]);
  if (!symbols) keys.append({QRectF(2, kRowY[2], 42, kKeyHeight), VZSoftKey::Shift, QStringLiteral("⇧")});
  AddRow(keys, symbols ? QStringLiteral(".,?!'\"_") : QStringLiteral("zxcvbnm"), 50, kRowY[2]);
  keys.append({QRectF(276, kRowY[2], 42, kKeyHeight), VZSoftKey::Delete, QStringLiteral("⌫")});
  keys.append({QRectF(2, kRowY[3], 77, kKeyHeight), VZSoftKey::Mode,
               symbols ? QStringLiteral("ABC") : QStringLiteral("123")});
  keys.append({QRectF(81, kRowY[3], 158, kKeyHeight), VZSoftKey::Space, QStringLiteral("space")});
  keys.append({QRectF(241, kRowY[3], 78, kKeyHeight), VZSoftKey::Return, QStringLiteral("return")});
  return keys;
}

// Number pad: four rows of three cells 53 points high; the lower-left cell (0, 163, 105, 53) stays empty
// for a page's own key.
QList<VZSoftKey> NumberPadKeys(bool decimal) {
  constexpr double kX[] = {0, 107, 214};
  constexpr double kW[] = {105, 105, 106};
  constexpr double kCellHeight = 53;
  QList<VZSoftKey> keys;
  for (int digit = 1; digit <= 9; ++digit) {
    // Digit 6 falls in row 1, column 2, which puts its cell at (214, 55).
    const int row = (digit - 1) / 3;
    const int column = (digit - 1) % 3;
    keys.append({QRectF(kX[column], 1 + row * 54, kW[column], kCellHeight), VZSoftKey::Character,
                 QString::number(digit)});
  }
  // The last row goes on in the same step: 1 + 3 * 54 is 163.
  keys.append({QRectF(kX[1], 163, kW[1], kCellHeight), VZSoftKey::Character, QStringLiteral("0")});
  keys.append({QRectF(kX[2], 163, kW[2], kCellHeight), VZSoftKey::Delete, QStringLiteral("⌫")});
  // The decimal pad puts its point in the lower-left cell.
  if (decimal)
    keys.append({QRectF(kX[0], 163, kW[0], kCellHeight), VZSoftKey::Character, QStringLiteral(".")});
  return keys;
}

// Decides the face colour in paintEvent, where the space bar looks like a letter key.
bool IsCommand(VZSoftKey::Kind kind) {
  return kind != VZSoftKey::Character && kind != VZSoftKey::Space;
}

}  // namespace

VZSoftKeyboardLayout VZSoftKeyboardLayoutFor(int keyboardType) {
  if (keyboardType == VZKeyboardTypeNumberPad) return VZSoftKeyboardLayout::NumberPad;
  if (keyboardType == VZKeyboardTypeDecimalPad) return VZSoftKeyboardLayout::DecimalPad;
  // Account numbers and passwords: the digits first, the letters one key away.
  if (keyboardType == VZKeyboardTypeNumbersAndPunctuation) return VZSoftKeyboardLayout::Symbols;
  return VZSoftKeyboardLayout::Letters;
}

QList<VZSoftKey> VZSoftKeysOf(VZSoftKeyboardLayout layout) {
  switch (layout) {
    case VZSoftKeyboardLayout::NumberPad:
      return NumberPadKeys(false);
    case VZSoftKeyboardLayout::DecimalPad:
      return NumberPadKeys(true);
    case VZSoftKeyboardLayout::Symbols:
      return LetterKeys(true);
    case VZSoftKeyboardLayout::Letters:
      break;
  }
  return LetterKeys(false);
}

// Null answers false, so the empty widget of a focus change that leaves the application can be
// passed in as it is.
bool VZWantsSoftKeyboard(const QWidget* widget) {
  return widget && widget->property(kVZShowsSoftKeyboardProperty).toBool();
}

// ---- The view

VZSoftKeyboardView::VZSoftKeyboardView(QWidget* parent) : VZView(parent), m_keys(VZSoftKeysOf(m_layout)) {
  setObjectName(QStringLiteral("softKeyboard"));
  // A tap on the board must not take the focus from the input, since that would dismiss the
  // keyboard.
  setFocusPolicy(Qt::NoFocus);
  // paintEvent fills the whole rectangle, so Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void VZSoftKeyboardView::setKeyboardLayout(VZSoftKeyboardLayout layout) {
  if (m_layout == layout) return;
  m_layout = layout;
  m_keys = VZSoftKeysOf(layout);
  // The pressed index belongs to the old key list and would name another key in the new one.
  m_bShift = false;
  m_nPressed = -1;
  update();
}

// Undoes the sideways stretch of paintEvent; at a scale of 2, x 100 is looked up as 50. A point in
// a gap between keys gives null. The result points into m_keys and does not outlive a change of
// layout.
const VZSoftKey* VZSoftKeyboardView::keyAt(const QPointF& point) const {
  const QPointF layoutPoint(point.x() / scale(), point.y());
  for (const VZSoftKey& key : m_keys) {
    if (key.frame.contains(layoutPoint)) return &key;
  }
  return nullptr;
}

void VZSoftKeyboardView::sendKey(int key, const QString& text) {
  QWidget* target = VZSoftKeyboard::shared().input();
  if (!target) target = QApplication::focusWidget();
  if (!target) return;
  // The press may delete its target, for instance when Return closes a page; the release is then
  // not sent.
  QPointer<QWidget> alive(target);
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  if (!alive) return;
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
}

void VZSoftKeyboardView::pressKey(const VZSoftKey& key) {
  switch (key.kind) {
    case VZSoftKey::Character: {
      const QString text = m_bShift ? key.text.toUpper() : key.text;
      // Qt's codes for A to Z and 0 to 9 equal their ASCII values, so "q" sends code 81 with the
      // text "q". Punctuation sends Key_unknown and is carried by its text alone.
      const QChar first = text.isEmpty() ? QChar() : text.at(0).toUpper();
      const int code =
          first.isLetterOrNumber() && first.unicode() < 0x80 ? int(first.unicode()) : int(Qt::Key_unknown);
      // A shifted letter types one capital, as the phone's keyboard does.
      if (m_bShift) {
        // The text was taken above, so clearing shift here does not turn it small again.
        m_bShift = false;
        update();
      }
      sendKey(code, text);
      break;
    }
    case VZSoftKey::Space:
      sendKey(Qt::Key_Space, QStringLiteral(" "));
      break;
    case VZSoftKey::Delete:
      sendKey(Qt::Key_Backspace, QString());
      break;
    case VZSoftKey::Return:
      sendKey(Qt::Key_Return, QStringLiteral("\r"));
      break;
    case VZSoftKey::Shift:
      m_bShift = !m_bShift;
      update();
      break;
    case VZSoftKey::Mode:
      // The number pads have no mode key, so this only ever switches between letters and symbols.
      setKeyboardLayout(m_layout == VZSoftKeyboardLayout::Letters ? VZSoftKeyboardLayout::Symbols
                                                                  : VZSoftKeyboardLayout::Letters);
      break;
  }
}

void VZSoftKeyboardView::mousePressEvent(QMouseEvent* event) {
  const VZSoftKey* key = keyAt(event->position());
  // The key's index is kept, for paintEvent to draw it pressed and for the release to compare
  // with; -1 means none.
  m_nPressed = key ? int(key - m_keys.constData()) : -1;
  update();
  event->accept();
}

void VZSoftKeyboardView::mouseReleaseEvent(QMouseEvent* event) {
  // Taken and reset before the early return below, so the key is drawn released in either case.
  const int pressed = m_nPressed;
  m_nPressed = -1;
  update();
  event->accept();
  // The keyboard sliding away types into nothing: its edit is over, the taps on it stay its own.
  VZSoftKeyboard& keyboard = VZSoftKeyboard::shared();
  if (keyboard.view() == this && !keyboard.isShown()) return;
  // pressKey is given a copy of this key, because the mode key replaces m_keys and a reference
  // into the old list would dangle.
  const VZSoftKey* key = keyAt(event->position());
  // A key acts when the finger leaves it where it went down.
  if (key && pressed == int(key - m_keys.constData())) pressKey(VZSoftKey(*key));
}

namespace {

// The delete key's mark, drawn rather than set in type: the app's faces have no erase-left sign.
void DrawDeleteMark(QPainter& painter, const QPointF& centre) {
  const double h = 8;  // half the mark's height
  const QPointF at = centre + QPointF(2, 0);
  QPainterPath outline;
  outline.moveTo(at + QPointF(-13, 0));
  outline.lineTo(at + QPointF(-6, -h));
  outline.lineTo(at + QPointF(11, -h));
  outline.lineTo(at + QPointF(11, h));
  outline.lineTo(at + QPointF(-6, h));
  outline.closeSubpath();
  painter.save();
  painter.setPen(QPen(kKeyText, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(outline);
  painter.drawLine(at + QPointF(-1, -3.5), at + QPointF(6, 3.5));
  painter.drawLine(at + QPointF(-1, 3.5), at + QPointF(6, -3.5));
  painter.restore();
}

}  // namespace

void VZSoftKeyboardView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Filled before the scaling, as rect() is already in the view's own points.
  painter.fillRect(rect(), kBoardColour);
  // Only the width stretches with the window. keyAt divides x by the same factor, so the keys
  // drawn and the keys hit agree.
  painter.scale(scale(), 1);
  QFont font = painter.font();
  for (int i = 0; i < m_keys.size(); ++i) {
    const VZSoftKey& key = m_keys[i];
    QColor face = IsCommand(key.kind) ? kCommandKeyColour : kKeyColour;
    if (i == m_nPressed || (key.kind == VZSoftKey::Shift && m_bShift)) face = kPressedKeyColour;
    painter.setPen(Qt::NoPen);
    // The shadow is drawn first and one point lower, so only its lower edge shows under the face.
    painter.setBrush(kKeyShadow);
    painter.drawRoundedRect(key.frame.translated(0, 1), kKeyRadius, kKeyRadius);
    painter.setBrush(face);
    painter.drawRoundedRect(key.frame, kKeyRadius, kKeyRadius);
    // Titles such as "space" and "123" get the small type; shift and delete are left out because
    // they carry a sign rather than a word.
    const bool word = key.text.size() > 1 && key.kind != VZSoftKey::Delete && key.kind != VZSoftKey::Shift;
    font.setPixelSize(
        word ? 15
             : (m_layout == VZSoftKeyboardLayout::NumberPad || m_layout == VZSoftKeyboardLayout::DecimalPad
                    ? 26
                    : 21));
    painter.setFont(font);
    painter.setPen(kKeyText);
    if (key.kind == VZSoftKey::Delete) {
      DrawDeleteMark(painter, key.frame.center());
      continue;
    }
    QString text = key.kind == VZSoftKey::Character && m_bShift ? key.text.toUpper() : key.text;
    if (key.kind == VZSoftKey::Return && VZSoftKeyboard::shared().returnsDone())
      text = QStringLiteral("Done");
    painter.drawText(key.frame, Qt::AlignCenter, text);
  }
}

// ---- The keyboard

VZSoftKeyboard& VZSoftKeyboard::shared() {
  static VZSoftKeyboard* keyboard = new VZSoftKeyboard;  // lives as long as the application
  return *keyboard;
}

VZSoftKeyboard::VZSoftKeyboard() {
  // The forms scrolled for a field scroll back when the keyboard goes.
  VZKeyboardScrollKeeper::shared();
  // Without a QApplication there is no focus to follow, and the keyboard stays idle.
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    connect(app, &QApplication::focusChanged, this, &VZSoftKeyboard::focusChanged);
    // An input focused before the keyboard was first asked for gets it now.
    if (VZWantsSoftKeyboard(QApplication::focusWidget())) present(QApplication::focusWidget());
  }
}

// Where the board rests when it is up, worked out from the window at each call so that a new
// window size counts. It is empty while there is no view on a window. The place out of sight is
// this frame moved down by the board's height.
QRectF VZSoftKeyboard::shownFrame() const {
  QWidget* window = m_view ? m_view->parentWidget() : nullptr;
  if (!window) return QRectF();
  return QRectF(0, window->height() - kVZSoftKeyboardHeight, window->width(), kVZSoftKeyboardHeight);
}

void VZSoftKeyboard::focusChanged(QWidget*, QWidget* now) {
  // Focus moving onto the keyboard's own view (it takes none) or into a pop-up keeps it up.
  if (VZWantsSoftKeyboard(now)) {
    // An input that took the keyboard as its focus came in (follow) keeps it as it is.
    if (!isShown() || m_input != now || !m_view ||
        m_view->layout() != VZSoftKeyboardLayoutFor(now->property(kVZKeyboardTypeProperty).toInt()))
      present(now);
  } else if (m_input && now != m_input) {
    // Also reached when the focus goes to no widget at all. Once m_input is cleared, further focus
    // changes among other widgets do not dismiss again.
    dismiss();
  }
}

void VZSoftKeyboard::follow(QWidget* input) {
  // Applies the input's present properties as if it had just been focused: the board comes up,
  // changes its layout or goes. An input without focus is passed over, since focusChanged reads
  // its properties when the focus arrives.
  if (!input || !input->hasFocus()) return;
  if (VZWantsSoftKeyboard(input)) {
    focusChanged(nullptr, input);
  } else if (m_input == input) {
    dismiss();
  }
}

VZSoftKeyboardView* VZSoftKeyboard::viewOn(QWidget* window) {
  if (!m_view) {
    m_view = new VZSoftKeyboardView(window);
    m_view->hide();
    // Two filters work together: the board's own moves take the carried keys along, and the
    // window's resizes lay the board out again.
    m_view->installEventFilter(this);
    window->installEventFilter(this);
  } else if (m_view->parentWidget() != window) {
    // A slide still running was aimed at the old window's foot, so it ends before the board
    // changes windows.
    VZViewAnimation::cancelAnimations(m_view);
    if (QWidget* old = m_view->parentWidget()) old->removeEventFilter(this);
    // The keys laid on the other window stay with it.
    while (!m_carried.empty()) putDown(m_carried.back().key);
    m_view->setParent(window);
    m_view->hide();
    window->installEventFilter(this);
  }
  return m_view;
}

// ---- The keys laid above the keyboard

void VZSoftKeyboard::carry(QWidget* key, const QRectF& frame) {
  QWidget* host = m_view ? m_view->parentWidget() : nullptr;
  // The board gets its window in present(), so before the first one there is nothing to lay a key
  // on.
  if (!key || !host) return;
  // A key already carried gets the new frame instead of a second entry, and one that was on its
  // way out is kept after all.
  auto found =
      std::find_if(m_carried.begin(), m_carried.end(), [key](const Carried& c) { return c.key == key; });
  if (found == m_carried.end()) found = m_carried.insert(m_carried.end(), Carried{key, frame, false});
  found->frame = frame;
  found->leaving = false;
  // putDown may have set the filter that swallows taps on a leaving key; this key is in use again.
  key->removeEventFilter(this);
  if (key->parentWidget() != host) VZAddSubview(host, key);
  // Placed before it is shown, so it first appears where it belongs.
  placeCarried();
  key->show();
  key->raise();
}

bool VZSoftKeyboard::carries(const QWidget* key) const {
  return std::any_of(m_carried.begin(), m_carried.end(), [key](const Carried& c) { return c.key == key; });
}

void VZSoftKeyboard::putDown(QWidget* key, bool free) {
  if (!key) return;
  const auto found =
      std::find_if(m_carried.begin(), m_carried.end(), [key](const Carried& c) { return c.key == key; });
  // While the board slides away, a visible key is only marked and rides along; dropLeaving() takes
  // it off when the slide ends or the next input comes. In other cases the key goes at once, even
  // one that was not carried.
  const bool slidingAway = m_bSlidingAway && m_view && m_view->isVisible();
  if (found != m_carried.end() && slidingAway && key->isVisible()) {
    found->leaving = true;
    found->free = free;
    key->installEventFilter(this);
    return;
  }
  if (found != m_carried.end()) m_carried.erase(found);
  takeOff(key, free);
}

void VZSoftKeyboard::takeOff(QWidget* key, bool free) {
  key->removeEventFilter(this);
  key->hide();
  // Without a parent, a key its owner keeps is not deleted along with the window.
  if (key->parentWidget()) key->setParent(nullptr);
  // Deleted from the event loop, so a key can be taken off from within its own handler.
  if (free) key->deleteLater();
}

void VZSoftKeyboard::dropLeaving() {
  // The leaving keys are copied out and their entries erased before any is taken off, so nothing
  // set off by hiding a key finds it in the list. Entries whose widget is already gone are erased
  // as well.
  std::vector<Carried> leaving;
  for (const Carried& c : m_carried)
    if (c.leaving) leaving.push_back(c);
  std::erase_if(m_carried, [](const Carried& c) { return c.leaving || !c.key; });
  for (const Carried& c : leaving)
    if (c.key) takeOff(c.key, c.free);
}

void VZSoftKeyboard::placeCarried() {
  QWidget* host = m_view ? m_view->parentWidget() : nullptr;
  if (!host) return;
  // The model frame (where the slide goes) and the drawn one (where it is now) alike.
  const auto place = [](const QRectF& board, const QRectF& frame) {
    // A key in the board's right half keeps its distance from the right edge, one in the left half
    // from the left. On a layout 320 wide in a window 400 wide, x 241 becomes 321 while x 2 stays
    // 2.
    const double x = frame.x() >= kVZSoftKeyboardWidth / 2
                         ? board.x() + board.width() - (kVZSoftKeyboardWidth - frame.x())
                         : board.x() + frame.x();
    return QRectF(x, board.y() + frame.y(), frame.width(), frame.height());
  };
  const QRectF model = m_view->frame(), shown(m_view->geometry());
  for (const Carried& c : m_carried) {
    // A key that has since been given another parent is no longer the board's to place.
    if (!c.key || c.key->parentWidget() != host) continue;
    if (auto* own = qobject_cast<VZView*>(c.key.data()))
      own->setPresentedFrame(place(model, c.frame), place(shown, c.frame).toRect());
    else
      c.key->setGeometry(place(shown, c.frame).toRect());
  }
}

bool VZSoftKeyboard::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
      // Only live views move: the keyboard itself, or its window turned.
      if (qobject_cast<VZSoftKeyboardView*>(watched)) {
        placeCarried();
      } else if (event->type() == QEvent::Resize && m_view && isShown() &&
                 watched == m_view->parentWidget()) {
        // The keyboard up spans the turned window's foot again, its keys with it.
        VZViewAnimation::cancelAnimations(m_view);
        // The board's own move or resize comes back to this filter, and the branch above then
        // places the keys.
        m_view->setFrame(shownFrame());
      }
      // The filter only watches these events; the widget still gets them.
      return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      // A key leaving with the keyboard takes its taps and does nothing.
      return std::any_of(m_carried.begin(), m_carried.end(),
                         [watched](const Carried& c) { return c.leaving && c.key == watched; });
    default:
      return false;
  }
}

void VZSoftKeyboard::present(QWidget* input) {
  QWidget* window = input->window();
  // Only a board already up on this same window stays in place; on another window it slides in
  // anew.
  const bool wasShown = isShown() && m_view && m_view->parentWidget() == window;
  m_input = input;
  // Must come before viewOn(), whose loop empties m_carried through putDown(): during a slide that
  // only marks keys, and the loop would not end. dropLeaving() is needed first for a like reason,
  // as putDown() returns on a null key without erasing its entry.
  m_bSlidingAway = false;
  // Keys the last edit left are gone; this edit lays its own.
  dropLeaving();
  VZSoftKeyboardView* view = viewOn(window);
  view->setKeyboardLayout(VZSoftKeyboardLayout::Letters);
  view->setKeyboardLayout(VZSoftKeyboardLayoutFor(input->property(kVZKeyboardTypeProperty).toInt()));
  const QRectF end = shownFrame();
  // The number is captured below; a later show or hide raises it, and this slide's end then posts
  // nothing.
  const int slide = ++m_nSlide;
  if (!wasShown) {
    VZViewAnimation::cancelAnimations(view);
    // The slide starts one board height below the resting place, just under the window's foot.
    view->setFrame(end.translated(0, kVZSoftKeyboardHeight));
  }
  VZSetHidden(view, false);
  view->raise();
  // The return key's title follows the input.
  view->update();
  // Sent before the slide starts and with the resting frame, so listeners can make room while the
  // board moves.
  post(kVZKeyboardWillShowNotification);
  VZViewAnimation::beginAnimations(QStringLiteral("softKeyboardShow"));
  // Going from one input to another with the board up takes no time, but the notification above is
  // posted all the same.
  VZViewAnimation::setAnimationDuration(wasShown ? 0 : kVZSoftKeyboardSlideSeconds);
  VZViewAnimation::setAnimationCurve(VZAnimationCurve::EaseOut);
  VZViewAnimation::setAnimationDidStop(this, [this, slide](const QString&, bool, void*) {
    if (slide == m_nSlide && isShown()) post(kVZKeyboardDidShowNotification);
  });
  VZSetFrame(view, end);
  VZViewAnimation::commitAnimations();
}

bool VZSoftKeyboard::returnsDone() const {
  return m_input && m_input->property(kVZReturnKeyTypeProperty).toInt() == kVZReturnKeyDone;
}

void VZSoftKeyboard::dismiss() {
  m_input = nullptr;
  // Without a view no board has come up, so there is nothing to slide or to announce.
  if (!m_view) return;
  const int slide = ++m_nSlide;
  // From here until the slide's end, putDown() leaves visible keys on the board.
  m_bSlidingAway = m_view->isVisible();
  post(kVZKeyboardWillHideNotification);
  VZViewAnimation::beginAnimations(QStringLiteral("softKeyboardHide"));
  VZViewAnimation::setAnimationDuration(kVZSoftKeyboardSlideSeconds);
  VZViewAnimation::setAnimationCurve(VZAnimationCurve::EaseIn);
  VZViewAnimation::setAnimationDidStop(this, [this, slide](const QString&, bool, void*) {
    // An input that came during the slide has raised the number; its keys must stay, and no hiding
    // may be announced.
    if (slide != m_nSlide || isShown()) return;
    // The flag and the leaving keys are dealt with before the notification, so a key that a
    // listener puts down there is taken off at once.
    m_bSlidingAway = false;
    dropLeaving();
    post(kVZKeyboardDidHideNotification);
  });
  // The same place below the window's foot from which present() starts.
  VZSetFrame(m_view, shownFrame().translated(0, kVZSoftKeyboardHeight));
  VZSetHiddenAnimated(m_view, true);
  VZViewAnimation::commitAnimations();
}

void VZSoftKeyboard::post(const char* name) {
  QVariantMap info;
  // The hiding notifications carry the resting frame too, not the place the board slides to.
  info.insert(QString::fromLatin1(kVZKeyboardFrameKey), shownFrame());
  info.insert(QString::fromLatin1(kVZNotificationObjectKey), QVariant::fromValue<QObject*>(m_view.data()));
  VZNotificationCenter::Default().Post(QString::fromLatin1(name), info);
}

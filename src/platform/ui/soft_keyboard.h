// The on-screen keyboard: the desktop has no phone keyboard, yet pages lay their own buttons on the
// keyboard's view, hide it under their own key pads and count on its notifications, so the app draws one
// of its own. It slides up at the bottom of the focused input's window while an input that asks for it
// (property "showsSoftKeyboard" true) has the focus, and slides away when the focus goes. The input's
// "keyboardType" picks the layout: the number pad for VZKeyboardTypeNumberPad, the same with "." for
// VZKeyboardTypeDecimalPad, the digits and signs for VZKeyboardTypeNumbersAndPunctuation, else the
// letters. Keys
// reach the input as hardware key events, so hardware keys keep working beside it.
//
// The keyboard lies on the window itself: above the pages and pop-ups, below the status bar, alerts and
// toasts (the window layers keep those on top). Notifications carry the keyboard's end frame in window
// points under kVZKeyboardFrameKey; did-show comes once the slide has ended. A page may hide the view
// (VZSetHidden) and show it again while the input keeps the focus; the next focus shows it again.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <vector>

#include "platform/ui/view.h"

inline constexpr const char* kVZKeyboardWillShowNotification = "VZKeyboardWillShowNotification";
inline constexpr const char* kVZKeyboardDidShowNotification = "VZKeyboardDidShowNotification";
inline constexpr const char* kVZKeyboardWillHideNotification = "VZKeyboardWillHideNotification";
inline constexpr const char* kVZKeyboardDidHideNotification = "VZKeyboardDidHideNotification";
// A QRectF: the keyboard's frame at the end of its slide, in its window's points.
inline constexpr const char* kVZKeyboardFrameKey = "frame";
// The properties an input answers to.
inline constexpr const char* kVZShowsSoftKeyboardProperty = "showsSoftKeyboard";
inline constexpr const char* kVZKeyboardTypeProperty = "keyboardType";
// An input whose "returnKeyType" is kVZReturnKeyDone gets the return key titled "Done".
inline constexpr const char* kVZReturnKeyTypeProperty = "returnKeyType";
inline constexpr int kVZReturnKeyDone = 9;

constexpr double kVZSoftKeyboardWidth = 320;
constexpr double kVZSoftKeyboardHeight = 216;
constexpr double kVZSoftKeyboardSlideSeconds = 0.25;

enum class VZSoftKeyboardLayout { Letters = 0, Symbols, NumberPad, DecimalPad };

// The layout an input of that keyboard type asks for.
VZSoftKeyboardLayout VZSoftKeyboardLayoutFor(int keyboardType);

// One key: where it lies in the 320 x 216 layout, what it shows, and what it sends.
struct VZSoftKey {
  enum Kind { Character, Shift, Delete, Space, Return, Mode };
  QRectF frame;
  Kind kind = Character;
  QString text;
};

// The keys of a layout (letters lower case; the shift key turns them upper case).
QList<VZSoftKey> VZSoftKeysOf(VZSoftKeyboardLayout layout);

// The keyboard's view: paints its keys and sends them to the keyboard's input. It never takes the focus.
class VZSoftKeyboardView : public VZView {
  Q_OBJECT

 public:
  explicit VZSoftKeyboardView(QWidget* parent = nullptr);

  VZSoftKeyboardLayout layout() const { return m_layout; }
  void setKeyboardLayout(VZSoftKeyboardLayout layout);
  bool isShifted() const { return m_bShift; }
  // The key at a point of the view (layout points scaled to the view's width), else null.
  const VZSoftKey* keyAt(const QPointF& point) const;
  // Presses the key as a tap would.
  void pressKey(const VZSoftKey& key);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  double scale() const { return width() > 0 ? width() / kVZSoftKeyboardWidth : 1.0; }
  void sendKey(int key, const QString& text);

  VZSoftKeyboardLayout m_layout = VZSoftKeyboardLayout::Letters;
  QList<VZSoftKey> m_keys;
  bool m_bShift = false;
  int m_nPressed = -1;
};

class VZSoftKeyboard : public QObject {
  Q_OBJECT

 public:
  // The app's keyboard; made on first use, it follows the application's focus from then on.
  static VZSoftKeyboard& shared();

  // The keyboard's view once it was first shown (pages add their buttons and covers to it), else null.
  VZSoftKeyboardView* view() const { return m_view; }
  // The input it types into while shown, else null.
  QWidget* input() const { return m_input; }
  bool isShown() const { return !m_input.isNull(); }
  // Whether the input asks for the Done key in the return key's place.
  bool returnsDone() const;
  // The frame it has (or slides to) in its window.
  QRectF shownFrame() const;
  // An input that changed its wish or its keyboard type while it has the focus: the keyboard comes up
  // for it or lays its keys out anew, or goes when the input no longer asks for it.
  void follow(QWidget* input);

  // A key a page lays above the keyboard on its window (a hide key), by its frame in the keyboard's
  // 320-point layout from the keyboard's top-left corner (a key of the layout's right half keeps its
  // distance from the right edge): it follows every move of the keyboard, its slides and the window's
  // turns included, so a tap lands on it wherever it is drawn.
  void carry(QWidget* key, const QRectF& frame);
  // The key leaves: at once while the keyboard is up or gone. While the keyboard slides away the key
  // rides along and takes the taps on it, doing nothing, until the keyboard is hidden; they never fall
  // through to the page beneath. A key laid on the keyboard's view leaves at once (the view takes the
  // taps where it lay). With free, the key is deleted once it has left.
  void putDown(QWidget* key, bool free = false);
  // Whether the key is laid above the keyboard (leaving or not).
  bool carries(const QWidget* key) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Carried {
    QPointer<QWidget> key;
    QRectF frame;
    bool leaving = false;
    bool free = false;
  };
  VZSoftKeyboard();
  void focusChanged(QWidget* old, QWidget* now);
  void present(QWidget* input);
  void dismiss();
  void post(const char* name);
  VZSoftKeyboardView* viewOn(QWidget* window);
  void placeCarried();
  // The keys still leaving go now (the slide away ended, or another edit lays its own).
  void dropLeaving();
  void takeOff(QWidget* key, bool free);

  QPointer<VZSoftKeyboardView> m_view;
  QPointer<QWidget> m_input;
  // Each slide's number: a slide overtaken by another posts nothing when it stops.
  int m_nSlide = 0;
  bool m_bSlidingAway = false;
  std::vector<Carried> m_carried;
};

// Whether the widget asks for the on-screen keyboard.
bool VZWantsSoftKeyboard(const QWidget* widget);

// Alerts and action sheets, non-blocking, with the platform's delegate calls and button indexes.
//
// VZAlertView: a box with a title, a message and buttons, centred over a dimmed screen on the window's
// alert layer. The cancel button is index 0 when given, the other buttons follow in order (those given
// at construction, then those added). Callers may add their own views to the box (its coordinates).
//
// VZActionSheet: a panel of buttons at the bottom of the window's pop-up layer, over a dimmed screen.
// Its indexes are the platform's: the destructive button 0 when given, then the other buttons given at
// construction, then the cancel button; buttons added later follow.
//
// A touched button tells the delegate (clicked), then dismisses: will-dismiss, the panel goes (a short
// fade when animated), did-dismiss. Dismissing in code makes the same calls without the clicked one.
// A shown panel belongs to its window layer; after its dismissal it is freed on the next turn of the
// event loop unless retained (VZRef). A delegate that is a QObject is dropped once it dies; any other
// delegate must outlive the panel or be cleared. Main thread only.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "platform/ui/view.h"

class QLabel;
class QPushButton;
class QScrollArea;
class VZAlertView;
class VZActionSheet;
class VZButtonPanel;

// A delegate held without ownership: one that is a QObject reads as null once it died.
template <class T>
class VZWeakDelegate {
 public:
  void set(T* delegate) {
    m_p = delegate;
    m_object = dynamic_cast<QObject*>(delegate);
    m_bGuarded = !m_object.isNull();
  }
  T* get() const { return m_bGuarded && m_object.isNull() ? nullptr : m_p; }

 private:
  T* m_p = nullptr;
  QPointer<QObject> m_object;
  bool m_bGuarded = false;
};

class VZAlertViewDelegate {
 public:
  virtual ~VZAlertViewDelegate() = default;
  virtual void clickedButtonAtIndex(VZAlertView* alertView, int buttonIndex);
  virtual void willPresentAlertView(VZAlertView* alertView);
  virtual void willDismissWithButtonIndex(VZAlertView* alertView, int buttonIndex);
  virtual void didDismissWithButtonIndex(VZAlertView* alertView, int buttonIndex);
};

class VZActionSheetDelegate {
 public:
  virtual ~VZActionSheetDelegate() = default;
  virtual void clickedButtonAtIndex(VZActionSheet* actionSheet, int buttonIndex);
  virtual void willDismissWithButtonIndex(VZActionSheet* actionSheet, int buttonIndex);
  virtual void didDismissWithButtonIndex(VZActionSheet* actionSheet, int buttonIndex);
};

// What alerts and action sheets share: a title, buttons by index, the show and dismiss steps.
class VZButtonPanel : public VZView {
  Q_OBJECT

 public:
  ~VZButtonPanel() override;

  QString title() const;
  void setTitle(const QString& title);
  // Answers the new button's index.
  int addButtonWithTitle(const QString& title);
  int numberOfButtons() const { return int(m_buttons.size()); }
  QString buttonTitleAtIndex(int index) const;
  QPushButton* buttonAtIndex(int index) const;
  // -1 when there is none.
  int cancelButtonIndex() const { return m_nCancelIndex; }
  bool isShown() const { return m_bShown; }
  // Whether a shown panel lies over the widget's window while the widget is on none: keys typed then
  // belong to the panel, not to a field behind it.
  static bool coversKeysOf(const QWidget* widget);
  // A panel that keeps the keys (a field's word on what it refused) takes no focus from the field that
  // has it, and gives the field the keys back once it goes. Set before it shows.
  void setKeepsKeys(bool keeps) { m_bKeepsKeys = keeps; }
  // The dimmed screen behind a shown panel.
  QWidget* backdrop() const { return m_backdrop; }

  // Nothing when the panel is not shown or already going.
  void dismissWithClickedButtonIndex(int buttonIndex, bool animated);
  // As a touch of the button; nothing for an index without a button or a panel not shown.
  void clickButton(int buttonIndex);

  // The dismissal fade, in seconds.
  static constexpr double kDismissDuration = 0.2;

 protected:
  explicit VZButtonPanel(const QString& title);

  // Puts the dimmed screen and the panel on the layer (null: the panel shows as a window of its own).
  // While shown, the panel lays itself out again each time the layer changes its size (the window turned).
  void present(QWidget* layer);
  bool eventFilter(QObject* watched, QEvent* event) override;
  void markCancelButton(int index) { m_nCancelIndex = index; }
  QLabel* titleLabel() const { return m_title; }
  const QList<QPushButton*>& buttons() const { return m_buttons; }

  // Where buttons go, and the panel's layout (and the buttons' looks) for its host's size.
  virtual QWidget* buttonParent() { return this; }
  virtual void layOutPanel(const QSizeF& host) = 0;
  void setPanelLook(const QColor& fill, const QColor& border, int cornerRadius);
  // The delegate calls.
  virtual void tellClicked(int buttonIndex) = 0;
  virtual void tellWillDismiss(int buttonIndex) = 0;
  virtual void tellDidDismiss(int buttonIndex) = 0;

  void paintEvent(QPaintEvent* event) override;

 private:
  void finishDismissal(int buttonIndex);

  QColor m_fill;
  QColor m_border;
  int m_nCornerRadius = 0;
  QLabel* m_title = nullptr;
  QList<QPushButton*> m_buttons;
  int m_nCancelIndex = -1;
  QPointer<VZView> m_backdrop;
  QPointer<QWidget> m_keysBefore;
  bool m_bKeepsKeys = false;
  bool m_bShown = false;
  bool m_bDismissing = false;
};

class VZAlertView : public VZButtonPanel {
  Q_OBJECT

 public:
  VZAlertView(const QString& title, const QString& message, VZAlertViewDelegate* delegate,
              const QString& cancelButtonTitle, const QStringList& otherButtonTitles = {});

  QString message() const;
  void setMessage(const QString& message);
  VZAlertViewDelegate* delegate() const { return m_delegate.get(); }
  void setDelegate(VZAlertViewDelegate* delegate) { m_delegate.set(delegate); }
  // The index of the first button that is not the cancel button, -1 when there is none.
  int firstOtherButtonIndex() const;

  // Tells the delegate it will be presented, then shows on the main window's alert layer (over earlier
  // alerts). Nothing when already shown.
  virtual void show();

  static constexpr double kWidth = 284;

 protected:
  void layOutPanel(const QSizeF& host) override;
  void tellClicked(int buttonIndex) override;
  void tellWillDismiss(int buttonIndex) override;
  void tellDidDismiss(int buttonIndex) override;

 private:
  QLabel* m_message = nullptr;
  VZWeakDelegate<VZAlertViewDelegate> m_delegate;
};

class VZActionSheet : public VZButtonPanel {
  Q_OBJECT

 public:
  VZActionSheet(const QString& title, VZActionSheetDelegate* delegate, const QString& cancelButtonTitle,
                const QString& destructiveButtonTitle, const QStringList& otherButtonTitles = {});

  int destructiveButtonIndex() const { return m_nDestructiveIndex; }
  VZActionSheetDelegate* delegate() const { return m_delegate.get(); }
  void setDelegate(VZActionSheetDelegate* delegate) { m_delegate.set(delegate); }

  // On the pop-up layer of the view's window, or over the view itself when its window has no layers;
  // nothing for a null view or a sheet already shown.
  void showInView(QWidget* view);

 protected:
  QWidget* buttonParent() override;
  void layOutPanel(const QSizeF& host) override;
  void tellClicked(int buttonIndex) override;
  void tellWillDismiss(int buttonIndex) override;
  void tellDidDismiss(int buttonIndex) override;

 private:
  QScrollArea* m_scroll = nullptr;
  QWidget* m_list = nullptr;
  int m_nDestructiveIndex = -1;
  VZWeakDelegate<VZActionSheetDelegate> m_delegate;
};

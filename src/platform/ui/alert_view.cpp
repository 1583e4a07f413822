/*
 * Shows button panels over a dimmed backdrop and takes them down again, with the delegate told at
 * each step. The base panel holds the buttons, the shown and dismissing flags and the order of
 * calls; the alert and the sheet supply the layout and pass the calls to their own delegate type.
 * A press goes through clickButton to dismissWithClickedButtonIndex and, at once or after the
 * fade, to finishDismissal. A delegate may delete the panel inside a call, so the steps that go on
 * afterwards check a QPointer to it first.
 */
#include "platform/ui/alert_view.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "kit/vz_trace.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_animation.h"
#include "platform/ui/window_layers.h"

namespace {

// The panels shown now, for the fields behind them.
QList<QPointer<VZButtonPanel>>& ShownPanels() {
  // present() adds a panel; finishDismissal() and the destructor take it out. A panel that is
  // fading away is therefore still listed.
  static QList<QPointer<VZButtonPanel>> shown;
  return shown;
}

constexpr const char* kDismissAnimationId = "VZPanelDismiss";
const QColor kDimColor(0, 0, 0, 110);

// The alert box.
const QColor kAlertFill(16, 34, 78, 238);
const QColor kAlertBorder(255, 255, 255, 190);
constexpr int kAlertCornerRadius = 10;
constexpr double kAlertMargin = 12;
constexpr double kAlertTop = 16;
constexpr double kAlertTitleGap = 6;
constexpr double kAlertMessageGap = 16;
// Serves both as the side margin and as the space between two buttons side by side;
// kAlertButtonGap applies only to buttons stacked in a column.
constexpr double kAlertButtonMargin = 11;
constexpr double kAlertButtonHeight = 43;
constexpr double kAlertButtonGap = 8;
constexpr double kAlertBottom = 14;
constexpr const char* kAlertTitleStyle = "color: white; font-weight: bold; font-size: 17px;";
constexpr const char* kAlertMessageStyle = "color: white; font-size: 15px;";
constexpr const char* kAlertButtonStyle =
    "QPushButton { color: white; font-weight: bold; font-size: 16px; background: rgba(255, 255, 255, 40);"
    " border: 1px solid rgba(255, 255, 255, 150); border-radius: 6px; }"
    "QPushButton:pressed { background: rgba(255, 255, 255, 90); }";
constexpr const char* kAlertCancelStyle =
    "QPushButton { color: white; font-weight: bold; font-size: 16px; background: rgba(0, 0, 0, 70);"
    " border: 1px solid rgba(255, 255, 255, 150); border-radius: 6px; }"
    "QPushButton:pressed { background: rgba(255, 255, 255, 90); }";

// The action sheet.
const QColor kSheetFill(40, 40, 40, 235);
// Used at the sides, above the first item, below the title and below the button list.
constexpr double kSheetMargin = 10;
constexpr double kSheetButtonHeight = 42;
constexpr int kSheetButtonGap = 7;
// The sheet leaves at least this much of its host's height free above it.
constexpr double kSheetFreeTop = 40;
constexpr const char* kSheetTitleStyle = "color: rgb(220, 220, 220); font-size: 14px;";
constexpr const char* kSheetButtonStyle =
    "QPushButton { color: black; font-weight: bold; font-size: 16px; background: rgb(236, 236, 236);"
    " border: 1px solid rgb(20, 20, 20); border-radius: 6px; }";
constexpr const char* kSheetDestructiveStyle =
    "QPushButton { color: white; font-weight: bold; font-size: 16px; background: rgb(200, 30, 30);"
    " border: 1px solid rgb(20, 20, 20); border-radius: 6px; }";
constexpr const char* kSheetCancelStyle =
    "QPushButton { color: white; font-weight: bold; font-size: 16px; background: rgb(90, 90, 90);"
    " border: 1px solid rgb(20, 20, 20); border-radius: 6px; }";

// With all four margins flexible the box keeps its size and stays centred when its host is
// resized.
constexpr int kCentredMask = VZAutoresizingFlexibleLeftMargin | VZAutoresizingFlexibleRightMargin |
                             VZAutoresizingFlexibleTopMargin | VZAutoresizingFlexibleBottomMargin;
constexpr int kFillMask = VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleHeight;

// A result of 0 tells the layouts to skip the label and the gap after it. isHidden() is used
// rather than isVisible() because the panel is laid out before it is shown, when its labels are
// not yet visible. The lower bound of 0 covers heightForWidth(), which answers -1 when it has no
// height to give.
double LabelHeight(QLabel* label, double width) {
  if (label->isHidden() || label->text().isEmpty()) return 0;
  // The style sheet's font counts only once the label is polished.
  label->ensurePolished();
  return std::max(0, label->heightForWidth(int(width)));
}

}  // namespace

// The empty bodies let a delegate override just the calls it wants.
void VZAlertViewDelegate::clickedButtonAtIndex(VZAlertView*, int) {}
void VZAlertViewDelegate::willPresentAlertView(VZAlertView*) {}
void VZAlertViewDelegate::willDismissWithButtonIndex(VZAlertView*, int) {}
void VZAlertViewDelegate::didDismissWithButtonIndex(VZAlertView*, int) {}

void VZActionSheetDelegate::clickedButtonAtIndex(VZActionSheet*, int) {}
void VZActionSheetDelegate::willDismissWithButtonIndex(VZActionSheet*, int) {}
void VZActionSheetDelegate::didDismissWithButtonIndex(VZActionSheet*, int) {}

// ---- the shared panel

VZButtonPanel::VZButtonPanel(const QString& title) {
  m_title = new QLabel(title, this);
  m_title->setAlignment(Qt::AlignCenter);
  m_title->setWordWrap(true);
  // An empty title is hidden, so LabelHeight() gives it no room.
  m_title->setVisible(!title.isEmpty());
}

VZButtonPanel::~VZButtonPanel() {
  ShownPanels().removeAll(this);
  // The dimmed screen is a sibling on the layer; it goes with the panel.
  delete m_backdrop.data();
}

QString VZButtonPanel::title() const {
  return m_title->text();
}

void VZButtonPanel::setTitle(const QString& title) {
  m_title->setText(title);
  m_title->setVisible(!title.isEmpty());
  // A different title can change the label's height and so move what lies below it. Before the
  // panel is shown there is no host to measure, and present() does the layout then.
  if (m_bShown && parentWidget()) layOutPanel(parentWidget()->size());
}

bool VZButtonPanel::coversKeysOf(const QWidget* widget) {
  if (!widget) return false;
  // A field placed on a panel keeps its own keys, even when another panel is shown in the same
  // window. The walk starts at the parent, so the widget itself is not tested.
  for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
    if (qobject_cast<const VZButtonPanel*>(up)) return false;
  const QWidget* window = widget->window();
  // A panel shown as a window of its own covers nothing in other windows, because the two window
  // pointers differ.
  for (const QPointer<VZButtonPanel>& panel : ShownPanels())
    if (panel && panel->m_bShown && panel->window() == window) return true;
  return false;
}

int VZButtonPanel::addButtonWithTitle(const QString& title) {
  // buttonParent() is virtual, so buttons can be added only once the derived constructor is
  // running and has made whatever parent it returns.
  auto* button = new QPushButton(title, buttonParent());
  // The index is the count before the append. Buttons are not removed or reordered in the list, so
  // the index captured by the click handler below stays right as long as the panel lives.
  const int index = int(m_buttons.size());
  m_buttons.append(button);
  connect(button, &QPushButton::clicked, this, [this, index] { clickButton(index); });
  if (m_bShown && parentWidget()) layOutPanel(parentWidget()->size());
  return index;
}

QString VZButtonPanel::buttonTitleAtIndex(int index) const {
  QPushButton* button = buttonAtIndex(index);
  return button ? button->text() : QString();
}

QPushButton* VZButtonPanel::buttonAtIndex(int index) const {
  // An index of -1, the mark for no such button, gives null here, so the layouts can ask for a
  // cancel or destructive button without testing first.
  return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}

void VZButtonPanel::setPanelLook(const QColor& fill, const QColor& border, int cornerRadius) {
  m_fill = fill;
  m_border = border;
  m_nCornerRadius = cornerRadius;
}

void VZButtonPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // An invalid colour, which the sheet passes, means no outline.
  painter.setPen(m_border.isValid() ? QPen(m_border, 2) : Qt::NoPen);
  painter.setBrush(m_fill);
  // The outline is 2 wide and centred on the rectangle's edge, so an inset of 1 keeps its outer
  // half inside the widget.
  painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), m_nCornerRadius, m_nCornerRadius);
}

void VZButtonPanel::present(QWidget* layer) {
  if (!m_bShown) ShownPanels().append(this);
  if (m_bKeepsKeys) {
    // The focus is noted before the panel goes up, and the buttons are then barred from taking it,
    // so that pressing one does not pull the keys out of the field.
    m_keysBefore = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    for (QPushButton* button : m_buttons) button->setFocusPolicy(Qt::NoFocus);
  }
  m_bShown = true;
  m_bDismissing = false;
  // A fade may have left the panel transparent, so a new showing starts opaque.
  VZSetAlpha(this, 1);
  if (!layer) {
    Fun_Vz_Trace_ToFile("no window layers: the panel shows as a window of its own");
    setParent(nullptr);
    layOutPanel(VZMainScreen::bounds().size());
    show();
    return;
  }
  // The backdrop is a sibling made before the panel joins the layer, so it lies beneath the panel
  // and above what the layer already held. Its fill mask lets it follow the layer's size.
  auto* backdrop = new VZView(layer);
  backdrop->setObjectName(QStringLiteral("dimmedScreen"));
  backdrop->setBackgroundColor(kDimColor);
  backdrop->setFrame(QRectF(layer->rect()));
  backdrop->setAutoresizingMask(kFillMask);
  backdrop->show();
  m_backdrop = backdrop;
  // setParent() hides a widget, so show() has to come after it.
  setParent(layer);
  layer->installEventFilter(this);
  layOutPanel(layer->size());
  show();
  raise();
}

bool VZButtonPanel::eventFilter(QObject* watched, QEvent* event) {
  // The filter is not taken off the old layer after a dismissal; the shown flag and the parent
  // test make its later resizes pass without a layout.
  if (event->type() == QEvent::Resize && m_bShown && watched == parentWidget())
    layOutPanel(parentWidget()->size());
  return VZView::eventFilter(watched, event);
}

void VZButtonPanel::dismissWithClickedButtonIndex(int buttonIndex, bool animated) {
  if (!m_bShown || m_bDismissing) return;
  // Set before the delegate is told, so a dismissal started from inside tellWillDismiss() returns
  // at once instead of running the steps twice.
  m_bDismissing = true;
  QPointer<VZButtonPanel> self(this);
  tellWillDismiss(buttonIndex);
  if (!self) return;
  // With no animation, or with nothing on screen to fade, the did-dismiss call is made before this
  // method returns.
  if (!animated || !isVisible()) {
    finishDismissal(buttonIndex);
    return;
  }
  VZViewAnimation::beginAnimations(QLatin1String(kDismissAnimationId));
  VZViewAnimation::setAnimationDuration(kDismissDuration);
  VZViewAnimation::setAnimationDidStop(
      this, [this, buttonIndex](const QString&, bool, void*) { finishDismissal(buttonIndex); });
  // Both alpha changes stand between begin and commit so that panel and backdrop fade together;
  // finishDismissal() waits for the end of that animation.
  VZSetAlpha(this, 0);
  if (m_backdrop) VZSetAlpha(m_backdrop, 0);
  VZViewAnimation::commitAnimations();
}

void VZButtonPanel::finishDismissal(int buttonIndex) {
  // A second arrival for the same showing stops here, so the delegate hears of the end once.
  if (!m_bShown) return;
  m_bShown = false;
  ShownPanels().removeAll(this);
  m_bDismissing = false;
  hide();
  delete m_backdrop.data();
  // Leaving the layer ends its ownership of the panel, which from here on is released by the
  // autorelease at the end. The flags, the parent and the alpha are all settled before the
  // delegate is called, so it sees a panel that is no longer shown.
  setParent(nullptr);
  VZSetAlpha(this, 1);
  QPointer<VZButtonPanel> self(this);
  // Copied to a local because the delegate may delete the panel, after which the member can't be
  // read, while the field still needs its keys back.
  const QPointer<QWidget> keys = m_bKeepsKeys ? m_keysBefore : QPointer<QWidget>();
  tellDidDismiss(buttonIndex);
  // The field that had the keys goes on being typed into, unless the button's action moved them.
  if (keys && keys->isVisible() && !QApplication::focusWidget()) keys->setFocus(Qt::OtherFocusReason);
  if (self) VZAutorelease(this);
}

void VZButtonPanel::clickButton(int buttonIndex) {
  if (!m_bShown || m_bDismissing || !buttonAtIndex(buttonIndex)) return;
  QPointer<VZButtonPanel> self(this);
  // The delegate may dismiss the panel itself in this call, with this or another index. That
  // dismissal counts, and the one below then finds the panel going or gone and does nothing.
  tellClicked(buttonIndex);
  if (self) dismissWithClickedButtonIndex(buttonIndex, true);
}

// ---- alert

VZAlertView::VZAlertView(const QString& title, const QString& message, VZAlertViewDelegate* delegate,
                         const QString& cancelButtonTitle, const QStringList& otherButtonTitles)
    : VZButtonPanel(title) {
  setObjectName(QStringLiteral("alertView"));
  setPanelLook(kAlertFill, kAlertBorder, kAlertCornerRadius);
  m_delegate.set(delegate);
  titleLabel()->setStyleSheet(QLatin1String(kAlertTitleStyle));
  m_message = new QLabel(message, this);
  m_message->setAlignment(Qt::AlignCenter);
  m_message->setWordWrap(true);
  m_message->setStyleSheet(QLatin1String(kAlertMessageStyle));
  // The cancel button is added before the others, and its index is marked from the returned value.
  // With no cancel title the mark stays -1 and the first other button gets index 0.
  if (!cancelButtonTitle.isEmpty()) markCancelButton(addButtonWithTitle(cancelButtonTitle));
  for (const QString& other : otherButtonTitles) addButtonWithTitle(other);
}

QString VZAlertView::message() const {
  return m_message->text();
}

void VZAlertView::setMessage(const QString& message) {
  m_message->setText(message);
  if (isShown() && parentWidget()) layOutPanel(parentWidget()->size());
}

// With the cancel button at 0 and one more button the answer is 1; without a cancel button it is
// 0; with the cancel button alone it is -1.
int VZAlertView::firstOtherButtonIndex() const {
  for (int i = 0; i < numberOfButtons(); ++i) {
    if (i != cancelButtonIndex()) return i;
  }
  return -1;
}

void VZAlertView::show() {
  if (isShown()) return;
  // willPresentAlertView() runs before anything is shown, and the delegate may delete the alert
  // there.
  QPointer<VZAlertView> self(this);
  if (VZAlertViewDelegate* d = delegate()) d->willPresentAlertView(this);
  if (!self) return;
  VZWindowLayers* layers = VZWindowLayers::main();
  present(layers ? layers->layer(VZWindowLevel::Alert) : nullptr);
}

void VZAlertView::layOutPanel(const QSizeF& host) {
  const double inner = kWidth - 2 * kAlertMargin;
  // y runs down the box and ends as its height. With a title 20 high and a message 36 high, the
  // message starts at 16 + 20 + 6 = 42 and ends at 78, the buttons start at 94, one row of them
  // ends at 137, and the box is 151 high.
  double y = kAlertTop;
  if (const double h = LabelHeight(titleLabel(), inner); h > 0) {
    titleLabel()->setGeometry(QRectF(kAlertMargin, y, inner, h).toRect());
    y += h + kAlertTitleGap;
  }
  if (const double h = LabelHeight(m_message, inner); h > 0) {
    m_message->setGeometry(QRectF(kAlertMargin, y, inner, h).toRect());
    y += h;
  }
  y += kAlertMessageGap;
  const QList<QPushButton*>& all = buttons();
  for (int i = 0; i < all.size(); ++i) {
    // Looks are set on each layout, not when a button is added, because the cancel index is marked
    // only after its button exists.
    all[i]->setStyleSheet(QLatin1String(i == cancelButtonIndex() ? kAlertCancelStyle : kAlertButtonStyle));
  }
  if (all.size() == 2) {
    // Two buttons side by side, in index order.
    const double w = (kWidth - 3 * kAlertButtonMargin) / 2;
    // The width left after three margins of 11 is 251, so each button gets 125.5. The second
    // starts at 147.5 and ends at 273, which leaves 11 at the right edge.
    for (int i = 0; i < 2; ++i) {
      all[i]->setGeometry(
          QRectF(kAlertButtonMargin + i * (w + kAlertButtonMargin), y, w, kAlertButtonHeight).toRect());
    }
    y += kAlertButtonHeight;
  } else {
    // One above the other, the cancel button last.
    QList<QPushButton*> order;
    for (int i = 0; i < all.size(); ++i) {
      if (i != cancelButtonIndex()) order.append(all[i]);
    }
    if (QPushButton* cancel = buttonAtIndex(cancelButtonIndex())) order.append(cancel);
    for (int i = 0; i < order.size(); ++i) {
      // The gap goes between buttons only: three take 3 * 43 + 2 * 8 = 145.
      if (i > 0) y += kAlertButtonGap;
      order[i]->setGeometry(
          QRectF(kAlertButtonMargin, y, kWidth - 2 * kAlertButtonMargin, kAlertButtonHeight).toRect());
    }
    if (!order.isEmpty()) y += kAlertButtonHeight;
  }
  y += kAlertBottom;
  // Centres the box in its host; a box 151 high in a 320 by 480 host lands at 18, 164.5.
  setFrame(QRectF((host.width() - kWidth) / 2, (host.height() - y) / 2, kWidth, y));
  setAutoresizingMask(kCentredMask);
}

void VZAlertView::tellClicked(int buttonIndex) {
  // The delegate is looked up anew for each call, so one that was cleared, or a QObject that died
  // since the last step, is simply not told.
  if (VZAlertViewDelegate* d = delegate()) d->clickedButtonAtIndex(this, buttonIndex);
}

void VZAlertView::tellWillDismiss(int buttonIndex) {
  if (VZAlertViewDelegate* d = delegate()) d->willDismissWithButtonIndex(this, buttonIndex);
}

void VZAlertView::tellDidDismiss(int buttonIndex) {
  if (VZAlertViewDelegate* d = delegate()) d->didDismissWithButtonIndex(this, buttonIndex);
}

// ---- action sheet

VZActionSheet::VZActionSheet(const QString& title, VZActionSheetDelegate* delegate,
                             const QString& cancelButtonTitle, const QString& destructiveButtonTitle,
                             const QStringList& otherButtonTitles)
    : VZButtonPanel(title) {
  setObjectName(QStringLiteral("actionSheet"));
  setPanelLook(kSheetFill, QColor(), 0);
  m_delegate.set(delegate);
  titleLabel()->setStyleSheet(QLatin1String(kSheetTitleStyle));
  // The scroll area and its list come before the first addButtonWithTitle(), since buttonParent()
  // hands out m_list as the parent of new buttons.
  m_scroll = new QScrollArea(this);
  m_scroll->setWidgetResizable(true);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  m_list = new QWidget;
  m_list->setObjectName(QStringLiteral("sheetButtons"));
  // The name selector keeps this background from spreading to the buttons inside the list.
  m_list->setStyleSheet(QStringLiteral("#sheetButtons { background: transparent; }"));
  auto* layout = new QVBoxLayout(m_list);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(kSheetButtonGap);
  // The scroll area takes ownership of the list here, which was made without a parent.
  m_scroll->setWidget(m_list);
  if (!destructiveButtonTitle.isEmpty()) m_nDestructiveIndex = addButtonWithTitle(destructiveButtonTitle);
  for (const QString& other : otherButtonTitles) addButtonWithTitle(other);
  if (!cancelButtonTitle.isEmpty()) markCancelButton(addButtonWithTitle(cancelButtonTitle));
}

QWidget* VZActionSheet::buttonParent() {
  return m_list;
}

void VZActionSheet::showInView(QWidget* view) {
  if (!view || isShown()) return;
  VZWindowLayers* layers = VZWindowLayers::of(view);
  present(layers ? layers->layer(VZWindowLevel::PopUp) : view);
}

void VZActionSheet::layOutPanel(const QSizeF& host) {
  // The destructive button on top, the cancel button last, the others in index order between.
  auto* layout = static_cast<QVBoxLayout*>(m_list->layout());
  while (layout->count() > 0) delete layout->takeAt(0);
  QList<QPushButton*> order;
  if (QPushButton* destructive = buttonAtIndex(m_nDestructiveIndex)) order.append(destructive);
  for (int i = 0; i < numberOfButtons(); ++i) {
    if (i != m_nDestructiveIndex && i != cancelButtonIndex()) order.append(buttonAtIndex(i));
  }
  if (QPushButton* cancel = buttonAtIndex(cancelButtonIndex())) order.append(cancel);
  for (QPushButton* button : order) {
    // Without a destructive or cancel button the lookup gives null, which equals no button in the
    // list, so the plain look applies.
    const bool destructive = button == buttonAtIndex(m_nDestructiveIndex);
    const bool cancel = button == buttonAtIndex(cancelButtonIndex());
    button->setStyleSheet(QLatin1String(destructive ? kSheetDestructiveStyle
                                        : cancel    ? kSheetCancelStyle
                                                    : kSheetButtonStyle));
    // The fixed height keeps the real list in step with the height worked out below.
    button->setFixedHeight(int(kSheetButtonHeight));
    layout->addWidget(button);
  }
  const double inner = host.width() - 2 * kSheetMargin;
  double y = kSheetMargin;
  if (const double h = LabelHeight(titleLabel(), inner); h > 0) {
    titleLabel()->setGeometry(QRectF(kSheetMargin, y, inner, h).toRect());
    y += h + kSheetMargin;
  }
  // Each button counts with the gap after it, less the last gap: three buttons give 3 * 49 - 7 =
  // 140.
  const double listHeight =
      order.isEmpty() ? 0 : order.size() * (kSheetButtonHeight + kSheetButtonGap) - kSheetButtonGap;
  // In a host 480 high without a title, y is 10 and the room is 480 - 40 - 10 - 10 = 420. Eight
  // buttons need 385 and fit; ten need 483, so the list is cut to 420 and scrolls, and the sheet
  // is 440 high with 40 free above. A very low host gives 0 rather than a negative height.
  const double room = std::max(0.0, host.height() - kSheetFreeTop - y - kSheetMargin);
  const double shown = std::min(listHeight, room);
  m_scroll->setGeometry(QRectF(kSheetMargin, y, inner, shown).toRect());
  y += shown + kSheetMargin;
  // Set against the bottom edge at full width; the flexible top margin and width keep it there
  // when the host is resized.
  setFrame(QRectF(0, host.height() - y, host.width(), y));
  setAutoresizingMask(VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleTopMargin);
}

void VZActionSheet::tellClicked(int buttonIndex) {
  if (VZActionSheetDelegate* d = delegate()) d->clickedButtonAtIndex(this, buttonIndex);
}

// Runs while the sheet is still on screen and before the fade starts; the sheet may be deleted
// here, which the caller checks for.
void VZActionSheet::tellWillDismiss(int buttonIndex) {
  if (VZActionSheetDelegate* d = delegate()) d->willDismissWithButtonIndex(this, buttonIndex);
}

// Runs after the sheet has left its layer, so the delegate can bring up another panel from here
// without this one lying over it.
void VZActionSheet::tellDidDismiss(int buttonIndex) {
  if (VZActionSheetDelegate* d = delegate()) d->didDismissWithButtonIndex(this, buttonIndex);
}

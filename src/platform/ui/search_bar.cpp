/*
 * Joins a text field and a cancel button into one widget and passes their events on to a single
 * delegate, if one is set. Text, placeholder and first responder calls go straight to the field,
 * so the bar keeps no copy that could differ. layoutParts places both parts and runs again on
 * every resize and whenever the cancel button is shown or hidden.
 */
#include "platform/ui/search_bar.h"

#include <QPainter>

#include "platform/ui/button.h"
#include "platform/ui/look.h"

namespace {

constexpr double kMargin = 6;
constexpr double kCancelWidth = 52;
constexpr double kFieldHeight = 30;
const QColor kSearchFieldBorder(0xa8, 0xad, 0xb3);

}  // namespace

VZSearchBar::VZSearchBar(QWidget* parent) : VZView(parent) {
  m_field = new VZTextField(this);
  m_field->setFieldKind(VZFieldKind::Text);
  m_field->setDelegate(this);
  // The style sheet below draws the rounded border, so the line edit's own frame is off.
  m_field->setFrame(false);
  m_field->setStyleSheet(
      QStringLiteral("QLineEdit { background: white; border: 1px solid %1; border-radius: 14px;"
                     " padding: 0 10px; font-size: 15px; color: black; }")
          .arg(kSearchFieldBorder.name()));
  // QLineEdit emits textEdited for the user's changes but not for setText; textChanged would
  // report both.
  connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (m_delegate) m_delegate->searchBarTextDidChange(this, text);
  });
  m_cancel = new VZButton(this);
  m_cancel->setNormalTitle(QStringLiteral("Cancel"));
  m_cancel->setTitleColor(Qt::white, VZControlState::Normal);
  m_cancel->setTitleFont(vzlook::Font(vzlook::kBarButtonFontSize, true));
  m_cancel->hide();
  connect(m_cancel, &VZButton::clicked, this, [this] {
    if (m_delegate) m_delegate->searchBarCancelButtonClicked(this);
  });
  layoutParts();
}

VZSearchBar::~VZSearchBar() {
  m_delegate = nullptr;
  // The field is a child widget and is deleted after this body has run, so it must not call back
  // into the bar.
  m_field->setDelegate(nullptr);
}

QString VZSearchBar::text() const {
  return m_field->text();
}

void VZSearchBar::setText(const QString& text) {
  m_field->setText(text);
}

QString VZSearchBar::placeholder() const {
  return m_field->placeholderText();
}

void VZSearchBar::setPlaceholder(const QString& text) {
  m_field->setPlaceholderText(text);
}

void VZSearchBar::setShowsCancelButton(bool shows) {
  m_bShowsCancel = shows;
  m_cancel->setVisible(shows);
  layoutParts();
}

void VZSearchBar::setCancelButtonTitle(const QString& title) {
  m_cancel->setNormalTitle(title);
}

QString VZSearchBar::cancelButtonTitle() const {
  return m_cancel->normalTitle();
}

bool VZSearchBar::resignFirstResponder() {
  return m_field->resignFirstResponder();
}

bool VZSearchBar::isFirstResponder() const {
  return m_field->isFirstResponder();
}

void VZSearchBar::resizeEvent(QResizeEvent* event) {
  VZView::resizeEvent(event);
  layoutParts();
}

void VZSearchBar::setShowsBackground(bool shows) {
  m_bShowsBackground = shows;
  update();
}

void VZSearchBar::paintEvent(QPaintEvent*) {
  if (!m_bShowsBackground) return;
  QPainter painter(this);
  QLinearGradient ground(0, 0, 0, height());
  ground.setColorAt(0, vzlook::kSearchGroundTop);
  ground.setColorAt(1, vzlook::kSearchGroundBottom);
  painter.fillRect(rect(), ground);
}

void VZSearchBar::layoutParts() {
  // At width 320 the field is 308 wide alone and 250 beside the cancel button, which then starts
  // at 262.
  const double cancel = m_bShowsCancel ? kCancelWidth + kMargin : 0;
  const double y = std::max(0.0, (height() - kFieldHeight) / 2);
  m_field->setGeometry(int(kMargin), int(y), int(std::max(0.0, width() - 2 * kMargin - cancel)),
                       int(kFieldHeight));
  // Placed even while hidden, so it is in position when shown.
  m_cancel->setFrame(QRectF(width() - kMargin - kCancelWidth, y, kCancelWidth, kFieldHeight));
}

void VZSearchBar::textFieldDidBeginEditing(VZTextField*) {
  if (m_delegate) m_delegate->searchBarTextDidBeginEditing(this);
}

bool VZSearchBar::textFieldShouldReturn(VZTextField*) {
  if (m_delegate) m_delegate->searchBarSearchButtonClicked(this);
  return true;
}

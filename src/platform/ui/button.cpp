/*
 * Keeps one look per control state and paints the current one, background first and title over it.
 * Touches drive the highlighted flag, and that flag alone picks the look. The setters store their
 * value and ask for a repaint, so several changes in a row can end in one paint. With fitting on,
 * the title goes through VZFitTitle, which tries sizes downwards and measures each with LinesFit.
 */
#include "platform/ui/button.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include "platform/ui/image_plus.h"

namespace {
const QColor kDefaultTitleColor(Qt::white);

// The face at another size, in the unit the face is given in.
QFont Resized(const QFont& face, int size) {
  QFont font = face;
  // A QFont set in points reports a pixel size of -1, so this test tells which unit the face uses.
  if (face.pixelSize() > 0) {
    font.setPixelSize(size);
  } else {
    font.setPointSize(size);
  }
  return font;
}

int SizeOf(const QFont& face) {
  // Rounds a fractional point size to the nearest whole one, 10.5 to 11, and never gives less than
  // 1.
  return face.pixelSize() > 0 ? face.pixelSize() : std::max(1, static_cast<int>(face.pointSizeF() + 0.5));
}

bool LinesFit(const QStringList& lines, const QSizeF& box, const QFont& font) {
  const QFontMetricsF metrics(font);
  // Two lines share the height equally: a box 30 high leaves 15 for each. A single line is held to
  // the width only.
  const double room = box.height() / static_cast<double>(lines.size());
  for (const QString& line : lines) {
    if (metrics.horizontalAdvance(line) > box.width()) return false;
    if (lines.size() > 1 && metrics.tightBoundingRect(line).height() > room) return false;
  }
  return true;
}

QStringList Halves(const QString& title) {
  // An odd length puts the extra character on the first line: 5 characters split into 3 and 2.
  const qsizetype cut = (title.size() + 1) / 2;
  return {title.left(cut), title.mid(cut)};
}

}  // namespace

VZTitleFit VZFitTitle(const QString& title, const QSizeF& box, const QFont& face, int smallest) {
  // A title of one character cannot be split, so it keeps the full size even when it is too wide.
  if (LinesFit({title}, box, face) || title.size() < 2) return {face, {title}};
  const int largest = SizeOf(face);
  // One line is tried before two at each size, so a title on two lines at 14 wins over the same
  // title on one line at 12.
  for (int size = largest; size >= smallest; --size) {
    const QFont font = Resized(face, size);
    if (LinesFit({title}, box, font)) return {font, {title}};
    if (LinesFit(Halves(title), box, font)) return {font, Halves(title)};
  }
  // A face already below the smallest size is not enlarged: at 6 with a smallest of 8 the loop is
  // skipped and 6 stays.
  return {Resized(face, std::min(largest, smallest)), Halves(title)};
}

VZButton::VZButton(QWidget* parent) : VZView(parent) {}

void VZButton::setTitle(const QString& title, VZControlState state) {
  look(state).title = title;
  // The flag tells an empty title set on purpose from one never set; only the latter falls back to
  // the normal title.
  look(state).hasTitle = true;
  update();
}

QString VZButton::title(VZControlState state) const {
  if (look(state).hasTitle) return look(state).title;
  return look(VZControlState::Normal).title;
}

void VZButton::setTitleColor(const QColor& color, VZControlState state) {
  look(state).color = color;
  update();
}

QColor VZButton::titleColor(VZControlState state) const {
  if (look(state).color.isValid()) return look(state).color;
  const QColor normal = look(VZControlState::Normal).color;
  // White is used only when neither the state nor the normal look has a colour.
  return normal.isValid() ? normal : kDefaultTitleColor;
}

void VZButton::setBackgroundImage(const VZImage& image, VZControlState state) {
  look(state).background = image;
  update();
}

VZImage VZButton::backgroundImage(VZControlState state) const {
  if (!look(state).background.isNull()) return look(state).background;
  return look(VZControlState::Normal).background;
}

void VZButton::setImageName(const QString& name) {
  m_imageNames[0] = name;
  setBackgroundImage(UIImagePlus::stretchableImageNamed(name), VZControlState::Normal);
}

void VZButton::setHighlightedImageName(const QString& name) {
  m_imageNames[1] = name;
  setBackgroundImage(UIImagePlus::stretchableImageNamed(name), VZControlState::Highlighted);
}

void VZButton::setTitleFont(const QFont& font) {
  m_font = font;
  update();
}

void VZButton::setHighlighted(bool on) {
  if (m_bHighlighted == on) return;
  m_bHighlighted = on;
  update();
}

bool VZButton::touchesBegan(const QPointF&) {
  // Tracking is kept apart from the highlight because callers may highlight the button with no
  // touch down.
  m_bTracking = true;
  setHighlighted(true);
  return true;
}

bool VZButton::touchesMoved(const QPointF& point) {
  if (!m_bTracking) return false;
  // Leaving the button clears the highlight but not the tracking, so sliding back in lights it
  // again.
  setHighlighted(rect().contains(point.toPoint()));
  return true;
}

bool VZButton::touchesEnded(const QPointF& point) {
  if (!m_bTracking) return false;
  m_bTracking = false;
  // The highlight goes before the signal, so slots of clicked() find the button in its normal
  // state.
  setHighlighted(false);
  if (rect().contains(point.toPoint())) emit clicked();
  return true;
}

void VZButton::paintEvent(QPaintEvent* event) {
  VZView::paintEvent(event);
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  backgroundImage(state()).draw(painter, QRectF(rect()));
  const QString text = currentTitle();
  if (text.isEmpty()) return;
  painter.setPen(titleColor(state()));
  const QRectF box = QRectF(rect()) - m_titleInsets;
  if (!m_bFitsTitle) {
    painter.setFont(m_font);
    painter.drawText(box, int(m_titleAlignment), text);
    return;
  }
  const VZTitleFit fit = titleFit();
  painter.setFont(fit.font);
  const double row = box.height() / static_cast<double>(fit.lines.size());
  for (qsizetype i = 0; i < fit.lines.size(); ++i) {
    const QRectF line(box.x(), box.y() + row * static_cast<double>(i), box.width(), row);
    // Only the horizontal part of the alignment is kept; vertically each line is centred in its
    // own row. In a box 40 high, two lines get rows starting at 0 and 20.
    painter.drawText(line, int((m_titleAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter),
                     fit.lines.at(i));
  }
}

void VZButton::setFitsTitle(bool on) {
  m_bFitsTitle = on;
  update();
}

VZTitleFit VZButton::titleFit() const {
  const QRectF box = QRectF(rect()) - m_titleInsets;
  if (!m_bFitsTitle) return {m_font, {currentTitle()}};
  return VZFitTitle(currentTitle(), box.size(), m_font);
}

void VZButton::setTitleAlignment(Qt::Alignment alignment) {
  m_titleAlignment = alignment;
  update();
}

void VZButton::setTitleEdgeInsets(const QMarginsF& insets) {
  m_titleInsets = insets;
  update();
}

/*
 * Builds one table row by hand: build() makes the content view, the labels and the image once,
 * then the setters record state and ask for a new layout, a repaint or both. Layout and painting
 * read the same flags and take their places from the same rect functions, so a control is drawn
 * where the layout left room for it. An empty rect stands for a control that is not shown. The
 * labels sit inside the content view, which shrinks between the delete control and whatever
 * occupies the right edge.
 */
#include "platform/ui/table_view_cell.h"

#include <QPainter>
#include <QPainterPath>

#include "platform/ui/look.h"
#include "platform/ui/switch_view.h"
#include "platform/ui/text_field.h"

namespace {

// Edits a copy of the label's palette and sets it back, so the label's other colour roles stay as
// they were.
void SetLabelColour(QLabel* label, const QColor& colour) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
}

QLabel* MakeLabel(QWidget* parent, const QFont& font, const QColor& colour) {
  auto* label = new QLabel(parent);
  label->setFont(font);
  SetLabelColour(label, colour);
  return label;
}

// The outline of a cell: in a group its corners round where the group's do.
QPainterPath CellPath(const QRectF& rect, VZCellGroupPosition position) {
  QPainterPath path;
  // The squares added below overlap the rounded rect. Under Qt's default odd-even rule the
  // overlaps would become holes; winding fill keeps them solid.
  path.setFillRule(Qt::WindingFill);
  const double r = vzlook::kGroupRadius;
  const bool top = position == VZCellGroupPosition::Single || position == VZCellGroupPosition::Top;
  const bool bottom = position == VZCellGroupPosition::Single || position == VZCellGroupPosition::Bottom;
  // Middle rounds neither end, so it takes the same plain rect as a cell outside a group.
  if (position == VZCellGroupPosition::Plain || (!top && !bottom)) {
    path.addRect(rect);
    return path;
  }
  path.addRoundedRect(rect, r, r);
  // Squares off the end that meets a neighbour: a Top cell gets a strip of height r over its
  // bottom corners, a Bottom cell one over its top corners.
  if (!top) path.addRect(QRectF(rect.left(), rect.top(), rect.width(), r));
  if (!bottom) path.addRect(QRectF(rect.left(), rect.bottom() - r, rect.width(), r));
  // Merges the pieces into a single outline; otherwise the border stroke in paintEvent() would
  // also draw the strips' inner edges.
  return path.simplified();
}

// The confirmation's button: drawn above the row's subviews (a text field or a grip would cover a button
// the cell drew itself). It takes a touch from the fields under it and leaves it unhandled, so the touch
// goes up to the table, which decides.
class ConfirmDeleteButton : public QWidget {
 public:
  explicit ConfirmDeleteButton(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(vzlook::kDeleteRed);
    painter.drawRoundedRect(rect(), 5, 5);
    painter.setPen(Qt::white);
    painter.setFont(vzlook::Font(vzlook::kCellTitleFontSize, true));
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("删除"));
  }
};

}  // namespace

VZTableViewCell::VZTableViewCell(QWidget* parent) : VZView(parent) {
  build();
}

VZTableViewCell::VZTableViewCell(VZTableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : VZView(parent), m_style(style), m_reuseIdentifier(reuseIdentifier) {
  // Runs after the initializer list, because build() picks fonts, colours and alignment by
  // m_style.
  build();
}

void VZTableViewCell::build() {
  m_content = new VZView(this);
  const bool subtitle = m_style == VZTableViewCellStyle::Subtitle;
  const bool value2 = m_style == VZTableViewCellStyle::Value2;
  m_text = MakeLabel(m_content, vzlook::Font(value2 ? 15 : (subtitle ? 18 : 17), true), vzlook::kText);
  m_detail = MakeLabel(m_content, vzlook::Font(value2 ? 12 : (subtitle ? 14 : 17), value2),
                       subtitle ? vzlook::kDetailGrey : vzlook::kDetailValue);
  if (m_style == VZTableViewCellStyle::Value1) m_detail->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (value2) m_detail->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_image = new QLabel(m_content);
  // Stays hidden until layoutLabels() finds a pixmap in it.
  m_image->hide();
  // The detail label exists in every style, so setSelected() can colour it without a null check.
  if (m_style == VZTableViewCellStyle::Default) m_detail->hide();
  setFrame(QRectF(0, 0, 320, vzlook::kRowHeight));
}

// The accessory takes its width from the content view, so a change of type needs a new layout as
// well as a repaint.
void VZTableViewCell::setAccessoryType(VZTableViewCellAccessory accessory) {
  m_accessory = accessory;
  layoutLabels();
  update();
}

void VZTableViewCell::setAccessoryView(QWidget* view) {
  // Setting the same view again keeps it. A replaced view is deleted only once control is back in
  // the event loop, so it may be the very widget whose signal led here.
  if (m_accessoryView && m_accessoryView != view) m_accessoryView->deleteLater();
  m_accessoryView = view;
  if (view) VZAddSubview(this, view);
  layoutLabels();
}

void VZTableViewCell::setShowsSelectionColour(bool shows) {
  // Selection colours are put on and taken off under the same flag. Turning the flag off on a
  // selected row first deselects it, which restores the label colours, then selects it again
  // without colouring; changing the flag alone would leave the labels white.
  if (m_bSelected && m_bSelectionColour != shows) {
    setSelected(false);
    m_bSelectionColour = shows;
    setSelected(true);
    return;
  }
  m_bSelectionColour = shows;
}

void VZTableViewCell::setSelected(bool selected, bool) {
  if (m_bSelected == selected) return;
  m_bSelected = selected;
  // The selection is recorded even when the row shows no colour for it, so isSelected() stays
  // right.
  if (!m_bSelectionColour) return;
  const bool subtitle = m_style == VZTableViewCellStyle::Subtitle;
  SetLabelColour(m_text, selected ? Qt::white : vzlook::kText);
  SetLabelColour(m_detail,
                 selected ? QColor(Qt::white) : (subtitle ? vzlook::kDetailGrey : vzlook::kDetailValue));
  update();
}

void VZTableViewCell::setEditing(bool editing, bool showsDelete, bool showsReorder) {
  // Outside editing neither control can be on, whatever the caller passes: (false, true, true)
  // turns both off.
  showsDelete = editing && showsDelete;
  showsReorder = editing && showsReorder;
  if (m_bEditing == editing && m_bDeleteControl == showsDelete && m_bReorderControl == showsReorder) return;
  m_bEditing = editing;
  m_bDeleteControl = showsDelete;
  m_bReorderControl = showsReorder;
  if (!editing) m_bConfirmDelete = false;
  layoutLabels();
  update();
}

void VZTableViewCell::setShowsDeleteConfirmation(bool shows) {
  if (m_bConfirmDelete == shows) return;
  m_bConfirmDelete = shows;
  // The button is a child widget and is placed here; the repaint then turns the bar on the delete
  // disc and drops the grip, which the cell paints itself.
  placeConfirmButton();
  update();
}

void VZTableViewCell::placeConfirmButton() {
  if (!m_bConfirmDelete) {
    if (m_confirmButton) m_confirmButton->hide();
    return;
  }
  // Made on first need and kept for later confirmations. Each showing raises it again, since
  // subviews added after it would lie above it.
  if (!m_confirmButton) m_confirmButton = new ConfirmDeleteButton(this);
  m_confirmButton->setGeometry(deleteConfirmationRect().toRect());
  m_confirmButton->raise();
  m_confirmButton->show();
}

QRectF VZTableViewCell::deleteControlRect() const {
  return m_bDeleteControl ? QRectF(0, 0, vzlook::kEditIndent, height()) : QRectF();
}

QRectF VZTableViewCell::deleteConfirmationRect() const {
  if (!m_bConfirmDelete) return QRectF();
  // Thirty points high and centred: in a row 44 high it spans 7 to 37.
  return QRectF(width() - vzlook::kCellMargin - vzlook::kDeleteButtonWidth, height() / 2 - 15,
                vzlook::kDeleteButtonWidth, 30);
}

// The grip steps aside while the confirmation shows: a touch on the button is no drag of the row.
QRectF VZTableViewCell::reorderControlRect() const {
  return m_bReorderControl && !m_bConfirmDelete
             ? QRectF(width() - vzlook::kReorderWidth, 0, vzlook::kReorderWidth, height())
             : QRectF();
}

// Quietly: the page's model keeps what the row held, and the row the cell is handed out for sets its own.
void VZTableViewCell::prepareForReuse() {
  // Only selection, text fields and switches are reset here. Label texts, the image, the accessory
  // and the group position stay, so whoever fills the row must set them each time. The search for
  // fields and switches goes through nested children too.
  setSelected(false);
  for (VZTextField* field : findChildren<VZTextField*>()) {
    const QSignalBlocker quiet(field);
    field->clear();
    field->setEnabled(true);
  }
  for (VZSwitch* control : findChildren<VZSwitch*>()) {
    const QSignalBlocker quiet(control);
    control->setOn(false);
    control->setEnabled(true);
  }
}

void VZTableViewCell::setGroupPosition(VZCellGroupPosition position) {
  m_position = position;
  update();
}

QRectF VZTableViewCell::accessoryRect() const {
  // The order matters: a reorder control takes the accessory's place, and any other editing row
  // has no accessory, whatever type or view is set.
  if (m_bReorderControl) return reorderControlRect();
  if (m_bEditing) return QRectF();
  if (m_accessory == VZTableViewCellAccessory::None && !m_accessoryView) return QRectF();
  const double w = m_accessoryView ? VZFrame(m_accessoryView).width() : vzlook::kAccessoryWidth;
  return QRectF(width() - vzlook::kCellMargin - w, 0, w, height());
}

void VZTableViewCell::resizeEvent(QResizeEvent* event) {
  VZView::resizeEvent(event);
  layoutLabels();
  // The button hangs on the right edge and the row's middle, so it has to follow each change of
  // size.
  placeConfirmButton();
}

void VZTableViewCell::layoutLabels() {
  const double indent = m_bDeleteControl ? vzlook::kEditIndent : 0;
  const QRectF accessory = accessoryRect();
  // With nothing at the right the content runs to the cell's edge. The clamp below keeps its width
  // from going negative in a very narrow cell.
  const double right = accessory.isNull() ? width() : accessory.left();
  m_content->setFrame(QRectF(indent, 0, std::max(0.0, right - indent), height()));
  if (m_accessoryView) VZSetHidden(m_accessoryView, m_bEditing);
  if (m_accessoryView && !m_bEditing) {
    // A custom accessory keeps its own size and is centred vertically: one 20 high in a row of 44
    // sits at y 12.
    const QRectF own = VZFrame(m_accessoryView);
    m_accessoryView->setGeometry(
        QRectF(accessory.left(), (height() - own.height()) / 2, own.width(), own.height()).toRect());
  }
  // Read after setFrame() above, so it is the new width. The label positions below are in the
  // content view's points and leave the indent out.
  const double w = m_content->width();
  const double h = height();
  double x = vzlook::kCellMargin;
  if (!m_image->pixmap().isNull()) {
    m_image->show();
    // Size in points, not pixels: an 80 by 80 pixmap with a device pixel ratio of 2 takes 40 by
    // 40. The text then starts past it.
    const QSize size = m_image->pixmap().deviceIndependentSize().toSize();
    m_image->setGeometry(int(x), int((h - size.height()) / 2), size.width(), size.height());
    x += size.width() + vzlook::kCellMargin;
  }
  const double inner = std::max(0.0, w - x - vzlook::kCellMargin);
  switch (m_style) {
    case VZTableViewCellStyle::Default:
      m_text->setGeometry(QRectF(x, 0, inner, h).toRect());
      break;
    case VZTableViewCellStyle::Value1:
      // Both labels get the same rect; the right alignment set in build() puts the detail at the
      // other end.
      m_text->setGeometry(QRectF(x, 0, inner, h).toRect());
      m_detail->setGeometry(QRectF(x, 0, inner, h).toRect());
      break;
    case VZTableViewCellStyle::Value2: {
      // The detail label is the narrow left column here, followed by a gap of 6. With an inner
      // width of 280 the text gets 207.
      const double title = 67;
      m_detail->setGeometry(QRectF(x, 0, title, h).toRect());
      m_text->setGeometry(QRectF(x + title + 6, 0, std::max(0.0, inner - title - 6), h).toRect());
      break;
    }
    case VZTableViewCellStyle::Subtitle:
      // At a height of 44 the text spans 2 to 26.2 and the detail 24.2 to 41.8, before rounding to
      // whole points.
      m_text->setGeometry(QRectF(x, 2, inner, h * 0.55).toRect());
      m_detail->setGeometry(QRectF(x, h * 0.55, inner, h * 0.4).toRect());
      break;
  }
}

void VZTableViewCell::paintEvent(QPaintEvent*) {
  const bool shown = m_bSelected && m_bSelectionColour;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool grouped = m_position != VZCellGroupPosition::Plain;
  // The half-point inset centres the 1-wide border on the pixels and keeps all of it inside the
  // widget.
  const QRectF box = grouped ? QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5) : QRectF(rect());
  const QPainterPath path = CellPath(box, m_position);
  QColor fill = shown ? vzlook::kCellSelected : vzlook::kCellBackground;
  // The cell's own background colour gives way to the selection colour while that shows.
  if (!shown && backgroundColor().isValid()) fill = backgroundColor();
  painter.fillPath(path, fill);
  if (grouped) {
    painter.setPen(QPen(vzlook::kGroupBorder, 1));
    painter.drawPath(path);
  } else {
    painter.setPen(QPen(vzlook::kCellSeparator, 1));
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
  }
  // Must come before the return below, which leaves early for editing rows.
  paintEditingControls(painter);
  const QRectF accessory = accessoryRect();
  // A custom accessory view paints itself, and in editing the right edge belongs to the grip.
  if (accessory.isNull() || m_accessoryView || m_bEditing) return;
  const QPointF c = accessory.center();
  const QColor tint = shown ? QColor(Qt::white) : vzlook::kAccessory;
  switch (m_accessory) {
    case VZTableViewCellAccessory::DisclosureIndicator:
      painter.setPen(QPen(tint, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
      painter.drawPolyline(QPolygonF({c + QPointF(-3, -6), c + QPointF(3, 0), c + QPointF(-3, 6)}));
      break;
    case VZTableViewCellAccessory::DetailDisclosureButton:
      painter.setPen(Qt::NoPen);
      painter.setBrush(vzlook::kAccessoryBlue);
      painter.drawEllipse(c, 10, 10);
      painter.setPen(QPen(Qt::white, 2.5));
      painter.drawPolyline(QPolygonF({c + QPointF(-2, -5), c + QPointF(3, 0), c + QPointF(-2, 5)}));
      break;
    case VZTableViewCellAccessory::Checkmark:
      painter.setPen(QPen(shown ? QColor(Qt::white) : vzlook::kAccessoryBlue, 3));
      painter.drawPolyline(QPolygonF({c + QPointF(-7, 0), c + QPointF(-2, 5), c + QPointF(7, -6)}));
      break;
    case VZTableViewCellAccessory::None:
      break;
  }
}

void VZTableViewCell::paintEditingControls(QPainter& painter) {
  if (m_bDeleteControl) {
    // A red disc with a white bar, turned upright while the confirmation shows.
    const QRectF disc(8, height() / 2 - 10, 20, 20);
    painter.setPen(Qt::NoPen);
    painter.setBrush(vzlook::kDeleteRed);
    painter.drawEllipse(disc);
    const QPointF c = disc.center();
    // The bar is 10 by 3 around the disc's centre, with the sides swapped when it stands upright.
    painter.fillRect(
        m_bConfirmDelete ? QRectF(c.x() - 1.5, c.y() - 5, 3, 10) : QRectF(c.x() - 5, c.y() - 1.5, 10, 3),
        Qt::white);
  }
  // While the confirmation shows, reorderControlRect() is empty, and lines taken from it would
  // land at the cell's top left corner.
  if (m_bReorderControl && !m_bConfirmDelete) {
    const QRectF grip = reorderControlRect();
    painter.setPen(QPen(vzlook::kAccessory, 2));
    for (int i = -1; i <= 1; ++i) {
      const double y = grip.center().y() + i * 5;
      painter.drawLine(QPointF(grip.left() + 8, y), QPointF(grip.right() - 8, y));
    }
  }
}

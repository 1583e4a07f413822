/*
 * Shows a list of texts with a tick on the current one and reports the tapped row to a delegate.
 * The controller creates the view on demand, and doModal refreshes the rows, moves the view onto
 * the host window's modal layer and sets the public focus value. A tap or the cancel button ends
 * in dismiss, which detaches the view and removes that value but keeps the object for the next
 * pick. Title, rows, current index and delegate live in the view, so they are to be set before
 * doModal.
 */
#include "chart/select_modal_view.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableWidget>

#include <algorithm>

#include "app/ui_public_proxy.h"
#include "platform/ui/window_layers.h"
#include "ui/look.h"

namespace {

constexpr int kRowHeight = kVZRowHeight;
constexpr int kMarkWidth = 44;
constexpr QRectF kPickerFrame(0, 20, 320, 460);
constexpr char16_t kChosenMark[] = u"√";
constexpr char16_t kCancelTitle[] = u"取消";
constexpr char16_t kDefaultTitle[] = u"标题";

}  // namespace

SelectModalView::SelectModalView(QWidget* parent) : VZView(parent) {
  setFrame(kPickerFrame);
  setBackgroundColor(Qt::white);
  const double w = kPickerFrame.width();
  auto* bar = new VZView(this);
  _bar = bar;
  bar->setFrame(QRectF(0, 0, w, kVZBarHeight));
  bar->setBackgroundColor(kVZPickerBarGround);
  bar->setAutoresizingMask(VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleBottomMargin);
  _titleLabel = new QLabel(QString::fromUtf16(kDefaultTitle), bar);
  _titleLabel->setAlignment(Qt::AlignCenter);
  _titleLabel->setGeometry(60, 0, static_cast<int>(w) - 120, kVZBarHeight);
  _cancelButton = new QPushButton(QString::fromUtf16(kCancelTitle), bar);
  _cancelButton->setGeometry(5, 7, 50, 30);
  connect(_cancelButton, &QPushButton::clicked, this, [this] { dismiss(); });
  _table = new QTableWidget(0, 2, this);
  _table->setGeometry(0, kVZBarHeight, static_cast<int>(w),
                      static_cast<int>(kPickerFrame.height()) - kVZBarHeight);
  _table->horizontalHeader()->hide();
  _table->verticalHeader()->hide();
  _table->verticalHeader()->setDefaultSectionSize(kRowHeight);
  // The title takes what the mark's column leaves, so the mark stands inside the list at any width.
  _table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  _table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
  _table->horizontalHeader()->resizeSection(1, kMarkWidth);
  _table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The tick marks the choice, so Qt's own highlight is off; cellClicked is still emitted, for
  // either column.
  _table->setSelectionMode(QAbstractItemView::NoSelection);
  connect(_table, &QTableWidget::cellClicked, this, [this](int row, int) { selectRow(row); });
}

void SelectModalView::resizeEvent(QResizeEvent* event) {
  VZView::resizeEvent(event);
  // The list fills the picker under its bar, as the bar fills its width.
  _table->setGeometry(0, kVZBarHeight, width(), std::max(0, height() - kVZBarHeight));
}

void SelectModalView::setTitle(const QString& title) {
  _titleLabel->setText(title);
}

QString SelectModalView::title() const {
  return _titleLabel->text();
}

void SelectModalView::setDataSource(const QStringList& rows) {
  _dataSource = rows;
  reloadData();
}

// Rebuilds both cells of each row; setItem hands the new item to the table, which deletes the one
// it replaces. An index outside the rows, such as the initial -1, leaves no row ticked.
void SelectModalView::reloadData() {
  _table->setRowCount(static_cast<int>(_dataSource.size()));
  for (int r = 0; r < _dataSource.size(); ++r) {
    _table->setItem(r, 0, new QTableWidgetItem(_dataSource[r]));
    auto* detail = new QTableWidgetItem(r == _currentIndex ? QString::fromUtf16(kChosenMark) : QString());
    detail->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _table->setItem(r, 1, detail);
  }
}

// The table gives null for a row it does not have, which reads as an empty text.
QString SelectModalView::detailTextOfRow(int row) const {
  const QTableWidgetItem* item = _table->item(row, 1);
  return item ? item->text() : QString();
}

// The index is stored before the delegate is called, so the delegate already sees the new row
// through currentIndex. The picker is used again after the call, so the delegate must not delete
// it. Without a delegate the pick still ticks the row and closes.
void SelectModalView::selectRow(int row) {
  if (row < 0 || row >= _dataSource.size()) return;
  _currentIndex = row;
  if (_delegate) _delegate->didSelectRow(row, title(), _dataSource[row]);
  reloadData();
  dismiss();
}

void SelectModalView::dismiss() {
  hide();
  // Detached from its cover, the picker is no longer deleted along with it and can be shown again
  // later.
  setParent(nullptr);
  QX_UI_Public_Proxy::RemovePublicValue(kVZModalViewFocus);
}

SelectModalViewController::SelectModalViewController() = default;

// The view may have been deleted by the layer that was its parent; the QPointer is then null and
// the delete does nothing.
SelectModalViewController::~SelectModalViewController() {
  delete _view.data();
}

SelectModalView* SelectModalViewController::view() const {
  // A view made again starts with the default title, no rows, index -1 and no delegate, so its
  // owner has to set these anew.
  if (!_view) _view = new SelectModalView;
  return _view;
}

void SelectModalViewController::doModal(QWidget* host) {
  SelectModalView* picker = view();
  picker->setCurrentIndex(picker->currentIndex());
  // setCurrentIndex only stores the number; handing the picker its own rows runs reloadData, which
  // moves the tick to the current index.
  picker->setDataSource(picker->dataSource());
  if (host) {
    // On the window's modal layer, as a modal view of the stack in front; a bare window takes it whole.
    QWidget* cover = host->window();
    if (VZWindowLayers* layers = VZWindowLayers::of(cover)) cover = layers->layer(VZWindowLevel::Modal);
    // setParent hides a widget, so show has to come after it. The frame then starts at the cover's
    // origin because child coordinates are relative to the parent, and raise puts the picker over
    // its siblings.
    picker->setParent(cover);
    picker->setFrame(QRectF(QPointF(0, 0), cover->size()));
    picker->raise();
  }
  picker->show();
  QX_UI_Public_Proxy::SetPublicValue(kVZModalViewFocus, "YES");
}

// isHidden reflects the picker's own state, so it counts as shown even while its window is not
// visible. One shown without a host has no parent and gives false.
bool SelectModalViewController::isShown() const {
  return _view && _view->parentWidget() && !_view->isHidden();
}

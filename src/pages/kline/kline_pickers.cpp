/*
 * Builds the pickers that float over the K-line pages and leads from them to the settings pages.
 * The period picker fills its own grouped table from the base picker's list and current index, and
 * hands a chosen period back to the base through selectRow(). Its controller owns the view, moves
 * it onto the host's window to show it and sets the public focus value. The indicator picker's
 * controller only adds or removes one button on the existing title bar.
 */
#include "pages/kline/kline_pickers.h"

#include <QLabel>

#include "app/ui_public_proxy.h"
#include "config/page_ids.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/window_layers.h"
#include "ui/look.h"

namespace {

inline constexpr char16_t kSettingTitle[] = u"指标设置";
inline constexpr char16_t kAverageRow[] = u"均线";
inline constexpr char16_t kSwitchCaption[] = u"切换周期";
inline constexpr char16_t kBarTitle[] = u"K线设置";
inline constexpr char16_t kCancelTitle[] = u"取消";
inline constexpr char16_t kChosenMark[] = u"√";
inline constexpr char kCellId[] = "Cell";
const QColor kGroupBackground(kVZPageGround);
const QColor kCaptionGrey(96, 96, 96);
constexpr int kPortraitOrientation = 1;

// A bar like the picker's own: a centred title and a "取消" button that closes the picker.
QWidget* MakeBar(SelectModalView* picker, const QString& title) {
  // The bar is a child of the picker and owns its label and button, so nothing here needs deleting
  // by hand.
  auto* bar = new VZView(picker);
  bar->setFrame(QRectF(0, 0, 320, kVZBarHeight));
  bar->setBackgroundColor(kVZPickerBarGround);
  bar->setAutoresizingMask(VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleBottomMargin);
  auto* label = new QLabel(title, bar);
  label->setAlignment(Qt::AlignCenter);
  label->setGeometry(60, 0, 200, kVZBarHeight);
  auto* cancel = new QPushButton(QString::fromUtf16(kCancelTitle), bar);
  cancel->setGeometry(5, 7, 50, 30);
  // The picker is the connection's context, so the lambda cannot run after the picker is gone.
  QObject::connect(cancel, &QPushButton::clicked, picker, [picker] { picker->dismiss(); });
  return bar;
}

}  // namespace

// ---- The indicator picker's settings entry ----

void SelectModalViewControllerWithCurveSetting::setCurveSettingHidden(bool hidden) {
  if (hidden) {
    // Deleting a null pointer does nothing, so hiding twice is harmless. The QPointer clears
    // itself, which is what curveSettingHidden() reads.
    delete _settingButton.data();
    return;
  }
  // Showing twice keeps the one button. Without a view or title bar nothing is made, and the entry
  // still counts as hidden.
  if (_settingButton || !view() || !view()->titleBar()) return;
  _settingButton = new QPushButton(QString::fromUtf16(kSettingTitle), view()->titleBar());
  _settingButton->setGeometry(240, 7, 75, 30);
  QObject::connect(_settingButton, &QPushButton::clicked, view(), [this] { gotoCurveSetting(); });
  _settingButton->show();
}

void SelectModalViewControllerWithCurveSetting::gotoCurveSetting() {
  if (view()) view()->dismiss();
  gotoPopPage();
}

void SelectModalViewControllerWithCurveSetting::gotoPopPage() {
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPageMyIndicators, QVariantMap{{"animated", "NO"}});
}

// ---- The portrait period picker ----

SelectModalViewForKlineRi::SelectModalViewForKlineRi(QWidget* parent) : SelectModalView(parent) {
  _grouped = new VZTableView(VZTableViewStyle::Grouped, this);
  _grouped->setFrame(QRectF(0, 34, 320, 426));
  _grouped->setBackgroundColor(kGroupBackground);
  _grouped->setAutoresizingMask(VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleHeight);
  _grouped->setRowHeight(kVZRowHeight);
  _grouped->setDataSource(this);
  _grouped->setDelegate(this);
  auto* caption = new QLabel(QString::fromUtf16(kSwitchCaption), _grouped);
  caption->setGeometry(20, 40, 100, 100);
  caption->setAttribute(Qt::WA_TranslucentBackground);
  caption->setStyleSheet(QStringLiteral("color: %1").arg(kCaptionGrey.name()));
  // Lowered beneath its siblings in the table, so the caption does not cover them.
  caption->lower();
  // Made after the table, so the bar stacks above it where the two overlap.
  MakeBar(this, QString::fromUtf16(kBarTitle));
  setFrame(QRectF(0, 44, 320, 460));
  setBackgroundColor(Qt::white);
  setAutoresizingMask(VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleHeight);
}

// The grouped table has to be reloaded along with the base, or its tick would stay on the old
// period.
void SelectModalViewForKlineRi::reloadData() {
  SelectModalView::reloadData();
  if (_grouped) _grouped->reloadData();
}

int SelectModalViewForKlineRi::numberOfSectionsInTableView(VZTableView*) {
  // Without periods there are no sections at all, so the "均线" row disappears too.
  return dataSource().isEmpty() ? 0 : 2;
}

int SelectModalViewForKlineRi::numberOfRowsInSection(VZTableView*, int section) {
  return section == 0 ? 1 : static_cast<int>(dataSource().size());
}

VZTableViewCell* SelectModalViewForKlineRi::cellForRowAtIndexPath(VZTableView*, const VZIndexPath& path) {
  // Eight rows and a heading: each cell is made anew.
  auto* cell = new VZTableViewCell(VZTableViewCellStyle::Value1, QString::fromLatin1(kCellId));
  // This row returns before the tick is set; otherwise its row number 0 would be ticked whenever
  // the first period is current.
  if (path.section == 0) {
    cell->textLabel()->setText(QString::fromUtf16(kAverageRow));
    cell->setAccessoryType(VZTableViewCellAccessory::DisclosureIndicator);
    return cell;
  }
  if (path.row >= 0 && path.row < dataSource().size()) cell->textLabel()->setText(dataSource()[path.row]);
  if (cell->detailTextLabel()) {
    cell->detailTextLabel()->setText(path.row == currentIndex() ? QString::fromUtf16(kChosenMark)
                                                                : QString());
  }
  return cell;
}

void SelectModalViewForKlineRi::didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& path) {
  chooseRow(path);
}

void SelectModalViewForKlineRi::chooseRow(const VZIndexPath& path) {
  // The "均线" row is navigation, not a choice: it returns before selectRow(), so the current period
  // stays as it is.
  if (path.section == 0) {
    dismiss();
    QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPageKLineMAParam,
                                                QVariantMap{{"animated", "NO"}, {"DayPage", "1"}});
    return;
  }
  // The base reports the row with its title ("周期选择"), ticks it, reloads and closes.
  selectRow(path.row);
}

SelectModalViewFoeKlinRiController::SelectModalViewFoeKlinRiController()
    : _view(new SelectModalViewForKlineRi) {}

// The view may already have been destroyed with the window it was moved onto; the QPointer is then
// null and the delete does nothing.
SelectModalViewFoeKlinRiController::~SelectModalViewFoeKlinRiController() {
  delete _view.data();
}

void SelectModalViewFoeKlinRiController::doModal(QWidget* host) {
  if (!_view) return;
  _view->setDataSource(_view->dataSource());
  if (host) {
    // The picker goes on the window's modal layer if the window has layers, and on the window
    // itself otherwise.
    QWidget* cover = host->window();
    if (VZWindowLayers* layers = VZWindowLayers::of(cover)) cover = layers->layer(VZWindowLevel::Modal);
    _view->setParent(cover);
    _view->setFrame(QRectF(QPointF(0, 0), cover->size()));
    _view->raise();
  }
  // Needed after setParent(), which hides a widget in Qt.
  _view->show();
  QX_UI_Public_Proxy::SetPublicValue(kVZModalViewFocus, "YES");
}

// The view is created without a parent, so one that was never placed over a host does not count as
// shown.
bool SelectModalViewFoeKlinRiController::isShown() const {
  return _view && _view->parentWidget() && !_view->isHidden();
}

// Landscape is accepted only while the view exists and reports itself as landscape.
bool SelectModalViewFoeKlinRiController::shouldAutorotateToInterfaceOrientation(int orientation) const {
  if (orientation == kPortraitOrientation) return true;
  return VZIsLandscapeOrientation(orientation) && _view && _view->landscape();
}

/*
 * Connects a choice wheel and its two buttons to the form that owns them. Rows are stored in the
 * base class, the wheel reads them through this object, and each finished turn is remembered
 * there, so a reload can restore the choice. The owner hears of a choice on reload and on OK,
 * through different calls for one and two columns; the calls beyond the plain delegate are found
 * by dynamic_cast, and an owner that does not derive from them is passed over.
 */
#include "trade/bank/dyh_single_picker.h"

#include <QFont>

#include "kit/vz_string.h"
#include "platform/ui/image_plus.h"
#include "ui/look.h"

namespace {

void StyleButton(VZButton* button, const char* normal, const char* pressed, const char* title) {
  if (!button) return;
  button->setBackgroundImage(UIImagePlus::stretchableImageNamed(QString::fromLatin1(normal)),
                             VZControlState::Normal);
  button->setBackgroundImage(UIImagePlus::stretchableImageNamed(QString::fromLatin1(pressed)),
                             VZControlState::Highlighted);
  button->setNormalTitle(QString::fromUtf8(title));
  button->setTitleColor(Qt::white, VZControlState::Normal);
  button->setTitleColor(Qt::black, VZControlState::Highlighted);
  QFont font = button->font();
  font.setBold(true);
  font.setPixelSize(kVZButtonFontSize);
  button->setTitleFont(font);
}

}  // namespace

DYHSinglePicker::DYHSinglePicker(QWidget* parent) : TradePickerBase(Configuration{false, false}, parent) {}

DYHSinglePicker::DYHSinglePicker(VZNibDecoding, QWidget* parent) : DYHSinglePicker(parent) {}

// A child wheel is destroyed only later, by the QWidget destructor, when this object's own part is
// already gone; it must not keep pointers to it until then.
DYHSinglePicker::~DYHSinglePicker() {
  if (_picker) {
    _picker->setDataSource(nullptr);
    _picker->setDelegate(nullptr);
  }
}

void DYHSinglePicker::awakeFromNib(const VZNib&) {
  // Its own parts: a page may hold a confirmation panel with buttons of the same names.
  setWheel(findChild<VZPickerView*>());
  _okBtn = findChild<VZButton*>(QStringLiteral("_okBtn"));
  _cancelBtn = findChild<VZButton*>(QStringLiteral("_cancelBtn"));
  if (_okBtn) connect(_okBtn, &VZButton::clicked, this, &DYHSinglePicker::ensureSelect);
  if (_cancelBtn) connect(_cancelBtn, &VZButton::clicked, this, &DYHSinglePicker::cancelSelect);
}

void DYHSinglePicker::setWheel(VZPickerView* wheel) {
  _picker = wheel;
  if (!wheel) return;
  wheel->setDataSource(this);
  wheel->setDelegate(this);
}

void DYHSinglePicker::onFinishInflate() {
  // The buttons have to be found by now, since StyleButton skips a missing one.
  initOkAndCancelBtnStyle();
  TradePickerBase::onFinishInflate();
}

void DYHSinglePicker::initOkAndCancelBtnStyle() {
  StyleButton(_okBtn, "pick_btn_sure.png", "pick_btn_ok_press.png", kDYHPickerOkTitle);
  StyleButton(_cancelBtn, "pick_btn_cancle.png", "pick_btn_cancel_press.png", kDYHPickerCancelTitle);
}

void DYHSinglePicker::setData(int column, const QStringList& contentArray) {
  // The base takes a column as one text, so the entries are joined by line breaks: A and B become
  // "A\nB".
  const QString joined = contentArray.join(QLatin1Char('\n'));
  const CVZString16 text(reinterpret_cast<const unsigned short*>(joined.utf16()), int(joined.size()));
  TradePickerBase::setData(column, &text);
  // This switches the whole wheel, so with two columns the latest call decides.
  if (_picker) _picker->setEnabled(!contentArray.isEmpty());
}

bool DYHSinglePicker::takesTouches() const {
  return _picker && _picker->isEnabled();
}

// The answer's content is not read; the rows come in through the other setData.
void DYHSinglePicker::setData(CVZStuffBaseStruct*) {
  reloadAllComponents();
}

QString DYHSinglePicker::titleAt(int column, int row) const {
  // A null string marks a row out of range, which ensureSelect tells apart from an empty title.
  if (row < 0 || row >= rowCount(column)) return QString();
  return getValueOfSelRowInx(column, row);
}

void DYHSinglePicker::reloadAllComponents() {
  if (!_picker) return;
  // The new rows must be in the wheel before it can be turned to one of them.
  _picker->reloadAllComponents();
  // A hidden wheel turns at once: the form reads its row before any spin could end.
  const bool animated = _picker->isVisible();
  for (int c = 0; c < numOfComps(); ++c) _picker->selectRow(rememberedRow(c), c, animated);
  const QString t0 = titleAt(0, rememberedRow(0));
  // One column reports through the plain delegate, two through the pair interface; a wheel without
  // columns reports nothing.
  if (_picker->numberOfComponents() < 2) {
    if (_picker->numberOfComponents() == 1 && delegate()) delegate()->setPickerSelected(t0);
    return;
  }
  const QString t1 = titleAt(1, _picker->selectedRowInComponent(1));
  if (auto* pair = dynamic_cast<DYHPickerPairOwner*>(delegate())) pair->setPickerSelected(t0, t1);
}

int DYHSinglePicker::getSelRowIdx(int column) const {
  return _picker ? _picker->selectedRowInComponent(column) : 0;
}

// The base takes the column first and then the row, the reverse of this callback.
void DYHSinglePicker::didSelectRow(VZPickerView*, int row, int component) {
  setSelRowIdx(component, row);
}

void DYHSinglePicker::ensureSelect() {
  // Without a wheel the row is -1, its title is null and the owner is not called; the picker is
  // hidden in either case.
  const int r0 = _picker ? _picker->selectedRowInComponent(0) : -1;
  const QString t0 = titleAt(0, r0);
  if (_picker && !t0.isNull()) {
    if (_picker->numberOfComponents() < 2) {
      if (auto* ensure = dynamic_cast<DYHPickerEnsureOwner*>(delegate())) ensure->pickerEnsureBtnSelected(t0);
    } else if (auto* pair = dynamic_cast<DYHPickerPairOwner*>(delegate())) {
      pair->setPickerSelected(t0, titleAt(1, _picker->selectedRowInComponent(1)));
    }
  }
  setHidden(true);
}

// Closes without telling the owner; a row already remembered by didSelectRow stays remembered.
void DYHSinglePicker::cancelSelect() {
  setHidden(true);
}

void DYHSinglePicker::request() {
  if (auto* owner = dynamic_cast<DYHPickerRequestOwner*>(delegate())) owner->pickerRequest(false);
}

void DYHSinglePicker::tellOwner(const QString& text) {
  if (delegate()) delegate()->setPickerSelected(text);
}

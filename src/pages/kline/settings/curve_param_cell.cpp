/*
 * Runs one parameter row, where a number field and a slider edit the same value within a range.
 * Slider moves are written to the field and reported to the page at once; typing only moves the
 * slider, and the field is corrected and reported when editing ends. The range is kept in the
 * texts of the two limit labels, which every check parses again. While the field is edited, the
 * cell adds a DONE key to the shared number pad and scrolls the page so the row stays in view, and
 * it undoes both afterwards.
 */
#include "pages/kline/settings/curve_param_cell.h"

#include <QFont>
#include <QFontMetrics>
#include <algorithm>

#include "app/ui_public_proxy.h"
#include "pages/kline/settings/table_curve_param.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/slider.h"
#include "platform/ui/soft_keyboard.h"
#include "ui/look.h"

namespace {

QFont Font(const char* family, int pixels, bool bold) {
  QFont font(QString::fromLatin1(family));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

QString Grey(double level) {
  // Adding 0.5 rounds to the nearest step: 0.408 * 255 + 0.5 = 104.54 gives 104, and 0.243 gives
  // 62.
  const int v = static_cast<int>(level * 255 + 0.5);
  return QStringLiteral("color: rgb(%1, %1, %1); background: transparent;").arg(v);
}

QLabel* MakeLabel(const QRectF& frame, const QString& text, const QFont& font, Qt::Alignment align,
                  double grey) {
  // Made without a parent; build() hands it to the content view, which then owns it. Mouse events
  // pass through the label to what lies beneath.
  auto* label = new QLabel(text);
  label->setGeometry(frame.toRect());
  label->setFont(font);
  label->setAlignment(align | Qt::AlignVCenter);
  label->setStyleSheet(Grey(grey));
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

// The label's font shrinks (down to minPixels) until the text fits its width, as the platform's
// shrink-to-fit does.
void FitText(QLabel* label, int pixels, int minPixels) {
  QFont font = label->font();
  // Starts from the full size each time, not the label's current one, so a reused cell with a
  // shorter text grows back. At minPixels the loop stops even if the text is still too wide.
  for (int size = pixels; size >= minPixels; --size) {
    font.setPixelSize(size);
    if (QFontMetrics(font).horizontalAdvance(label->text()) <= label->width() || size == minPixels) break;
  }
  label->setFont(font);
}

constexpr int kLabelPixels = 18;
constexpr int kLabelMinPixels = 10;

// The DONE key lies over the number pad's empty bottom-left key.
const QRectF kDoneKeyFrame(0, 163, 105, 53);
// The key is found by this name in the shared keyboard, whichever cell put it there.
constexpr const char* kDoneKeyName = "curveParamDoneKey";
const QColor kValueText(104, 104, 104);
const QColor kValueBorder(0xa8, 0xa8, 0xa8);
const QColor kDonePressedTitle(Qt::darkGray);

}  // namespace

// Reads leading spaces, one sign and then digits up to the first other character: " 12a" gives 12,
// "-5" gives -5, and an empty text gives 0.
int VZCurveParamIntValue(const QString& text) {
  int i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    // The cap at 2^40 keeps the next multiplication by 10 far inside long long however many digits
    // follow, and is still above the int range, so the clamp at the end yields the int limit.
    value = std::min<long long>(value * 10 + (text[i].unicode() - '0'), 1LL << 40);
    ++i;
  }
  value = negative ? -value : value;
  return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

CurveParamCell::CurveParamCell(const QString& identifier, QWidget* parent)
    : VZTableViewCell(VZTableViewCellStyle::Default, identifier, parent) {
  build();
}

CurveParamCell::~CurveParamCell() {
  if (m_value) m_value->setDelegate(nullptr);
  // The key sits in the keyboard's view, not in this cell, so it would outlive the cell if it were
  // not deleted here.
  if (m_done) m_done->deleteLater();
}

void CurveParamCell::build() {
  setFrame(QRectF(0, 0, 300, kVZRowHeight));
  setBackgroundColor(Qt::white);
  setTag(1);
  textLabel()->setFont(Font("Helvetica", kVZFieldFontSize, false));
  // The texts "10" and "100" are also the working range until setValue() replaces them.
  m_min = MakeLabel(QRectF(155, 22, 30, 21), QStringLiteral("10"), Font("Arial", kVZCellFontSize, false),
                    Qt::AlignHCenter, 0.408);
  m_max = MakeLabel(QRectF(258, 22, 30, 21), QStringLiteral("100"), Font("Arial", kVZCellFontSize, false),
                    Qt::AlignHCenter, 0.408);
  m_name = MakeLabel(QRectF(10, 0, 50, kVZRowHeight), QStringLiteral("短期："),
                     Font("Helvetica", kVZLabelFontSize, true), Qt::AlignHCenter, 0.243);
  m_value = new VZTextField;
  m_value->setGeometry(61, 6, 50, 31);
  m_value->setFont(Font("Arial", kVZLabelFontSize, true));
  m_value->setAlignment(Qt::AlignCenter);
  m_value->setStyleSheet(QStringLiteral("color: %1; background: white;"
                                        " border: 1px solid %2; border-radius: 6px;")
                             .arg(kValueText.name(), kValueBorder.name()));
  m_value->setFieldKind(VZFieldKind::Digits);
  m_value->setShowsSoftKeyboard(true);
  m_value->setDelegate(this);
  // In Qt textEdited fires for the user's typing but not for setText(), so writing the slider's
  // value into the field does not come back through valueModify().
  connect(m_value, &QLineEdit::textEdited, this, [this] { valueModify(); });
  m_units = MakeLabel(QRectF(120, 11, 35, 21), QStringLiteral("日"),
                      Font("Helvetica", kVZLabelFontSize, true), Qt::AlignLeft, 0.243);
  m_slider = new VZSlider;
  m_slider->setFrame(QRectF(164, 5, 118, 23));
  m_slider->setValue(0.5);
  connect(m_slider, &VZSlider::valueChanged, this, [this] { sliderModify(); });
  for (QWidget* view :
       {static_cast<QWidget*>(m_min), static_cast<QWidget*>(m_max), static_cast<QWidget*>(m_name),
        static_cast<QWidget*>(m_value), static_cast<QWidget*>(m_units), static_cast<QWidget*>(m_slider)})
    VZAddSubview(contentView(), view);
}

// Null when the delegate is gone or is not a TableCurveParam, so callers have to check it.
TableCurveParam* CurveParamCell::page() const {
  return qobject_cast<TableCurveParam*>(_delegate.data());
}

// The label's text is the only place the limit is kept, so changing that text changes what is
// accepted.
int CurveParamCell::rangeMin() const {
  return VZCurveParamIntValue(m_min->text());
}

int CurveParamCell::rangeMax() const {
  return VZCurveParamIntValue(m_max->text());
}

void CurveParamCell::shiftFieldAndUnit(int dx) {
  for (QWidget* view : {static_cast<QWidget*>(m_value), static_cast<QWidget*>(m_units)})
    view->setGeometry(view->geometry().translated(dx, 0));
}

void CurveParamCell::setText(const QString& name, const QString& units) {
  // The label keeps its width of 50 while hidden, so the same amount moves the field from x 61 to
  // 11 and back again.
  const int width = m_name->width();
  if (name.isEmpty()) {
    // The hidden state records whether the shift has been made. Without this test, a reused cell
    // with no name would move further left at each call.
    if (!VZIsHidden(m_name)) {
      shiftFieldAndUnit(-width);
      VZSetHidden(m_name, true);
    }
  } else {
    m_name->setText(name);
    FitText(m_name, kLabelPixels, kLabelMinPixels);
    if (VZIsHidden(m_name)) {
      shiftFieldAndUnit(width);
      VZSetHidden(m_name, false);
    }
  }
  // A reused cell shows its unit again.
  VZSetHidden(m_units, units.isNull());
  // Only a null unit hides the label; an empty but non-null one leaves it visible with no text.
  if (!units.isNull()) {
    m_units->setText(units);
    FitText(m_units, kLabelPixels, kLabelMinPixels);
  }
}

void CurveParamCell::setValue(int value, int minValue, int maxValue) {
  m_value->setText(QString::number(value));
  // The labels have to change together with the slider's limits, since rangeMin() and rangeMax()
  // read them when the user edits.
  m_min->setText(QString::number(minValue));
  m_max->setText(QString::number(maxValue));
  m_slider->setMinimumValue(minValue);
  m_slider->setMaximumValue(maxValue);
  m_slider->setMinimumValue(minValue);
  m_slider->setValue(value);
}

void CurveParamCell::sliderModify() {
  // The field shows whole numbers, so a slider at 12.6 writes 13, and the page is given that
  // rounded text.
  m_value->setText(QString::asprintf("%.0f", m_slider->value()));
  if (TableCurveParam* p = page()) p->valueChange(m_value);
}

void CurveParamCell::valueModify() {
  const int v = VZCurveParamIntValue(m_value->text());
  // Only the slider's copy is clamped here. With a range of 10 to 100, typing 5 on the way to 55
  // puts the slider at 10, and correcting the text is left to editChange().
  m_slider->setValue(std::min(std::max(v, rangeMin()), rangeMax()));
}

// Final check of the typed number. With a range of 10 to 100, a 5 or an empty field becomes 10 and
// a 150 becomes 100; text, slider and page then agree.
void CurveParamCell::editChange(VZTextField* sender) {
  int v = VZCurveParamIntValue(m_value->text());
  const int min = rangeMin();
  const int max = rangeMax();
  bool corrected = false;
  if (v < min) {
    m_value->setText(QString::number(min));
    v = min;
    corrected = true;
  }
  if (v > max) {
    m_value->setText(QString::number(max));
    v = max;
    corrected = true;
  }
  m_slider->setValue(v);
  // Without a page a correction still shows the tip; only a page whose restore is not enabled
  // suppresses it.
  TableCurveParam* p = page();
  // A page still showing its defaults corrects silently.
  if (corrected && !(p && !p->isRestoreEnabled()))
    QX_UI_Public_Proxy::ShowTipAutoCloseNsAtHeight(QString::fromUtf8(kCurveParamRangeTip).arg(min).arg(max),
                                                   kCurveParamTipHeight);
  // Reported whether or not the number was corrected, because typing alone does not tell the page.
  if (p) p->valueChange(sender ? sender : m_value);
}

bool CurveParamCell::textFieldShouldBeginEditing(VZTextField* field) {
  if (field == m_value) {
    m_value->setKeyboardType(VZKeyboardTypeNumberPad);
    // Observes once per editing, so a repeated call does not register a second handler.
    if (m_keyboardNotice.isEmpty())
      m_keyboardNotice.observe(QString::fromLatin1(kVZKeyboardDidShowNotification),
                               [this](const QString&, const QVariantMap&) { keyboardWillShow(); });
  }
  TableCurveParam* p = page();
  VZScrollView* scroll = p ? p->scrollSuperview() : nullptr;
  if (scroll && p->table()) {
    // The row's place is taken from the table where it has a valid path; otherwise the cell's own
    // frame stands in.
    const VZIndexPath path = p->table()->indexPathForCell(this);
    const double cellBottom =
        path.isValid() ? p->table()->rectForRowAtIndexPath(path).bottom() : VZFrame(this).bottom();
    // Frames inside the scroll view move with its offset; the content's own y is what counts.
    const int bottom = static_cast<int>(cellBottom + VZFrame(p).top() + scroll->contentOffset().y());
    // Scrolls by just the excess: a row ending 40 points below the limit moves the content to
    // offset 40, and one above the limit moves nothing.
    if (bottom > kCurveParamEditedRowBottom)
      scroll->setContentOffset(QPointF(0, bottom - kCurveParamEditedRowBottom), true);
  }
  return true;
}

bool CurveParamCell::textFieldShouldEndEditing(VZTextField*) {
  // Stops listening, so a keyboard opened for another field does not get this cell's DONE key.
  m_keyboardNotice.clear();
  return true;
}

void CurveParamCell::textFieldDidEndEditing(VZTextField* field) {
  textFieldShouldEndEditing(field);
  // The keyboard's view stays for other inputs: the key goes with this editing (later, as the key's own
  // tap may be what ends it).
  if (m_done) {
    // Deletion is deferred, so the key is unnamed and hidden at once; keyboardWillShow() can then
    // no longer find it while it waits to be deleted.
    m_done->setObjectName(QString());
    VZSetHidden(m_done, true);
    m_done->deleteLater();
  }
  editChange(field);
}

void CurveParamCell::keyboardWillShow() {
  VZSoftKeyboardView* keyboard = VZSoftKeyboard::shared().view();
  if (!keyboard) return;
  // The keyboard is shared, so a key left by another cell or an earlier showing is removed before
  // a new one goes in the same place.
  if (QWidget* old = keyboard->findChild<QWidget*>(QString::fromLatin1(kDoneKeyName))) {
    old->setObjectName(QString());
    old->deleteLater();
  }
  auto* done = new VZButton;
  done->setObjectName(QString::fromLatin1(kDoneKeyName));
  done->setFrame(kDoneKeyFrame);
  done->setTitle(QStringLiteral("DONE"), VZControlState::Normal);
  done->setTitleFont(Font("Helvetica", kVZButtonFontSize, true));
  done->setTitleColor(Qt::white, VZControlState::Normal);
  done->setTitleColor(kDonePressedTitle, VZControlState::Highlighted);
  done->setBackgroundImage(UIImagePlus::imageNamed(QStringLiteral("DoneBlue.png")), VZControlState::Normal);
  done->setBackgroundImage(UIImagePlus::imageNamed(QStringLiteral("DoneUp.png")),
                           VZControlState::Highlighted);
  // The cell is the connection's context, so a key that outlasts the cell calls nothing.
  connect(done, &VZButton::clicked, this, [this] { keyboardDone(); });
  VZAddSubview(keyboard, done);
  done->show();
  m_done = done;
}

void CurveParamCell::keyboardDone() {
  TableCurveParam* p = page();
  if (!p) return;
  if (VZTableView* table = p->table()) {
    // Goes through all rows and gives up the focus in each parameter cell, so it need not know
    // which field is being edited. Rows that yield no such cell are skipped by the cast.
    for (int s = 0; s < table->numberOfSections(); ++s)
      for (int r = 0; r < table->numberOfRowsInSection(s); ++r)
        if (auto* cell = qobject_cast<CurveParamCell*>(table->cellForRowAtIndexPath({s, r})))
          cell->_paramValue()->resignFirstResponder();
  }
  // Takes back the scroll made when editing began.
  if (VZScrollView* scroll = p->scrollSuperview()) scroll->setContentOffset(QPointF(0, 0), true);
}

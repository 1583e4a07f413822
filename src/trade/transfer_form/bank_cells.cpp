/*
 * Supplies the table rows of the bank transfer pages. A row finds its outlets when its nib is
 * loaded; a text row then passes each change of its field to its delegate together with the row's
 * tag. VZBankCellOf reuses a queued row or loads a new one and checks its class.
 */
#include "trade/transfer_form/bank_cells.h"

#include <QLabel>

#include "kit/vz_trace.h"
#include "platform/ui/button.h"
#include "platform/ui/soft_keyboard.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view.h"
#include "ui/frame_work.h"

namespace {

// The cell's own children are searched first, because another object in the nib may have an outlet
// of the same name; the whole nib is the fallback.
template <typename T>
T* Outlet(const VZNib& nib, QWidget* owner, const char* name) {
  // The outlet of this cell: the nib may hold more than one object.
  for (T* found : owner->findChildren<T*>(QString::fromLatin1(name))) return found;
  return nib.Find<T>(QString::fromLatin1(name));
}

}  // namespace

bool VZBankFieldTextAllowed(const QString& text) {
  return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')) && !text.contains(QChar(0));
}

BankSecText::BankSecText(QWidget* parent) : VZTableViewCell(parent) {}

void BankSecText::awakeFromNib(const VZNib& nib) {
  m_label = Outlet<QLabel>(nib, this, "label");
  setInputText(Outlet<VZTextField>(nib, this, "inputText"));
}

void BankSecText::setInputText(VZTextField* field) {
  // The old field is disconnected first, or its changes would still be reported as this row's.
  if (m_inputText) disconnect(m_inputText, nullptr, this, nullptr);
  m_inputText = field;
  if (!field) return;
  // The app's keyboard types the passwords and the amount.
  field->setShowsSoftKeyboard(true);
  // The tag is read when the text changes, not when the field is connected, so a row given a new
  // tag reports under the new one.
  connect(field, &QLineEdit::textChanged, this, [this, field] { didChangeTextContent(field); });
  connect(field, &QLineEdit::returnPressed, this, [this, field] { didEndEdit(field); });
}

void BankSecText::setDelegate(setCellContentDelegate* delegate) {
  if (delegate) _delegate = delegate;
}

int BankSecText::tag() const {
  return VZTag(this);
}

void BankSecText::setTag(int tag) {
  VZSetTag(this, tag);
}

void BankSecText::didBeganEdit(VZTextField* sender) {
  if (!sender) return;
  sender->setKeyboardType(VZKeyboardTypeNumbersAndPunctuation);
  sender->setProperty(kVZReturnKeyTypeProperty, kVZReturnKeyDone);
}

void BankSecText::didEndEdit(VZTextField* sender) {
  if (sender) sender->resignFirstResponder();
}

// The text comes from the stored field, not from the sender, and nothing is reported until a
// delegate is set.
void BankSecText::didChangeTextContent(VZTextField* sender) {
  if (!sender || !_delegate || !m_inputText) return;
  _delegate->setCellContent(m_inputText->text(), tag());
}

BankSecButton::BankSecButton(QWidget* parent) : VZTableViewCell(parent) {}

void BankSecButton::awakeFromNib(const VZNib& nib) {
  m_cellButton = Outlet<VZButton>(nib, this, "cellButton");
}

transResearchCell::transResearchCell(QWidget* parent) : VZTableViewCell(parent) {}

void transResearchCell::awakeFromNib(const VZNib& nib) {
  m_typeName = Outlet<QLabel>(nib, this, "typeName");
  m_transMoney = Outlet<QLabel>(nib, this, "transMoney");
  m_zhuangtai = Outlet<QLabel>(nib, this, "zhuangtai");
}

// The class check matters because VZBankCell casts the result to T without a check of its own. A
// null table goes straight to the nib.
VZTableViewCell* VZBankCellOf(VZTableView* table, const QString& reuseId, const QString& nib,
                              const QMetaObject& expected, const char* file, int line) {
  VZTableViewCell* cell = table ? table->dequeueReusableCellWithIdentifier(reuseId) : nullptr;
  if (cell && !expected.cast(cell)) cell = nullptr;
  if (!cell) {
    cell = QXUIFrameWork::takeFirstOfNib<VZTableViewCell>(nib);
    if (cell && !expected.cast(cell)) {
      delete cell;
      cell = nullptr;
    }
    // A row from the nib gets the identifier asked for, so that the table can find it again under
    // that name.
    if (cell) cell->setReuseIdentifier(reuseId);
  }
  // The file and line are those of the asking page, so the trace points there; the caller must be
  // ready for null.
  if (!cell) VZTraceAssertion(file, line, "0");
  return cell;
}

void VZRegisterBankCellNibClasses() {
  VZNibClassRegistry::Register("BankSecText", VZNibMakerOf<BankSecText>());
  VZNibClassRegistry::Register("BankSecButton", VZNibMakerOf<BankSecButton>());
  VZNibClassRegistry::Register("transResearchCell", VZNibMakerOf<transResearchCell>());
}

/*
 * Turns taps on the key pad and its prefix list into edits of one text and offers each edit to a
 * delegate. Digits, the point, delete, clear and a prefix row all end in set_keyboardText, which
 * stores the new text and then lets TextAssigned ask the delegate, with the old text put back on a
 * refusal. The command keys leave the text alone and go out through setOperate. awakeFromNib has
 * to come first, since it finds the keys and notes the frames that resizeEvent scales; edits are
 * reported only after initKeyboard.
 */
#include "pages/search/keyboard.h"

#include <QFont>
#include <QResizeEvent>
#include <cmath>
#include <functional>

#include "kit/vz_trace.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"

namespace {

const char* const kPrefixes[] = {"600", "00", "002", "300"};
constexpr int kKeyLeftCap = 29;
constexpr int kSplitLineLeftCap = 5;
// At y 38 the line fills the last unit of a row of kVZKeyboardPrefixRowHeight (39), so the two
// values have to change together.
const QRectF kSplitLineFrame(1, 38, 56, 1);
constexpr int kPrefixFontPoints = 15;

QStringList Prefixes() {
  QStringList list;
  for (const char* prefix : kPrefixes) list << QString::fromLatin1(prefix);
  return list;
}

VZImage KeyPicture(const char* name) {
  return UIImagePlus::imageNamed(QString::fromLatin1(name)).stretchableImage(kKeyLeftCap, 0);
}

// The platform button has a normal and a pressed look only: the disabled OK key shows the normal one.
void SetKeyPictures(VZButton* button) {
  if (!button) return;
  button->setBackgroundImage(KeyPicture(kVZKeyboardKeyPicture), VZControlState::Normal);
  button->setBackgroundImage(KeyPicture(kVZKeyboardKeyPressedPicture), VZControlState::Highlighted);
}

}  // namespace

Keyboard::Keyboard(QWidget* parent) : CompView(parent) {}

Keyboard::Keyboard(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

Keyboard::~Keyboard() {
  // A list that is a child is destroyed by the QWidget base, after the Keyboard part is gone, so
  // it has to stop calling back here first.
  if (m_leftTable) {
    m_leftTable->setDataSource(nullptr);
    m_leftTable->setDelegate(nullptr);
  }
}

void Keyboard::awakeFromNib(const VZNib& nib) {
  for (int digit = 0; digit < 10; ++digit) {
    setDigitButton(digit, nib.Find<VZButton>(QStringLiteral("_button_%1").arg(digit)));
  }
  m_point = nib.Find<VZButton>(QStringLiteral("_button_point"));
  // The object names do not tell the keys' work: in pressButton the key found as _button_cancal
  // deletes one character and the one found as _button_help clears the text.
  m_delete = nib.Find<VZButton>(QStringLiteral("_button_cancal"));
  m_clear = nib.Find<VZButton>(QStringLiteral("_button_help"));
  m_hide = nib.Find<VZButton>(QStringLiteral("_button_hide"));
  m_systemKey = nib.Find<VZButton>(QStringLiteral("_button_systemkey"));
  m_ok = nib.Find<VZButton>(QStringLiteral("_button_ok"));
  // The set_button_ setters just store a pointer, so these six keys are connected here;
  // setDigitButton wires its key itself.
  for (VZButton* key :
       {m_point.data(), m_delete.data(), m_clear.data(), m_hide.data(), m_systemKey.data(), m_ok.data()})
    Wire(key);
  setLeftTable(nib.Find<VZTableView>(QStringLiteral("leftTable")));
  m_nibSize = size();
  // The keys and their titles; the prefix list lays its own rows out.
  std::function<void(QWidget*)> note = [&](QWidget* parent) {
    for (QObject* child : parent->children()) {
      auto* view = qobject_cast<QWidget*>(child);
      if (!view) continue;
      // geometry() is relative to the parent. Nested views are noted too, and one pair of factors
      // for all levels keeps them in proportion.
      m_nibFrames.append({view, view->geometry()});
      if (view != m_leftTable) note(view);
    }
  };
  note(this);
}

void Keyboard::resizeEvent(QResizeEvent* event) {
  CompView::resizeEvent(event);
  // Before awakeFromNib the size is empty: there are no frames to scale yet and nothing valid to
  // divide by.
  if (m_nibSize.isEmpty()) return;
  // Each edge scaled from the nib's, so the gaps between the keys stay even and a turn back restores
  // the nib's frames exactly.
  const double sx = double(width()) / m_nibSize.width(), sy = double(height()) / m_nibSize.height();
  for (const auto& [view, nib] : m_nibFrames) {
    if (!view) continue;
    // Edges are rounded, not widths. At a factor of 1.5, keys spanning 0 to 107 and 107 to 214
    // become 0 to 161 and 161 to 321: they still meet, though one is a unit wider.
    const int left = qRound(nib.x() * sx), top = qRound(nib.y() * sy);
    const int right = qRound((nib.x() + nib.width()) * sx), bottom = qRound((nib.y() + nib.height()) * sy);
    view->setGeometry(left, top, right - left, bottom - top);
  }
}

void Keyboard::onFinishInflate() {
  _isInit = false;
}

void Keyboard::Wire(VZButton* button) {
  if (!button) return;
  // Each call adds a connection, so wiring the same button twice would make one tap count twice.
  connect(button, &VZButton::clicked, this, [this, button] { pressButton(button); });
}

void Keyboard::setDigitButton(int digit, VZButton* button) {
  if (digit < 0 || digit >= 10) return;
  _button_digits[digit] = button;
  Wire(button);
}

void Keyboard::setLeftTable(VZTableView* table) {
  m_leftTable = table;
  if (!table) return;
  table->setDataSource(this);
  table->setDelegate(this);
}

Keyboard* Keyboard::initKeyboard() {
  m_text = QString();
  const QRectF own = frame();
  const double screenHeight = std::trunc(VZMainScreen::bounds().height());
  // Puts the pad's lower edge on the screen's: a pad 216 high on a screen 568 high gets its top at
  // 352.
  setFrame(QRectF(0, screenHeight - own.height(), own.width(), own.height()));
  _isInit = true;
  m_tableData = Prefixes();
  m_operate = 0;
  SetKeyPictures(m_systemKey);
  SetKeyPictures(m_ok);
  if (m_ok) m_ok->setEnabled(false);
  if (m_leftTable) m_leftTable->reloadData();
  return this;
}

void Keyboard::setKeyboardDelegate(KeyboardDelegate* delegate) {
  _delegate = delegate;
  if (_delegate && !m_text.isEmpty()) _delegate->setSearchTextByKeyboard(m_text);
}

void Keyboard::setKeyboardHide(bool hide) {
  VZSetHidden(this, hide);
}

void Keyboard::set_keyboardText(const QString& text) {
  const QString old = m_text;
  m_text = text;
  if (_isInit) TextAssigned(old, m_text);
}

void Keyboard::TextAssigned(const QString& oldText, const QString& newText) {
  if (!_delegate) return;
  // The old text goes back through setTextNoObserver, because set_keyboardText would report it to
  // the delegate again.
  if (!_delegate->setSearchTextByKeyboard(newText)) setTextNoObserver(oldText);
}

void Keyboard::setTextNoObserver(const QString& text) {
  m_text = text;
}

void Keyboard::addText(const QString& text) {
  set_keyboardText(m_text + text);
}

void Keyboard::delText() {
  // Deleting from an empty text reports nothing, whereas the clear key reports even when the text
  // is already empty.
  if (m_text.isEmpty()) return;
  set_keyboardText(m_text.left(m_text.size() - 1));
}

void Keyboard::setOperate(int operation) {
  if (_delegate) _delegate->setOperateByKeyboard(operation);
}

void Keyboard::pressButton(QObject* sender) {
  for (int digit = 0; digit < 10; ++digit) {
    // A digit key that was not found is a null pointer, so without the test of sender a null
    // sender would match it and type that digit.
    if (sender && sender == _button_digits[digit]) {
      addText(QString::number(digit));
      return;
    }
  }
  if (!sender) {
    VZ_ASSERT_FAIL();
  } else if (sender == m_delete) {
    delText();
  } else if (sender == m_clear) {
    set_keyboardText(QString(""));
  } else if (sender == m_hide) {
    setOperate(kVZKeyboardOperateHide);
  } else if (sender == m_ok) {
    setOperate(kVZKeyboardOperateOk);
  } else if (sender == m_point) {
    addText(QStringLiteral("."));
  } else if (sender == m_systemKey) {
    setOperate(kVZKeyboardOperateSystemKeyboard);
  } else {
    VZ_ASSERT_FAIL();
  }
}

VZTableViewCell* Keyboard::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  const QString id = QString::fromLatin1(kVZKeyboardPrefixCellId);
  VZTableViewCell* cell = table->dequeueReusableCellWithIdentifier(id);
  if (!cell) {
    cell = new VZTableViewCell(VZTableViewCellStyle::Default, id);
    VZSetTag(cell, indexPath.row + 1);
    if (indexPath.row < m_tableData.size() - 1) {
      auto* line = new VZImageView(UIImagePlus::imageNamed(QString::fromLatin1(kVZKeyboardSplitLinePicture))
                                       .stretchableImage(kSplitLineLeftCap, 0),
                                   cell);
      line->setFrame(kSplitLineFrame);
    }
  }
  QFont font = cell->textLabel()->font();
  font.setPixelSize(kPrefixFontPoints);
  cell->textLabel()->setFont(font);
  // setTableData does not reload the list, so the table may still ask for a row past shorter data;
  // such a row shows an empty text.
  cell->textLabel()->setText(indexPath.row < m_tableData.size() ? m_tableData[indexPath.row] : QString());
  return cell;
}

void Keyboard::didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  if (indexPath.row >= 0 && indexPath.row < m_tableData.size()) addText(m_tableData[indexPath.row]);
  // Reloading the row in place: its highlight goes.
  if (table) table->deselectRowAtIndexPath(indexPath);
}

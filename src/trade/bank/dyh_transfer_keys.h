// The number pad of the multi-bank money forms (the bank transfers both ways, the internal transfer):
// every field types on the number pad; a key of the form's own lies over the pad's empty bottom-left key
// ("point.png" types a "." into an amount through the amount rules, "ABC.png" turns a fund password field
// to the full keyboard) and a hide button sits just above the keyboard's right edge. The form stays its
// fields' delegate and tells the keys which field starts editing. Also the amount rules and the scroll
// that brings an edited field into view.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <functional>
#include <vector>

#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/text_field.h"
#include "trade/transfer_form/transfer_rows.h"

class VZScrollView;

inline constexpr QRectF kDYHKeyFrame{0, 163, 106, 53};
// Relative to the keyboard's top-left corner.
inline constexpr QRectF kDYHHideKeyFrame{257, -25, 60, 25};
inline constexpr int kDYHAmountMaxWithPoint = 13;
inline constexpr int kDYHAmountMaxDigits = 12;
inline constexpr int kDYHAmountDecimals = 2;

// Digits and at most one "." that is not the first character; an empty text passes.
bool VZDYHCheckFormat(const QString& text);
// Whether the amount field may take the change: one-character replacements (a deletion) always pass;
// otherwise the candidate keeps to 13 characters with a "." or 12 without, the format and two decimals.
bool VZDYHAmountChangeAllowed(const QString& current, VZTextRange range, const QString& replacement);
// Scrolls the form so the field stands 100 points below the top (a field nearer the top stays), growing
// short content by 100 first.
void VZDYHScrollToField(VZScrollView* form, QWidget* field);

class DYHTransferKeys : public QObject {
  Q_OBJECT

 public:
  explicit DYHTransferKeys(QObject* owner = nullptr);
  ~DYHTransferKeys() override;

  // The fields closeKeyboard ends (read each time; any may be gone).
  void setFields(std::function<std::vector<VZTextField*>()> fields) { m_fields = std::move(fields); }
  // The amount rules of the form, asked before the "." goes in.
  void setAmountRule(std::function<bool(VZTextField*, VZTextRange, const QString&)> rule) {
    m_rule = std::move(rule);
  }

  // The field's keyboard and the keys for it; cellType is the form's number of the field.
  void beginEditing(VZTextField* field, TransferKeyRole role, int cellType);
  void keyboardWillShow();
  void btnKeyBoardClick();
  void closeKeyboard();

  int cellType() const { return _cellType; }
  TransferKeyRole role() const { return m_role; }
  bool isKeyShown() const { return _isKeyShown; }
  bool isChangeKeyBoard() const { return _bChangeKeyBoard; }
  // After the page shows again.
  void resetForAppearance();
  VZButton* keyButton() const { return _btnKeyBorad; }
  VZButton* hideButton() const { return _btnHideKeyBoard; }
  // The picture the extra key shows now (empty: none).
  QString keyPicture() const;

 private:
  void observeKeyboard(bool on);
  void takeButtonsBack();

  std::function<std::vector<VZTextField*>()> m_fields;
  std::function<bool(VZTextField*, VZTextRange, const QString&)> m_rule;
  QPointer<VZTextField> m_editing;
  TransferKeyRole m_role = TransferKeyRole::Other;
  int _cellType = kTransferCellOther;
  bool _isKeyShown = false;
  bool _bChangeKeyBoard = false;
  QPointer<VZButton> _btnKeyBorad, _btnHideKeyBoard;
  VZObservations m_whileEditing{this};
  int m_nWillHide = -1;
};

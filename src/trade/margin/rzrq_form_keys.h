// The margin money forms' keys on the on-screen keyboard: a hide button just above the keyboard's
// top-right corner, and a "." key over the number pad's empty bottom-left key while its field edits.
// The form stays its fields' delegate and tells the keys which field starts and stops editing.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <vector>

#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/text_field.h"

inline constexpr QRectF kRZRQPointKeyFrame{0, 163, 106, 53};
// Relative to the keyboard's top-left corner.
inline constexpr QRectF kRZRQHideKeyFrame{257, -25, 60, 25};

class RZRQFormKeys : public QObject {
  Q_OBJECT
 public:
  explicit RZRQFormKeys(QObject* owner = nullptr);
  ~RZRQFormKeys() override;

  // The fields the hide button ends; the field the "." key types into, and the one it shows for.
  void setFields(std::vector<QPointer<VZTextField>> fields) { m_fields = std::move(fields); }
  void setPointField(VZTextField* shownFor, VZTextField* typesInto);

  // A field starts editing: the keys follow the keyboard; stops: they no longer do.
  void beginEditing(VZTextField* field);
  void endEditing(VZTextField* field);
  // Places the keys on the shown keyboard.
  void keyboardWillShow();
  // The "." key.
  void btnKeyBoardClick();
  void hideKeyBoard();

  VZButton* pointKey() const { return btnKeyBorad; }
  VZButton* hideButton() const { return btnHideKeyBoard; }

 private:
  void observeKeyboard(bool on);

  std::vector<QPointer<VZTextField>> m_fields;
  QPointer<VZTextField> m_pointShownFor, m_pointTypesInto, m_editing;
  QPointer<VZButton> btnKeyBorad, btnHideKeyBoard;
  VZObservations m_whileEditing{this};
};

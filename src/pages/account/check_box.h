// checkBox: a two-state button showing an empty ("com_btn_check.png") or a ticked ("com_btn_checked.png")
// box. Each tap turns the flag over, shows its picture and then tells the owner. setIsCheck changes the
// flag only: the picture follows at the next tap. The owner is not kept alive; a gone owner is not told.
#pragma once

#include <QPointer>
#include <functional>

#include "platform/ui/button.h"

class checkBox : public VZButton {
  Q_OBJECT
 public:
  static constexpr char kEmptyPicture[] = "com_btn_check.png";
  static constexpr char kTickedPicture[] = "com_btn_checked.png";

  explicit checkBox(QWidget* parent = nullptr);
  checkBox(const QRectF& frame, QWidget* parent = nullptr);
  ~checkBox() override;

  // target: told through function after each change, while it exists.
  void setTarget(QObject* target, std::function<void()> function);
  bool isCheck() const { return m_bCheck; }
  void setIsCheck(bool check) { m_bCheck = check; }
  void checkBoxClick();
  // The picture of the normal state ("com_btn_check.png" or "com_btn_checked.png").
  const QString& pictureName() const { return m_picture; }

 private:
  void showPicture(const char* name);

  bool m_bCheck = false;
  QPointer<QObject> m_target;
  std::function<void()> m_function;
  QString m_picture;
};

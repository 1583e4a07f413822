// checkBox: a two-state button of the forms (the trading login's "保存账号", the account pages' boxes). A
// tap flips the state, shows the matching picture and calls the stored action; setCurrentStatus shows a
// state without calling, setIsCheck only records it.
#pragma once

#include <QString>
#include <functional>

#include "platform/ui/button.h"

inline constexpr const char* kCheckBoxImage = "com_btn_check.png";
inline constexpr const char* kCheckBoxCheckedImage = "com_btn_checked.png";

class checkBox : public VZButton {
  Q_OBJECT

 public:
  explicit checkBox(QWidget* parent = nullptr);
  checkBox(const QRectF& frame, QWidget* parent);

  // The action called after each tap (the stored selector on its target).
  void setTarget(std::function<void()> function) { m_function = std::move(function); }
  void setCurrentStatus(bool checked);
  bool getCurrentStatus() const { return m_bIsCheck; }
  bool isCheck() const { return m_bIsCheck; }
  void setIsCheck(bool checked) { m_bIsCheck = checked; }
  void checkBoxClick();

 protected:
  // The picture stands at the left, the title after it (content aligned left).
  void paintEvent(QPaintEvent* event) override;

 private:
  void showState();

  VZImage m_picture;

  bool m_bIsCheck = false;
  std::function<void()> m_function;
};

// The trading login's name for the same box.
using checkBoxSave = checkBox;

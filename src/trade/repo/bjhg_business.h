// The quote-repo list pages: one business component beside a trading grid, its member chosen by the nib
// class name from one table (the list's request id, what a tapped row does, and for the confirming
// members the confirm's title, numbered lines by data id, closing question and the business request).
// The list request goes under the grid's instance id ("[grid]\r\nid=<request>\r\n", queued or at once
// on a page turn); the product list hands a tapped row's code to the buy form; the confirming members
// hold the tapped row, show its confirm and on 确定 send the business request under their own instance
// id. A held row lacking a column the request needs sends nothing (logged). Server texts: 3000 to the
// login at once, 3004/3006 the page asks again, type 16/32 texts in "信息提示".
//
// BJHGYuYueTiQianGouHui, the reservation of early repurchase, is the tenth member (2005, no closing
// question) with a date overlay (hidden, preset to the next day) whose OK shows an empty confirm that
// sends the held row.
#pragma once

#include <QPointer>
#include <QVariantMap>

#include <memory>
#include <vector>

#include "platform/ui/alert_view.h"
#include "platform/ui/date_picker.h"
#include "trade/kit/trade_business_base.h"
#include "trade/kit/trade_text_handler.h"

class CVZStuffTextStruct;
class VZButton;

enum class BJHGRowAction { None, HandToForm, Confirm };

struct BJHGLine {
  const char* label;
  int dataId;
};

// One value of the business request: the held row's column, sent under a control id.
struct BJHGSent {
  int ctrlId;
  int dataId;
};

struct BJHGMember {
  const char* className;
  int requestId;
  BJHGRowAction rowAction;
  const char* title = nullptr;
  std::vector<BJHGLine> lines;
  // Empty: the message ends after the last line.
  const char* question = nullptr;
  // Confirming sends the held row's values, each under its control id.
  bool sendsRow = false;
  std::vector<BJHGSent> sent;
};

// The members in table order; the reservation last.
const std::vector<BJHGMember>& VZBJHGMembers();
const BJHGMember* VZBJHGMember(const char* className);

class BJHGBusiness : public TradeBusinessBase {
  Q_OBJECT
 public:
  BJHGBusiness(const BJHGMember& member, QWidget* parent = nullptr);
  BJHGBusiness(const BJHGMember& member, VZNibDecoding, QWidget* parent);

  void dataGridRequest(bool wait) override;
  void dataGridDidSelectedRowAtIndex(int index, const QVariantMap& row) override;
  void setData(CVZStuffBaseStruct* answer) override;
  int ProcessTipAndSwitchId(CVZStuffTextStruct* text);
  // The business request of the held row, at once under the component's own id; nothing without one.
  void sendBusiness();

  const BJHGMember& member() const { return m_member; }
  const QVariantMap& rowDict() const { return m_rowDict; }
  // The confirm of the held row.
  QString confirmMessage() const;
  // The business request of the held row; nothing when it lacks a column.
  std::optional<QString> businessText();
  VZAlertView* confirmAlert() const { return m_alert; }
  void setTextEffects(std::shared_ptr<TradeTextEffects> effects);

 protected:
  void showConfirm(const QString& message);

 private:
  const BJHGMember& m_member;
  QVariantMap m_rowDict;
  QPointer<VZAlertView> m_alert;
  std::shared_ptr<TradeTextEffects> m_effects;
  std::unique_ptr<TradeTextHandler> m_texts;
};

class BJHGYuYueTiQianGouHui : public BJHGBusiness {
  Q_OBJECT
 public:
  explicit BJHGYuYueTiQianGouHui(QWidget* parent = nullptr);
  BJHGYuYueTiQianGouHui(VZNibDecoding, QWidget* parent);

  void onFinishInflate() override;
  QWidget* datePickView() const { return m_datePickView; }
  VZDatePicker* datePicker() const { return m_datePicker; }

 public slots:
  void onClickSubmit();
  void onClickCancel();

 private:
  QPointer<VZButton> okBtn, cancelBtn;
  QPointer<QWidget> m_datePickView;
  QPointer<VZDatePicker> m_datePicker;
};

// Registers the members by their class names, and the reservation.
void VZRegisterBJHGBusinessNibClasses();

// TradeConfirm: the pop-up panel in which the customer confirms a two-phase submit. It shows the
// server's confirmation text and offers OK and Cancel; which confirmation it is (its request id, page id
// and reqctrl) comes from a hidden "confirmtype=" label of the owner's nib. The panel sends nothing and
// never closes itself: the owner sends the confirm step and closes the pop-up.
#pragma once

#include <QPointer>
#include <QString>

#include <QLabel>

#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "ui/comp_view.h"

class CVZString16;

// The owner (both methods spelled as the panel calls them).
class TradeConfirmDelegate {
 public:
  virtual ~TradeConfirmDelegate() = default;
  virtual void didSumbitOk(int requestId, int reqctrl) = 0;
  virtual void didSumbitCancel() = 0;
};

inline constexpr const char* kTradeConfirmTypeKey = "confirmtype=";

class TradeConfirm : public CompView, public IVZNibAwaking {
  Q_OBJECT

 public:
  explicit TradeConfirm(QWidget* parent = nullptr);
  TradeConfirm(VZNibDecoding decoding, QWidget* parent);

  // Takes the buttons and the label, and the kind from the first "confirmtype=" label.
  void awakeFromNib(const VZNib& nib) override;
  // Clears the delegate, rounds the corners and styles the buttons; owners call it again per text.
  void onFinishInflate() override;
  int onNotifyProcess(const QVariant&) override { return -1; }
  void setData(CVZStuffBaseStruct*) override {}

  void setDelegate(TradeConfirmDelegate* delegate) { _delegate = delegate; }
  TradeConfirmDelegate* delegate() const { return _delegate; }
  // A null text leaves the label as it is.
  void setTextData(const CVZString16* text);
  void setNSTextData(const QString& text);
  QString textData() const;

  // The kind found in a label text: 0 to 4, 0 without a known name (logged), -1 without the key.
  static int kindOfLabelText(const QString& text);
  int confirmType() const { return m_TradeConfirmType; }
  // The kind's confirm request id, reqctrl and page id; -1 outside 0 to 4.
  int getProtocalId() const;
  int getReqctrlId() const;
  int getFrameId() const;

  static void initBtnStyle(VZButton* button, const QString& imageNormal, const QString& imagePress);
  VZButton* okButton() const { return _okBtn; }
  VZButton* cancelButton() const { return _cancelBtn; }

 public slots:
  void didSubmitTrade();
  void didCancel();

 protected:
  // The rounded panel once set up.
  void paintEvent(QPaintEvent* event) override;

 private:
  double m_cornerRadius = 0;
  int m_TradeConfirmType = 0;
  TradeConfirmDelegate* _delegate = nullptr;
  QPointer<VZButton> _okBtn;
  QPointer<VZButton> _cancelBtn;
  QPointer<QLabel> m_pLabelTradeInfo;
};

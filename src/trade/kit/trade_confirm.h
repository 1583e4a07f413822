// TradeConfirm: the small pop-up panel in which the customer confirms the second step of a two-phase
// submit. It shows the server's confirmation text and offers OK and Cancel; it sends nothing itself. OK
// hands the owner the confirm request id and reqctrl of the panel's kind, fixed by a hidden nib label
// "confirmtype=buy|sell|cancel|b2q|q2b". The order forms, the cancel list and the single-bank transfer
// pages each keep one, placed in their nib; the owner shows and closes it.
#pragma once

#include <QPointer>
#include <QString>

#include <QLabel>

#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "ui/comp_view.h"

class CVZString16;

inline constexpr const char* kTradeConfirmTypeKey = "confirmtype=";

// The owner's side; both spelled as the family spells them.
class TradeConfirmDelegate {
 public:
  virtual ~TradeConfirmDelegate() = default;
  virtual void didSumbitOk(int protocolId, int reqctrl) = 0;
  virtual void didSumbitCancel() = 0;
};

// One confirmation kind: its nib name, the confirm step's ids and the OK button's pictures.
struct TradeConfirmKind {
  const char* name;
  int protocolId;
  int frameId;
  int reqctrl;
  const char* okNormal;
  const char* okPressed;
};
// Rows 0 buy, 1 sell, 2 cancel, 3 b2q (bank to securities), 4 q2b (securities to bank).
extern const TradeConfirmKind kTradeConfirmKinds[5];

// A family of panels: the nib label's key, its kinds, and how a label's name is matched.
struct TradeConfirmTable {
  const char* key;
  const TradeConfirmKind* kinds;
  int count;
  // The text after the key is the name itself (else it need only hold it).
  bool exactName = false;
  // The kind of a label whose name is unknown.
  int unknownType = 0;
  // An exact name keeps its blanks (a name with a trailing blank is unknown).
  bool keepsBlanks = false;
  // An unknown name is logged and the next label read, the kind left as it was.
  bool nextLabelOnMiss = false;
  // The OK button of a kind outside the rows takes the Cancel button's pictures.
  bool neutralOutside = false;
};

class TradeConfirm : public CompView, public IVZNibAwaking {
  Q_OBJECT
 public:
  explicit TradeConfirm(QWidget* parent = nullptr);
  TradeConfirm(VZNibDecoding, QWidget* parent);

  // Reads the kind from the label and takes the outlets "_okBtn", "_cancelBtn", "m_pLabelTradeInfo".
  void awakeFromNib(const VZNib& nib) override;
  // The first direct label child holding the family's key sets the kind; one with no known name after
  // the key is logged and gives the family's unknown kind.
  void readConfirmType();
  void onFinishInflate() override;
  void requestData(bool) override {}
  void setData(CVZStuffBaseStruct*) override {}
  void didAppear() override {}
  void willDisappear() override {}
  int onNotifyProcess(const QVariant&) override { return -1; }

  static void initBtnStyle(VZButton* button, const QString& normal, const QString& pressed);
  void setDelegate(TradeConfirmDelegate* delegate) { _delegate = delegate; }
  TradeConfirmDelegate* delegate() const { return _delegate; }
  void setTextData(const CVZString16* text);
  void setNSTextData(const QString& text);

  int confirmType() const { return m_TradeConfirmType; }
  void setConfirmType(int type) { m_TradeConfirmType = type; }
  int getProtocalId() const;
  int getReqctrlId() const;
  int getFrameId() const;

  // The buttons' actions; a sender that is no button is logged and ignored.
  void didSubmitTrade(QObject* sender);
  void didCancel(QObject* sender);

  VZButton* okButton() const { return _okBtn; }
  VZButton* cancelButton() const { return _cancelBtn; }
  QLabel* infoLabel() const { return m_pLabelTradeInfo; }

 protected:
  TradeConfirm(const TradeConfirmTable& table, QWidget* parent);
  TradeConfirm(const TradeConfirmTable& table, VZNibDecoding, QWidget* parent);
  void resizeEvent(QResizeEvent* event) override;

 private:
  const TradeConfirmKind* kind() const;
  // Corners rounded at 10 points, the content clipped to them.
  void clipToRoundedCorners();
  void takeOutlets(const VZNib* nib);
  // The text label as tall as its text, the buttons below it, the panel around them.
  void fitToText();

  TradeConfirmTable m_table;
  int m_TradeConfirmType = 0;
  TradeConfirmDelegate* _delegate = nullptr;
  QPointer<VZButton> _okBtn, _cancelBtn;
  QPointer<QLabel> m_pLabelTradeInfo;
  bool m_bConnected = false;
  int m_nibHeight = -1, m_nibLabelHeight = -1;
};

// A picker panel's button: the stretched pictures, the title bold at 20 points, white (black pressed).
void VZStylePickButton(VZButton* button, const QString& title, const QString& normal, const QString& pressed);

// CompView: the base of every page component, a view of a page's nib that asks the servers for data and
// shows the answers. It keeps the page id, the instance id (taken on first use, given back when freed)
// and the page parameters the page shares with all its components, and declares the hooks the page
// calls in its fixed order (all empty here). CompViewExForNewsBack adds the "返回" button back to the news
// tab for stock pages reached from a news text.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>

#include "ui/ui_view_plus.h"

class CVZStuffBaseStruct;
class QTimer;
struct VZLostLookups;
class VZAlertView;
class VZBarButtonItem;

// The page parameters: one dictionary object shared by a page and all its components.
using VZPageData = std::shared_ptr<QVariantMap>;

// Marks the constructors the nib loader uses (a component decoded from a nib differs from one made in
// code).
struct VZNibDecoding {};

// No instance id held.
constexpr unsigned short kVZNoInstanceId = 0xFFFF;

class CompView : public UIViewPage {
  Q_OBJECT
 public:
  // Made in code: page id 0 and instance id 0, never taken from the middle layer.
  explicit CompView(QWidget* parent = nullptr);
  // Decoded from a nib: page id 0 and no instance id yet.
  CompView(VZNibDecoding, QWidget* parent);
  // Gives the instance id back unless none (or 0) was taken.
  ~CompView() override;

  virtual void onFinishInflate() {}
  virtual void setPageId(int pageId) { _pageId = pageId; }
  int getPageId() const { return _pageId; }
  virtual void setPageData(const VZPageData& pageData) { _pageData = pageData; }
  const VZPageData& getPageData() const { return _pageData; }
  // The parameter "stockCode"; a null string without parameters or code.
  QString getStockCode() const;
  // Takes an id from the middle layer on the first call (0 is kept when there is none to take). A view
  // that answers under its holder's id (a chart inside a strip) gives that one instead.
  virtual unsigned short getInstanceId();
  // True asks to queue the request for the page's flush, false to send it at once.
  virtual void requestData(bool /*queue*/) {}
  // One answer for this component; the struct is valid during the call only. By default a server text
  // answer gets the shared text handling (state, page switch, tip) and other answers are ignored.
  virtual void setData(CVZStuffBaseStruct* answer);
  virtual int onNotifyProcess(const QVariant& /*param*/) { return 0; }
  // Shows or hides the spinner of the page around it (directly, or through a top-level scroll view).
  // Showing it starts the wait for this component's answer (see onAnswerTimeOut); hiding it ends the wait
  // unless an action is still unanswered.
  void setParentViewWaitViewActivity(bool show);
  // Starts (or starts again) the wait for an answer: every request noted under the instance id the
  // component took does, whether or not its page shows a spinner.
  void startAnswerWait();
  // Ends the wait for an answer: it came, or the page goes away (its next appearance asks anew).
  void endAnswerWait();
  // The page goes: the wait ends, unless an action is unanswered (its loss is still told).
  void pageLeft();
  // An answer addressed to this component came: the wait ends once every request noted under its
  // instance id (VZNoteRequestSent) is answered, so one answer does not end the wait for another. A
  // server text or XML document after an action's loss was told, past the answers to what was asked
  // after it, is the action's late result: it takes the time-out's message's place, and once it is
  // handled the component runs actionOutcomeUnknown again.
  void answerArrived(const CVZStuffBaseStruct* answer = nullptr);
  bool isWaitingForAnswer() const;
  // No answer came within the answer time-out (the setting variable "AnswerTimeOut" in ms, else the
  // request time-out) after the component showed the spinner: the spinner is gone already. When the
  // requests left unanswered only asked (see VZSetActingRequestRule), the component asks them once more
  // as they went (the same texts, or requestData when none was noted with its route); a second time-out
  // in a row leaves them and says so over the component with "刷新", which asks them again. When one of them
  // acted (an order, a cancel, a transfer …), nothing is sent again: the component says the answer did
  // not come (an alert with "确定" that stays until dismissed). Components that hold a lock of their own
  // while they wait release it here, then call this.
  virtual void onAnswerTimeOut();
  // The tag of the nearest enclosing page view; -1 outside any page.
  int getPageidWithGj() const;
  // An action's answer was lost (its time-out told) or came only after that message: the broker may have
  // booked it, so the form must not offer it again on what it shows. The component does what it does
  // after a booked answer: it empties what the action would send (clearActionFields) and its page, when
  // in front, has every component ask for its figures and lists again. Forms whose booked answer does
  // more override it and call this.
  virtual void actionOutcomeUnknown();
  virtual void printCompDsc(const QVariant& /*what*/) {}

 protected:
  // What an action of the component would send (typed amounts, prices, quantities, passwords), emptied
  // once its outcome is unknown; nothing here (a list asks again, a form of its own empties its fields).
  virtual void clearActionFields() {}
  // The components of the page the component is on ask again, when that page is in front.
  void askPageAgain();

  int _pageId = 0;
  unsigned short _instanceId = 0;
  VZPageData _pageData;

 private:
  void answerTimedOut();
  void showPageSpinner(bool show);
  bool actionAwaited() const;
  void tellActionAnswerLost();
  void actionAnswerLost();
  void takeLateActionAnswer(const CVZStuffBaseStruct* answer);
  // Logs the unknown outcome, then runs the hook.
  void outcomeUnknown();
  // The look-ups' side of the time-out: asked once more as they went, then told.
  void askLostLookupsAgain();
  bool resendLostLookups();
  void tellLookupAnswerLost();
  void hideLookupAnswerLost();
  void forgetLostLookups();

  QTimer* _answerTimer = nullptr;
  bool _answerRetried = false;
  // Whether a request that timed out acted; set before onAnswerTimeOut.
  bool _timedOutActed = false;
  QPointer<VZAlertView> _lostAnswerAlert;
  // An action's answer was lost: the next text or document that is no answer to what was asked after
  // the loss is its late result.
  bool _actionOutcomeAwaited = false;
  int _answersBeforeLateResult = 0;
  // The look-ups left unanswered at the last time-out, kept to be asked again; overwritten when let go.
  std::shared_ptr<VZLostLookups> _lostLookups;
  QPointer<QWidget> _lookupLostTip;
};

// The answer time-out components wait for, in ms.
int VZAnswerTimeOutMs();

// A request text without its values: its key lines that say what it asks (id, reqtype, reqctrl, the
// control ids, keydown, rowcount, index, and of an address's query only its reqtype, as
// kVZShapeAddressVerb), keys in lower case, one per line. Typed values (passwords, amounts, the account
// in an address) are left out, so the shape may be kept while the answer is awaited.
QString VZRequestShape(const QString& text);
inline constexpr const char* kVZShapeAddressVerb = "urlreqtype";
// How a noted request may go out again as it went: its request type and page, and the sender that sent it
// (the facade's, or a stand-in of the tests); without a sender it is not sent again.
using VZRequestSender = int (*)(int requestType, int pageId, unsigned short instanceId, const QString& text);
struct VZRequestRoute {
  int requestType = 0;
  int pageId = 0;
  VZRequestSender sender = nullptr;
};
// A request went out under the instance id: its component waits for one more answer. A look-up with a
// route is kept (its text overwritten once let go, as it may carry a password) so that its component may
// ask it again as it went when its answer is lost.
void VZNoteRequestSent(unsigned short instanceId, const QString& text, const VZRequestRoute& route = {});
// Has every component text request the facade hands on (QX_Middle_Public_Proxy) noted as above, whatever
// sends it: the trading kit, the account pages, the price warnings, the quote pages.
void VZWatchRequestsSent();
// An answer under the instance id reached no component: its page was not in front (a request sent as
// the page left), or it belongs to no page. It still answers one request noted under that id, or the
// component's next wait would last for an answer that already came, until its time-out asks again; the
// last one awaited ends the wait of the component that took the id.
void VZNoteAnswerMissed(unsigned short instanceId);
// Whether a component's requests left unanswered (their shapes, oldest first; none when they did not
// go through VZNoteRequestSent) acted on the server (an order, a cancel, a transfer, a password
// change …) rather than only asked: the one rule, installed by the program. Without one every request
// only asks.
using VZActingRequestRule = bool (*)(const CompView& component, const QStringList& requestShapes);
void VZSetActingRequestRule(VZActingRequestRule rule);
bool VZRequestsAct(const CompView& component, const QStringList& requestShapes);
// What an acting component says when its answer did not come, and its button.
extern const char kVZActionAnswerLost[];
extern const char kVZActionAnswerLostButton[];
// What a component says when its look-up was asked again and that answer did not come either, and the
// button that asks again.
extern const char kVZLookupAnswerLost[];
extern const char kVZLookupAnswerLostButton[];

class CompViewExForNewsBack : public CompView {
  Q_OBJECT
 public:
  using CompView::CompView;
  // Shows or removes the back button by the setting variable "NewsStockNameDown".
  void didAppear() override;

 public slots:
  void onBtnBackToZixun();

 private:
  QPointer<VZBarButtonItem> m_backItem;
};

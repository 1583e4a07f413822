// The facade's members that reach the communication manager, the link and application state, and the
// request flows the facade owns: self-selected stocks on the server and the two trading requests that
// follow a trading login.
#include <QString>
#include <QStringList>
#include <algorithm>
#include <string>

#include "app/app_frame.h"
#include "app/app_globals.h"
#include "app/network_manager.h"
#include "app/public_proxy.h"
#include "app/sql_public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/comm_manager.h"
#include "comm/control_types.h"
#include "comm/packet_head.h"
#include "comm/request_ids.h"
#include "comm/request_text.h"
#include "comm/trade_field_ids.h"
#include "config/page_ids.h"
#include "config/string_table.h"
#include "kit/bridges.h"
#include "kit/vz_containers.h"
#include "kit/vz_string.h"
#include "platform/key_store.h"
#include "platform/user_defaults.h"

namespace {

// The frame's communication manager, looked up again on every call; null without frame or manager.
CVZCommunicationManager* Comm() {
  CVZAppFrame* frame = VZGetAppFrame();
  return frame ? frame->GetCommuniManager() : nullptr;
}

// Server messages among text answers.
constexpr unsigned long kTextTypeServerMessage = 16;
// The two message types are treated alike in processWTCL: their text is shown as a tip and is not
// parsed as a strategy table.
constexpr unsigned long kTextTypeServerMessage2 = 32;
// Most entries a strategy table is split into; the last then holds the rest of the text.
constexpr int kMaxSplitParts = 99999;

// Copies the text into its own buffer because the facade takes a pointer to non-const units; the
// buffer lives only until this call returns. The length is in UTF-16 units without a terminator.
// Going through RequestWithImmediate means the sent observer hears of these requests too.
int SendText(int requestType, int pageId, int instanceId, const QString& text) {
  std::u16string units(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
  return QX_Middle_Public_Proxy::RequestWithImmediate(requestType, 0, pageId, instanceId,
                                                      reinterpret_cast<unsigned short*>(units.data()),
                                                      static_cast<int>(units.size()), nullptr, 0, 1);
}

// Sends the add or delete request; the local list follows only a request that went out.
int ChangeSelfStock(const QString& code, int ctrl, int add) {
  CVZAppFrame* frame = VZGetAppFrame();
  // Link 0 must answer exactly 1, and this is tested before anything is built, so an offline
  // change leaves both sides as they were.
  if (!frame || frame->IsConnectToServer(0) != 1 || code.isEmpty()) return 0;
  // Lines without a section head: the manager frames the change itself.
  const std::optional<QString> text = VZRequestText::Lines().reqctrl(ctrl).line("stockcode", code).text();
  // A text that could not be built and a refused request both end here, ahead of the local change;
  // otherwise the local list would hold a change the server was not sent.
  if (!text || !SendText(0, kPageSelfStockEdit, kInstanceSelfStockChange, *text)) return 0;
  const QByteArray utf8 = code.toUtf8();
  CVZString8 code8;
  code8 = utf8.constData();
  if (add) {
    QX_Sql_Public_Proxy::AddSelfCode(code8);
  } else {
    QX_Sql_Public_Proxy::DeleteSelfCode(code8);
  }
  return 1;
}

// The instance id is used twice, inside the request text and as the address of the answer, so both
// must come from the same argument. The result of the send is dropped: a refused request is not
// repeated here.
void SendTradeRequest(int switchId, int pageId, int instanceId, int requestId) {
  // The switch text is looked up on each call, and an entry that is missing as a null pointer
  // counts as off.
  if (!VZIsSwitchTextOn(VZGetStringWithId(switchId))) return;
  SendText(kTradeRequestBusiness, pageId, instanceId, *VZRequestText(instanceId, requestId).text());
}

// Holds the single observer slot. It is handed out by reference so that VZSetRequestSentObserver
// can assign to it, and as a function-local static it is ready whenever it is first used.
VZRequestSentObserver& SentObserver() {
  static VZRequestSentObserver observer = nullptr;
  return observer;
}

// A text the manager took: its component waits for the answer. A data request has no shape to judge.
int NoteSent(int taken, int requestType, int pageId, int instanceId, const unsigned short* text,
             int textLength, int dataLength) {
  // A refused request is not reported, since no answer will come for it. The result passes through
  // unchanged on both paths, so callers get the manager's own value.
  if (!taken || !SentObserver() || !text || textLength < 1 || dataLength > 0) return taken;
  QString copy(reinterpret_cast<const QChar*>(text), textLength);
  SentObserver()(requestType, pageId, instanceId, copy);
  // The text may hold a password: no copy stays behind.
  copy.fill(QLatin1Char(' '));
  return taken;
}

// Turns a missing string into a null QString, so the parsers below can work on it without testing
// pointers again.
QString Text(const CVZString16* s) {
  return s ? CopyVZStringToNsString(s) : QString();
}

}  // namespace

// Skips blanks, one sign and zeros, then judges a single character. " +007" stops at '7' and gives
// 1, and "true" stops at 't' and gives 1. "000" runs to the end and gives 0, as does "on", because
// 'o' is not in the list. "-1" also counts as on.
int VZIsSwitchTextOn(const CVZString16* text) {
  if (!text) return 0;
  const unsigned short* p = text->Ptr();
  const int n = text->GetLength();
  if (!p) return 0;
  int i = 0;
  while (i < n && (p[i] == ' ' || p[i] == '\t' || p[i] == '\r' || p[i] == '\n')) ++i;
  // One sign at most is skipped: "+-1" stops at '-' and is off.
  if (i < n && (p[i] == '+' || p[i] == '-')) ++i;
  while (i < n && p[i] == '0') ++i;
  if (i >= n) return 0;
  const unsigned short c = p[i];
  return (c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9')) ? 1 : 0;
}

// A new observer replaces the earlier one, and null switches the reports off, because NoteSent
// tests the slot before each call.
void VZSetRequestSentObserver(VZRequestSentObserver observer) {
  SentObserver() = observer;
}

int QX_Middle_Public_Proxy::RequestWithWaitMode(int requestType, int reserved, int pageId, int instanceId,
                                                unsigned short* text, int textLength, void* data,
                                                int dataLength) {
  CVZCommunicationManager* comm = Comm();
  if (!comm) return 0;
  // The manager's call is an argument, so it has finished before NoteSent runs. A length given
  // with a null data pointer is passed to NoteSent as 0, and the request still counts as a text
  // request.
  return NoteSent(comm->RequestWithWaitMode(requestType, reserved, pageId, instanceId, text, textLength, data,
                                            dataLength),
                  requestType, pageId, instanceId, text, textLength, data ? dataLength : 0);
}

int QX_Middle_Public_Proxy::RequestFlush() {
  CVZCommunicationManager* comm = Comm();
  return comm ? comm->RequestFlush() : 0;
}

int QX_Middle_Public_Proxy::RequestWithImmediate(int requestType, int reserved, int pageId, int instanceId,
                                                 unsigned short* text, int textLength, void* data,
                                                 int dataLength, signed char newPacketId) {
  CVZCommunicationManager* comm = Comm();
  if (!comm) return 0;
  // The observer runs before this method returns, so a component can be told of its request before
  // its own call has come back with the result.
  return NoteSent(comm->RequestWithImmediate(requestType, reserved, pageId, instanceId, text, textLength,
                                             data, dataLength, newPacketId),
                  requestType, pageId, instanceId, text, textLength, data ? dataLength : 0);
}

int QX_Middle_Public_Proxy::RequestSendSpecialAction(int pageId, int instanceId, unsigned short* text,
                                                     int textLength) {
  return RequestWithImmediate(0, 0, pageId, instanceId, text, textLength, nullptr, 0, 1);
}

// Goes straight to the manager and not through NoteSent, so the sent observer is not told of
// action records.
void QX_Middle_Public_Proxy::RequestSendActionRecord(char* data, int length) {
  if (CVZCommunicationManager* comm = Comm()) comm->RequestSendActionRecord(data, length);
}

// 1 says only that there was a manager to ask, not that the id was registered.
int QX_Middle_Public_Proxy::UnRegistComponentId(int instanceId) {
  CVZCommunicationManager* comm = Comm();
  if (!comm) return 0;
  comm->UnRegistComponentId(instanceId);
  return 1;
}

void QX_Middle_Public_Proxy::GetPageListString(CVZString16& out) {
  if (CVZCommunicationManager* comm = Comm()) comm->GetPageListString(out);
}

void QX_Middle_Public_Proxy::StopRealData(int pageId) {
  if (CVZCommunicationManager* comm = Comm()) comm->StopRealData(pageId);
}

void QX_Middle_Public_Proxy::CancelRequest(int instanceId) {
  if (CVZCommunicationManager* comm = Comm()) comm->CancelRequest(instanceId);
}

int QX_Middle_Public_Proxy::IsConnected(int link) {
  CVZAppFrame* frame = VZGetAppFrame();
  // The frame answers the question, but a frame without a communication manager counts as not
  // connected.
  return frame && frame->GetCommuniManager() ? frame->IsConnectToServer(link) : 0;
}

int QX_Middle_Public_Proxy::Reconnnection() {
  CVZCommunicationManager* comm = Comm();
  if (!comm) return 0;
  comm->ReConnect(0);
  return 1;
}

int QX_Middle_Public_Proxy::IsHttpRequest() {
  CVZCommunicationManager* comm = Comm();
  return comm ? comm->IsHttpRequest() : 0;
}

// Reads a process-wide flag, as IsHasNetWork does, so the answer does not depend on the frame
// being there.
int QX_Middle_Public_Proxy::IsForground() {
  return g_bInForground ? 1 : 0;
}

int QX_Middle_Public_Proxy::IsHasNetWork() {
  return g_bIsHasNetWork ? 1 : 0;
}

int QX_Middle_Public_Proxy::IsReachableViaWiFi() {
  CVZAppFrame* frame = VZGetAppFrame();
  CNetWorkManager* network = frame ? frame->GetNetWorkManager() : nullptr;
  return network ? network->IsReachableViaWiFi() : 0;
}

void QX_Middle_Public_Proxy::GetUserIdFromPassPort(CVZString16& out) {
  if (CVZCommunicationManager* comm = Comm()) comm->GetUserIdFromPassport(out);
}

void QX_Middle_Public_Proxy::GetZjzhId(CVZString16& out) {
  if (CVZCommunicationManager* comm = Comm()) comm->GetZjzhId(out);
}

void QX_Middle_Public_Proxy::NeedSaveHqData(int kind, CVZString16& key, char* data, int length) {
  if (CVZCommunicationManager* comm = Comm()) comm->NeedSaveWhenReceiveHqData(kind, key, data, length);
}

int QX_Middle_Public_Proxy::ReadOfflineHqData(int kind, CVZString16& key, CVZSmartBuffer& head,
                                              CVZSmartBuffer& data) {
  CVZCommunicationManager* comm = Comm();
  return comm ? comm->CommuReadOfflineHqData(kind, key, head, data) : 0;
}

int QX_Middle_Public_Proxy::LoadOfflineHqData(CVZSmartBuffer& buffer, int kind) {
  CVZCommunicationManager* comm = Comm();
  // An empty buffer or a kind of 0 or less is turned away here. The 1 below means the data was
  // handed over, not that it could be used.
  if (!comm || kind <= 0 || buffer.GetBufferLen() < 1) return 0;
  comm->LoadSavedHqData(buffer, kind);
  return 1;
}

void QX_Middle_Public_Proxy::UploadCurveCustomData() {
  if (CVZCommunicationManager* comm = Comm()) comm->RecordMobileKLineSetting();
}

void QX_Middle_Public_Proxy::RequestSelfStockCodes() {
  if (CVZCommunicationManager* comm = Comm()) comm->RequestSelfStock();
}

int QX_Middle_Public_Proxy::AddSelfStock(const QString& code) {
  // The control picks what the server does and the last argument what the local list does, so the
  // two must name the same action; DelSelfStock pairs them the same way.
  return ChangeSelfStock(code, kVZSelfStockAddCtrl, 1);
}

int QX_Middle_Public_Proxy::DelSelfStock(const QString& code) {
  return ChangeSelfStock(code, kVZSelfStockDelCtrl, 0);
}

void QX_Middle_Public_Proxy::reqDynSID() {
  SendTradeRequest(kVZStringDynSIDSwitch, kPageMarginCashFlow, kInstanceDynamicSession,
                   kRequestIdDynamicSession);
}

void QX_Middle_Public_Proxy::reqWTCL() {
  SendTradeRequest(kVZStringWTCLSwitch, kPageTradeBuy, kInstanceStrategies, kRequestIdTradeStrategies);
}

void QX_Middle_Public_Proxy::processDynSID(CVZStuffBaseStruct* answer) {
  // The kind test comes first because the cast below relies on it.
  if (!answer || !answer->IsCtrlData()) return;
  VZForEachControl(*static_cast<CVZStuffCtrlStruct*>(answer), [](const VZControl& c) {
    const int id = c.id;
    // Returning from the lambda skips just this control; the walk goes on. Each value is written
    // on its own, so an answer with one of the two leaves the other key as it was.
    if (id != kTradeCtrlDynamicSession && id != kTradeCtrlFundAccount) return;
    CVZString16* text = c.text;
    if (!text || VZCtrlClass(c.type) != 0) return;
    const QString value = Text(text).trimmed();
    // A blank value does not overwrite the secret stored before.
    if (value.isEmpty()) return;
    // Trading credentials: kept in the key store, never in the plain user defaults.
    VZGetKeyStore()->WriteSecret(id == kTradeCtrlDynamicSession ? kVZSecretDynSID : kVZSecretFundAccount,
                                 value.toUtf8().toStdString());
  });
}

void QX_Middle_Public_Proxy::processWTCL(CVZStuffBaseStruct* answer) {
  if (!answer || !answer->IsTextData()) return;
  auto* textAnswer = static_cast<CVZStuffTextStruct*>(answer);
  CVZString16* text = textAnswer->GetStrText();
  const unsigned long type = textAnswer->GetType();
  // A server message ends the method before any parsing, so the strategies stored earlier stay.
  if (text && text->GetLength() > 0 && (type == kTextTypeServerMessage || type == kTextTypeServerMessage2)) {
    QX_UI_Public_Proxy::ShowTip(*text);
    return;
  }
  if (!text || text->GetLength() < 1) return;

  // DestroyAll at the end releases the pieces, so a return added inside the loop would have to
  // call it first.
  CVZArrayPtr<CVZString16> entries;
  text->SplitString(entries, VZU16(u";"), 1, kMaxSplitParts);
  VZUserDefaults& defaults = VZUserDefaults::Standard();
  for (int e = 0; e < entries.GetSize(); ++e) {
    const QString entry = Text(entries.GetAt(e));
    const qsizetype dollar = entry.indexOf(QLatin1Char('$'));
    // An entry without '$' gets an empty name and is stored under the bare "clkey_" and
    // "clvalue_"; a later one of that kind replaces it.
    const QString name = dollar < 0 ? QString() : entry.left(dollar);
    QStringList keys;
    QStringList values;
    // For "buy$1#p|10|q|20" the name is "buy", the mark is found at 4 and the rest from 6 is
    // "p|10|q|20". That gives the keys p, q and the values 10, 20.
    const qsizetype pairs = entry.indexOf(QLatin1String("1#"));
    if (pairs >= 0) {
      CVZString16 rest;
      CopyNSStringToVZString(entry.mid(pairs + 2), rest);
      CVZArrayPtr<CVZString16> pieces;
      rest.SplitString(pieces, VZU16(u"|"), 1, kMaxSplitParts);
      // Takes pieces in twos and drops an odd last one: with five pieces, i is 0 and 2, and piece
      // 4 is left out. Keys and values therefore keep equal lengths and match by index.
      for (int i = 0; i + 1 < pieces.GetSize(); i += 2) {
        keys << Text(pieces.GetAt(i));
        values << Text(pieces.GetAt(i + 1));
      }
      pieces.DestroyAll();
    }
    // An entry without "1#" stores two empty lists over the earlier ones, while names absent from
    // this answer keep what they had.
    defaults.SetObject(QStringLiteral("clkey_") + name, keys);
    defaults.SetObject(QStringLiteral("clvalue_") + name, values);
  }
  entries.DestroyAll();
}

// Trading requests: a text the request writer wrote (comm/request_text.h), queued for the page's flush or
// sent at once; a text the writer refused is not sent.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "comm/packet_head.h"
#include "comm/request_text.h"
#include "comm/trade_request_ids.h"

class DeviceManager;

// Request types of the trading side: kTradeRequestBusiness, kTradeRequestWeb and kTradeRequestLock
// (comm/packet_head.h), and plain page texts.
inline constexpr int kTradeRequestPlain = 0;

struct TradeRequest {
  int requestType = kTradeRequestBusiness;
  int pageId = 0;
  int instanceId = 0;
  QString text;
  // A binary block sent in place of a text (the login packets).
  QByteArray data;
  // True: held until the page flushes its requests; false: sent at once with flag 1.
  bool queue = false;
  // A plain text (type 0) that carries a password: it travels sealed as a trading text does.
  bool sealed = false;
};

// Hands the request to the request facade; the facade's result (pages do not look at it).
int VZSendTradeRequest(const TradeRequest& request);
// Sends the written text; 0 without sending when the writer refused a value.
int VZSendTradeText(int requestType, int pageId, int instanceId, bool queue, const VZRequestText& text);
// The same for a plain text that carries a password: type 0, sealed.
int VZSendTradePasswordText(int pageId, int instanceId, bool queue, const VZRequestText& text);
// The device-info line ("HDInfo=…\r\n") of the app frame's device manager, or empty without one.
QString VZTradeDeviceLine();
// The line of this device manager; empty for a null one.
QString VZTradeDeviceLineOf(const DeviceManager* device);
// "[instance]" and a body another page wrote (VZRequestText::body).
VZRequestText VZTradeBodyRequest(int instance, const QString& body);

// The type the facade is handed: a sealed plain text goes as the sealed page type, every other as it is.
int VZTradeWireRequestType(const TradeRequest& request);

// Replaces the facade as the requests' receiver (tests); an empty function puts the facade back.
using TradeRequestSink = std::function<int(const TradeRequest&)>;
void VZSetTradeRequestSink(TradeRequestSink sink);

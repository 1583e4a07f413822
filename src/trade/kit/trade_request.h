// Trading request texts: a page's template filled in order ("%d" a number, "%@" or "%s" a text, the
// device-info line where the template ends with it), then queued for the page's flush or sent at once.
// A value holding CR or LF would add a key line of its own, so such a text is refused and not sent.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>

#include "comm/packet_head.h"
#include "comm/request_text.h"
#include "comm/trade_request_ids.h"

class DeviceManager;

// Request types of the trading side: kTradeRequestBusiness, kTradeRequestWeb and kTradeRequestLock
// (comm/packet_head.h), and plain page texts.
inline constexpr int kTradeRequestPlain = 0;

// One value of a template.
class TradeArg {
 public:
  enum class Kind { Number, Text, DeviceLine };
  TradeArg(int value) : m_kind(Kind::Number), m_number(value) {}
  TradeArg(int64_t value) : m_kind(Kind::Number), m_number(value) {}
  TradeArg(const QString& text) : m_kind(Kind::Text), m_text(text) {}
  TradeArg(const char16_t* text) : m_kind(Kind::Text), m_text(QString::fromUtf16(text)) {}
  // The device-info line of the app frame's device manager, or nothing without one.
  static TradeArg DeviceLine();
  // The line of this device manager; nothing for a null one.
  static TradeArg DeviceLineOf(const DeviceManager* device);

  Kind kind() const { return m_kind; }
  int64_t number() const { return m_number; }
  const QString& text() const { return m_text; }

 private:
  TradeArg(Kind kind, const QString& text) : m_kind(kind), m_text(text) {}
  Kind m_kind;
  int64_t m_number = 0;
  QString m_text;
};

// The filled template; no value (logged, the values left out) when the placeholders and the values do
// not match in number and kind or a text value holds CR or LF.
std::optional<QString> VZFillTradeTemplate(const char* templ, std::initializer_list<TradeArg> args);

// One numbered control pair of a request text: "ctrlid_<n>=<id>" and "ctrlvalue_<n>=<value>", a line each.
QString VZCtrlPair(int n, int id, const QString& value);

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
// Fills and sends; 0 without sending when the template refuses its values.
int VZSendTradeTemplate(int requestType, int pageId, int instanceId, bool queue, const char* templ,
                        std::initializer_list<TradeArg> args);

// Sends the written text; 0 without sending when the writer refused a value.
int VZSendTradeText(int requestType, int pageId, int instanceId, bool queue, const VZRequestText& text);
// The same for a plain text that carries a password: type 0, sealed.
int VZSendTradePasswordText(int pageId, int instanceId, bool queue, const VZRequestText& text);
// The device-info line ("HDInfo=…\r\n") of the app frame's device manager, or empty without one.
QString VZTradeDeviceLine();
// Lines another page wrote (a query page's text for a grid); a last line without its line end goes as it
// came, so this is the last thing the text is given.
void VZAppendTradeBody(VZRequestText& text, const QString& body);
// "[instance]" and such a body.
VZRequestText VZTradeBodyRequest(int instance, const QString& body);

// The same for a plain text that carries a password (a password change, the credit login, the binding's
// digest): type 0, sealed.
int VZSendTradePasswordTemplate(int pageId, int instanceId, bool queue, const char* templ,
                                std::initializer_list<TradeArg> args);
// The type the facade is handed: a sealed plain text goes as the sealed page type, every other as it is.
int VZTradeWireRequestType(const TradeRequest& request);

// Replaces the facade as the requests' receiver (tests); an empty function puts the facade back.
using TradeRequestSink = std::function<int(const TradeRequest&)>;
void VZSetTradeRequestSink(TradeRequestSink sink);

#include "trade/kit/trade_request.h"

#include <vector>

#include "app/app_frame.h"
#include "app/os_info.h"
#include "app/public_proxy.h"
#include "comm/packet_head.h"
#include "kit/vz_trace.h"
#include "ui/comp_view.h"

namespace {

TradeRequestSink& Sink() {
  static TradeRequestSink sink;
  return sink;
}

bool HoldsLineBreak(const QString& text) {
  return text.contains(u'\r') || text.contains(u'\n');
}

enum class Slot { Number, Text };

bool Placeholders(const char* templ, std::vector<Slot>& wanted) {
  for (const char* p = templ; *p; ++p) {
    if (*p != '%') continue;
    const char next = p[1];
    if (next == 'd') {
      wanted.push_back(Slot::Number);
    } else if (next == '@' || next == 's') {
      wanted.push_back(Slot::Text);
    } else {
      return false;
    }
    ++p;
  }
  return true;
}

bool Fits(const TradeArg& arg, Slot slot, int index) {
  const bool isNumber = arg.kind() == TradeArg::Kind::Number;
  if ((slot == Slot::Number) != isNumber) {
    Fun_Vz_Trace_ToFile("trading request value %d is of the wrong kind", index);
    return false;
  }
  if (arg.kind() == TradeArg::Kind::Text && HoldsLineBreak(arg.text())) {
    // The value itself stays out of the log: it may be a password.
    Fun_Vz_Trace_ToFile("trading request value %d holds a line break: not sent", index);
    return false;
  }
  return true;
}

}  // namespace

TradeArg TradeArg::DeviceLine() {
  CVZAppFrame* frame = VZGetAppFrame();
  return DeviceLineOf(frame ? frame->GetDeviceManager() : nullptr);
}

TradeArg TradeArg::DeviceLineOf(const DeviceManager* device) {
  return TradeArg(Kind::DeviceLine, device ? device->getDeviceInfo() : QString(QLatin1String("")));
}

std::optional<QString> VZFillTradeTemplate(const char* templ, std::initializer_list<TradeArg> args) {
  std::vector<Slot> wanted;
  if (!templ || !Placeholders(templ, wanted) || wanted.size() != args.size()) {
    Fun_Vz_Trace_ToFile("trading request template and values do not match");
    return std::nullopt;
  }
  QString out;
  auto arg = args.begin();
  int index = 0;
  for (const char* p = templ; *p; ++p) {
    if (*p != '%') {
      const char* run = p;
      while (p[1] && p[1] != '%') ++p;
      out += QString::fromUtf8(run, static_cast<qsizetype>(p - run + 1));
      continue;
    }
    if (!Fits(*arg, wanted[static_cast<size_t>(index)], index)) return std::nullopt;
    out += arg->kind() == TradeArg::Kind::Number ? QString::number(arg->number()) : arg->text();
    ++arg;
    ++index;
    ++p;
  }
  return out;
}

int VZTradeWireRequestType(const TradeRequest& request) {
  if (request.sealed && request.requestType == kTradeRequestPlain)
    return static_cast<int>(kRequestTypeSealedPage);
  return request.requestType;
}

int VZSendTradeRequest(const TradeRequest& request) {
  if (Sink()) {
    // The facade notes what it sends (VZWatchRequestsSent); a sink stands in for it.
    if (request.data.isEmpty())
      VZNoteRequestSent(static_cast<unsigned short>(request.instanceId), request.text);
    return Sink()(request);
  }
  const int type = VZTradeWireRequestType(request);
  std::u16string units = request.text.toStdU16String();
  auto* text = reinterpret_cast<unsigned short*>(units.data());
  const int length = static_cast<int>(units.size());
  if (!request.data.isEmpty()) {
    QByteArray data = request.data;
    return QX_Middle_Public_Proxy::RequestWithImmediate(type, 0, request.pageId, request.instanceId, nullptr,
                                                        0, data.data(), static_cast<int>(data.size()), 1);
  }
  if (request.queue) {
    return QX_Middle_Public_Proxy::RequestWithWaitMode(type, 0, request.pageId, request.instanceId, text,
                                                       length, nullptr, 0);
  }
  return QX_Middle_Public_Proxy::RequestWithImmediate(type, 0, request.pageId, request.instanceId, text,
                                                      length, nullptr, 0, 1);
}

int VZSendTradeTemplate(int requestType, int pageId, int instanceId, bool queue, const char* templ,
                        std::initializer_list<TradeArg> args) {
  std::optional<QString> text = VZFillTradeTemplate(templ, args);
  if (!text) return 0;
  TradeRequest request;
  request.requestType = requestType;
  request.pageId = pageId;
  request.instanceId = instanceId;
  request.text = *text;
  request.queue = queue;
  return VZSendTradeRequest(request);
}

int VZSendTradePasswordTemplate(int pageId, int instanceId, bool queue, const char* templ,
                                std::initializer_list<TradeArg> args) {
  std::optional<QString> text = VZFillTradeTemplate(templ, args);
  if (!text) return 0;
  TradeRequest request;
  request.requestType = kTradeRequestPlain;
  request.pageId = pageId;
  request.instanceId = instanceId;
  request.text = *text;
  request.queue = queue;
  request.sealed = true;
  return VZSendTradeRequest(request);
}

int VZSendTradeText(int requestType, int pageId, int instanceId, bool queue, const VZRequestText& text) {
  std::optional<QString> written = text.text();
  if (!written) return 0;
  TradeRequest request;
  request.requestType = requestType;
  request.pageId = pageId;
  request.instanceId = instanceId;
  request.text = *written;
  request.queue = queue;
  return VZSendTradeRequest(request);
}

int VZSendTradePasswordText(int pageId, int instanceId, bool queue, const VZRequestText& text) {
  std::optional<QString> written = text.text();
  if (!written) return 0;
  TradeRequest request;
  request.requestType = kTradeRequestPlain;
  request.pageId = pageId;
  request.instanceId = instanceId;
  request.text = *written;
  request.queue = queue;
  request.sealed = true;
  return VZSendTradeRequest(request);
}

QString VZTradeDeviceLine() {
  return TradeArg::DeviceLine().text();
}

void VZAppendTradeBody(VZRequestText& text, const QString& body) {
  if (body.isEmpty() || body.endsWith(QLatin1String("\r\n"))) {
    text.lines(body);
  } else {
    text.lines(body + QLatin1String("\r\n")).leaveLastLineOpen();
  }
}

VZRequestText VZTradeBodyRequest(int instance, const QString& body) {
  VZRequestText text = VZRequestText::Section(instance);
  VZAppendTradeBody(text, body);
  return text;
}

void VZSetTradeRequestSink(TradeRequestSink sink) {
  Sink() = std::move(sink);
}

QString VZCtrlPair(int n, int id, const QString& value) {
  return QStringLiteral("ctrlid_%1=%2\r\nctrlvalue_%1=%3\r\n")
      .arg(QString::number(n), QString::number(id), value);
}

/*
 * Turns a trading request into one call of the request facade, picked by what the request holds: a
 * binary block goes out at once, a queued text goes in wait mode, and another text goes at once.
 * The text and password helpers only fill a TradeRequest and end in VZSendTradeRequest, so the
 * sink test there covers them as well. The sink is one process-wide function; while it is set, it
 * receives the request and its result is returned in place of the facade's.
 */
#include "trade/kit/trade_request.h"

#include <vector>

#include "app/app_frame.h"
#include "app/os_info.h"
#include "app/public_proxy.h"
#include "comm/packet_head.h"
#include "kit/vz_trace.h"
#include "ui/comp_view.h"

namespace {

// A function-local static is constructed at the first call, so a sink set during another file's
// static initialisation still finds it built.
TradeRequestSink& Sink() {
  static TradeRequestSink sink;
  return sink;
}

// A look-up asked again while a sink stands in for the facade goes to the sink too, as it first went.
int SendAgainToSink(int requestType, int pageId, unsigned short instanceId, const QString& text) {
  TradeRequest request;
  // Reverses VZTradeWireRequestType: the noted route holds only the wire type, so the sealed page
  // type is split again into the plain type and the sealed flag before the sink sees it.
  request.sealed = requestType == static_cast<int>(kRequestTypeSealedPage);
  request.requestType = request.sealed ? kTradeRequestPlain : requestType;
  request.pageId = pageId;
  request.instanceId = instanceId;
  request.text = text;
  return VZSendTradeRequest(request);
}

}  // namespace

int VZTradeWireRequestType(const TradeRequest& request) {
  // Only the plain type is replaced. A sealed request of type kTradeRequestBusiness keeps its own
  // type.
  if (request.sealed && request.requestType == kTradeRequestPlain)
    return static_cast<int>(kRequestTypeSealedPage);
  return request.requestType;
}

int VZSendTradeRequest(const TradeRequest& request) {
  if (Sink()) {
    // The facade notes what it sends (VZWatchRequestsSent); a sink stands in for it.
    if (request.data.isEmpty())
      VZNoteRequestSent(static_cast<unsigned short>(request.instanceId), request.text,
                        VZRequestRoute{VZTradeWireRequestType(request), request.pageId, &SendAgainToSink});
    return Sink()(request);
  }
  const int type = VZTradeWireRequestType(request);
  // The facade is handed a pointer into this buffer, so it has to live until the call returns. The
  // length counts UTF-16 units, not bytes: "id=1" gives 4.
  std::u16string units = request.text.toStdU16String();
  auto* text = reinterpret_cast<unsigned short*>(units.data());
  const int length = static_cast<int>(units.size());
  if (!request.data.isEmpty()) {
    // The facade takes a writable pointer while the request is const, so it gets a copy of its
    // own. This branch stands before the queue test: a block is sent at once even when queue is
    // set.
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

int VZSendTradeText(int requestType, int pageId, int instanceId, bool queue, const VZRequestText& text) {
  // No value means the writer refused, and neither the sink nor the facade is called. A written
  // text that is merely empty still goes on.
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
  // Together with the plain type this selects the sealed wire type; with either one missing the
  // text would travel as an ordinary one.
  request.sealed = true;
  return VZSendTradeRequest(request);
}

QString VZTradeDeviceLine() {
  CVZAppFrame* frame = VZGetAppFrame();
  return VZTradeDeviceLineOf(frame ? frame->GetDeviceManager() : nullptr);
}

QString VZTradeDeviceLineOf(const DeviceManager* device) {
  return device ? device->getDeviceInfo() : QString(QLatin1String(""));
}

VZRequestText VZTradeBodyRequest(int instance, const QString& body) {
  return VZRequestText::Section(instance).body(body);
}

void VZSetTradeRequestSink(TradeRequestSink sink) {
  Sink() = std::move(sink);
}

// Wiring of the tests that drive the comm layer itself against vz-sim: the configuration's one quote
// server on the simulator's port, and the trading kit's requests sent through a manager.
#pragma once

#include <QByteArray>

#include <memory>
#include <string>

#include "comm/comm_manager.h"
#include "config/config_manager.h"
#include "trade/kit/trade_request.h"

namespace vztest {

// Loads a configuration whose server 1 is vz-sim on this machine's tcpPort and makes it the one the
// comm layer reads; false when the configuration did not take it.
inline bool UseSimAsServer(CVZConfigManager& config, int tcpPort) {
  const std::string xml = "<config><class name=\"server\" id=\"1\" type=\"0\" addr=\"127.0.0.1\" tcpport=\"" +
                          std::to_string(tcpPort) + "\" timeout=\"5\"/></config>";
  const std::u16string wide(xml.begin(), xml.end());
  if (config.LoadXmlBufToObj(reinterpret_cast<const unsigned short*>(wide.c_str())) != 1) return false;
  VZSetConfigManager(&config);
  return true;
}

// The kit's requests go to the manager (once there is one) as the facade would pass them on.
inline void SendTradeRequestsThrough(const std::unique_ptr<CVZCommunicationManager>& manager) {
  VZSetTradeRequestSink([&manager](const TradeRequest& r) {
    if (!manager) return 0;
    if (!r.data.isEmpty()) {
      QByteArray data = r.data;
      return manager->RequestWithImmediate(VZTradeWireRequestType(r), 0, r.pageId, r.instanceId, nullptr, 0,
                                           data.data(), static_cast<int>(data.size()), 1);
    }
    std::u16string units = r.text.toStdU16String();
    return manager->RequestWithImmediate(VZTradeWireRequestType(r), 0, r.pageId, r.instanceId,
                                         reinterpret_cast<unsigned short*>(units.data()),
                                         static_cast<int>(units.size()), nullptr, 0, 1);
  });
}

}  // namespace vztest

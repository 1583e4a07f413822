// A quote server on 127.0.0.1 for the manager's tests: it takes one connection, keeps every packet it
// receives and answers each session-open request with the shortest valid session reply, so the quote link
// logs in for real. Also the plain packet server under it, the fixture that points a manager at it, service
// upcalls that do nothing, and helpers to read request packets.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/comm_manager.h"
#include "comm/comm_upcalls.h"
#include "comm/packet_head.h"
#include "comm/service_upcalls.h"
#include "config/config_manager.h"
#include "config/config_test_support.h"

namespace quotetest {

// A server on 127.0.0.1 that takes one connection and keeps every framed packet it receives.
class PacketServer {
 public:
  PacketServer();
  virtual ~PacketServer();
  PacketServer(const PacketServer&) = delete;
  PacketServer& operator=(const PacketServer&) = delete;

  int Port() const { return m_nPort; }
  // Accepts the connection, reads what has arrived and keeps each whole packet.
  void Poll();
  // Sends one framed packet: head (its data length set here), then the data part.
  void Send(VZMini_DataHead head, const std::string& data);

  // Every packet received, in arrival order.
  std::vector<std::string> packets;
  int connections = 0;

 protected:
  // Called for each whole packet, once it is in packets.
  virtual void OnPacket(const std::string&) {}

 private:
  int m_nListen = -1;
  int m_nConn = -1;
  int m_nPort = 0;
  std::string m_stream;
};

class FakeQuoteServer : public PacketServer {
 public:
  // Sends one framed answer: a head with these fields, then the data part.
  void Answer(uint32_t packetId, uint32_t type, uint16_t instanceId, uint32_t pageId,
              const std::string& data);
  bool HasPageId(uint32_t pageId) const;

  int sessionOpens = 0;

 protected:
  // Answers session opens.
  void OnPacket(const std::string& packet) override;
};

// Service upcalls that do nothing; tests override what they watch.
using NullServiceUpcalls = CNoServiceUpcalls;

// Network up, in the foreground, on Wi-Fi, unless a test says otherwise.
class QuoteUpcalls : public IVZCommAppUpcalls, public IVZCommUiUpcalls {
 public:
  int IsHasNetWork() override { return network; }
  int IsForground() override { return foreground; }
  int IsReachableViaWiFi() override { return wifi; }
  int IsRequireRealtimeData(int) override { return 0; }
  int IsNeedShowStaticBar(int) override { return 0; }
  int GetUintOnce(const char*) override { return -1; }
  void SetUintOnce(const char*, int) override {}
  void ReSetActionTime() override {}
  void AddActionRecord(const char*, int) override {}
  void ShowTipAutoClose(const CVZString16&) override {}
  int GetCurPageId() override { return 0; }
  void SetCurPageRequestWaitView(int) override {}
  int SetComptData(unsigned short, CVZStuffBaseStruct*, int) override { return 0; }

  int network = 1;
  int foreground = 1;
  int wifi = 1;
};

// A manager with its configuration, pointed at a fake quote server (or at nothing while it stays down).
class QuoteServerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the event loop and the server until done holds or ms pass.
  bool PumpUntil(const std::function<bool()>& done, int ms = 5000);
  // Connects the quote link and waits for the login.
  void ConnectQuoteLink();
  // Waits for a connect under way to log in and for the packets the login sends on its own; those move
  // to m_loginPackets, so the server's packets then hold only what the test sends.
  void WaitForLogin();

  vztest::ScopedConfigFolders m_folders;
  QuoteUpcalls m_upcalls;
  FakeQuoteServer m_server;
  CVZConfigManager m_config;
  std::unique_ptr<CVZCommunicationManager> m_manager;
  std::vector<std::string> m_loginPackets;
  IVZCommAppUpcalls* m_pOldApp = nullptr;
  IVZCommUiUpcalls* m_pOldUi = nullptr;
};

std::u16string U(const char* ascii);
std::string Utf16Bytes(const std::u16string& s);
unsigned short* Units(std::u16string& s);
std::string BufferBytes(const CVZSmartBuffer* b);

// A request packet cut into its head, its data part and the text part that follows it.
struct SentRequest {
  VZMini_DataHead head;
  std::string data;
  std::string text;
};
SentRequest ParseRequest(const std::string& packet);

}  // namespace quotetest

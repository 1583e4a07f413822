// Feeds arbitrary bytes to a session over a scripted link, the way a server's stream reaches it: over TCP
// cut into receptions of sizes the input chooses, and again as one reception; over HTTP as answers that
// each start with the session token. How the stream is cut into receptions must not change which packets
// come out, and no packet may be longer than the frame allows or hold bytes the stream did not have.
// A buffer of a frame head's size or less waits for more bytes before it is judged, so both runs end
// with a reception longer than a head that holds no marker.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "comm/net_link.h"
#include "comm/tcp_session.h"
#include "kit/smart_buffer.h"

namespace {

class ScriptedLink : public CVZNetLink {
 public:
  int Create() override { return 1; }
  int SetProxy(const char*, unsigned int) override { return 1; }
  int Connect(const char*, unsigned int) override { return 1; }
  int Send(const CVZSmartBuffer&, int) override { return 1; }
  int EndSession() override { return 0; }
  int IsConnected() override { return connected; }
  int Receive(CVZSmartBuffer& out, unsigned int& length) override {
    length = 0;
    if (incoming.empty()) return 1;
    out.Append(incoming.front().data(), static_cast<int>(incoming.front().size()));
    length = static_cast<unsigned int>(incoming.front().size());
    incoming.pop_front();
    return 1;
  }
  int CloseLink() override {
    ++closes;
    return 1;
  }
  int IsSocketValid() override { return 1; }

  int connected = 1;
  int closes = 0;
  std::deque<std::string> incoming;
};

ScriptedLink* g_link = nullptr;

CVZNetLink* MakeScripted(CVZNetLinkListener*, int) {
  g_link = new ScriptedLink();
  return g_link;
}

// Packets as they come, and "close" where the session gave up on the stream.
class Recorder : public CVZNetDataListener {
 public:
  void OnConnectFail(int) override {}
  void OnConnect(int) override {}
  void OnClose(int) override { events.push_back("<close>"); }
  void OnSend(int) override {}
  void OnSendTimeOut(int) override {}
  void OnReceive(int, char*& data, int length) override {
    events.emplace_back(data, static_cast<size_t>(length));
  }
  void OnServerReply(int, char*& data, int length) override { OnReceive(0, data, length); }
  void OpenProxy(int) override {}
  void OnTimeOut(int) override {}
  void OnSendFail(int) override {}
  void OpenConnect(int) override {}

  std::vector<std::string> events;
};

// The events of one session fed the receptions in order. Nothing after the first close is kept: the
// stream is lost there and a real link would have been reset.
std::vector<std::string> Run(ENetMode mode, const std::vector<std::string>& receptions) {
  VZNetLinkFactory previous = VZSetNetLinkFactory(mode, &MakeScripted);
  Recorder recorder;
  {
    CVZBaseSession session(0);
    session.SetNetDataListener(&recorder);
    session.SetProtocol(mode);
    ScriptedLink* link = g_link;
    for (const std::string& bytes : receptions) {
      link->incoming.push_back(bytes);
      session.SetStatus(kLinkStatusReceived, 0);
    }
  }
  VZSetNetLinkFactory(mode, previous);
  g_link = nullptr;
  for (size_t i = 0; i < recorder.events.size(); ++i) {
    if (recorder.events[i] == "<close>") {
      recorder.events.resize(i + 1);
      break;
    }
  }
  return recorder.events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const uint8_t step = data[0];
  const std::string stream(reinterpret_cast<const char*>(data) + 1, size - 1);

  // TCP: receptions of 1 to 64 bytes, sizes taken from the first byte's bits in turn.
  std::vector<std::string> chunks;
  for (size_t at = 0, i = 0; at < stream.size(); ++i) {
    const size_t n = 1 + ((step >> (i % 8)) * 7 + i) % 64;
    chunks.push_back(stream.substr(at, n));
    at += n;
  }
  const std::string tail(kTcpFrameHeadSize + 1, '!');
  chunks.push_back(tail);
  const std::vector<std::string> cut = Run(ENetMode_Tcp, chunks);
  const std::vector<std::string> whole = Run(ENetMode_Tcp, {stream, tail});
  if (cut != whole) __builtin_trap();
  size_t framed = 0;
  for (const std::string& packet : whole) {
    if (packet == "<close>") continue;
    if (packet.size() > kTcpFrameMaxPacketLength) __builtin_trap();
    framed += packet.size() + kTcpFrameHeadSize;
    if ((stream + tail).find(packet) == std::string::npos) __builtin_trap();
  }
  if (framed > stream.size() + tail.size()) __builtin_trap();

  // HTTP: answers separated by a blank line; each carries the token, then one packet.
  std::vector<std::string> answers;
  for (size_t at = 0; at <= stream.size();) {
    size_t end = stream.find("\n\n", at);
    if (end == std::string::npos) end = stream.size();
    answers.push_back(stream.substr(at, end - at));
    at = end + 2;
  }
  const std::vector<std::string> packets = Run(ENetMode_Http, answers);
  if (packets.size() > answers.size()) __builtin_trap();
  for (const std::string& packet : packets) {
    bool found = false;
    for (const std::string& answer : answers)
      found = found || (answer.size() == packet.size() + kHttpSessionTokenSize &&
                        answer.compare(kHttpSessionTokenSize, std::string::npos, packet) == 0 &&
                        (static_cast<uint8_t>(answer[0]) & kHttpSessionTokenValidBit));
    if (!found) __builtin_trap();
  }
  return 0;
}

// The simulator's HTTP face: the carrier gateway and the quote server behind it in one, and the broker's
// web servers. Each POST carries a 4-byte session token and one request packet; each answer is one HTTP
// response whose body is the simulator's session token and exactly one answer packet. A GET is answered
// by the web side (sim_web_pages.h). The connection closes after the response.
#pragma once

#include <QObject>
#include <QTcpServer>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "quote/sim_cloud_params.h"
#include "server/login.h"
#include "server/sim_config.h"
#include "server/sim_recorder.h"
#include "web/sim_web_pages.h"

class QTcpSocket;

namespace vzsim {

// The token every answer carries; its first byte has the bit that marks a valid token.
constexpr unsigned char kSimHttpToken[4] = {0x80, 0x53, 0x49, 0x4d};
// A request head longer than this, or a body longer than kSimHttpMaxBody, is refused.
constexpr size_t kSimHttpMaxHead = 8192;
constexpr size_t kSimHttpMaxBody = 16u * 1024u * 1024u;

class SimHttpFace : public QObject {
 public:
  SimHttpFace(const SimConfig& config, SimRecorder& recorder);
  ~SimHttpFace() override;

  // Listens on 127.0.0.1:port (0 picks a free port); 0 with a message when it cannot.
  int Listen(int port, std::string& error);
  int Port() const;

 private:
  void OnNewConnection();
  void OnReadyRead(QTcpSocket* socket, int number);
  // The answer packet (head and data part) for one request packet; empty when there is none.
  std::string AnswerFor(int number, const std::string& host, const std::string& token,
                        const std::string& packet);
  void Respond(QTcpSocket* socket, int number, const std::string& status, const std::string& body,
               const std::string& contentType = "application/octet-stream",
               const std::vector<std::string>& headers = {});

  // A web reply without its length, or cut off after part of its body.
  void RespondCut(QTcpSocket* socket, const SimWebReply& reply);

  const SimConfig& m_config;
  SimRecorder& m_recorder;
  QTcpServer m_server;
  int m_nNextNumber = 1;
  // Bytes received so far, by connection number.
  std::map<int, std::string> m_buffers;
  // The HTTP session's logins: one token, so one state for every connection.
  SimLoginState m_login;
  SimCloudFiles m_cloudFiles;
};

}  // namespace vzsim

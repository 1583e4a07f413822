#include "server/sim_server.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <set>

#include "market/sim_clock.h"
#include "server/sim_connection.h"

namespace vzsim {

namespace {

std::set<SimServer*>& Servers() {
  static std::set<SimServer*> servers;
  return servers;
}

}  // namespace

SimServer::SimServer(const SimConfig& config, SimRecorder& recorder)
    : m_config(config), m_recorder(recorder) {
  connect(&m_server, &QTcpServer::newConnection, this, [this] { OnNewConnection(); });
  connect(&m_pushTimer, &QTimer::timeout, this, [this] {
    // The day's clock runs from the first link on, so that link's first answers come at the configured
    // minute.
    if (m_bClockRunning) SimNoteClockTicks(++m_nPushTicks);
    for (auto& entry : m_connections) entry.second->Push();
  });
  Servers().insert(this);
}

SimServer::~SimServer() {
  Servers().erase(this);
}

void SimServer::CloseLinks() {
  // A copy: each closed socket takes its connection out of the map.
  const std::map<int, SimConnection*> open = m_connections;
  for (const auto& entry : open) {
    m_recorder.Record("link-drop conn=" + std::to_string(entry.first));
    if (auto* socket = entry.second->findChild<QTcpSocket*>()) socket->disconnectFromHost();
  }
}

void SimCloseAllLinks() {
  for (SimServer* server : Servers()) server->CloseLinks();
}

int SimServer::Listen(int port, std::string& error) {
  if (m_config.behaviour == SimBehaviour::Refuse) return m_refusing.Bind(port, error);
  if (port < 0 || port > 0xFFFF || !m_server.listen(QHostAddress::LocalHost, static_cast<quint16>(port))) {
    error =
        "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + m_server.errorString().toStdString();
    return 0;
  }
  if (m_config.nPushIntervalMs > 0) m_pushTimer.start(m_config.nPushIntervalMs);
  return 1;
}

int SimServer::Port() const {
  if (m_config.behaviour == SimBehaviour::Refuse) return m_refusing.Port();
  return m_server.serverPort();
}

void SimServer::OnNewConnection() {
  while (QTcpSocket* socket = m_server.nextPendingConnection()) {
    const int number = NextSimConnectionNumber();
    m_recorder.Record("accept conn=" + std::to_string(number) + " port=" + std::to_string(Port()));
    auto* connection = new SimConnection(socket, number, m_config, m_recorder, m_nPushTicks,
                                         [this](int finished) { OnConnectionFinished(finished); });
    connection->setParent(this);
    m_connections[number] = connection;
    m_bClockRunning = true;
  }
}

void SimServer::OnConnectionFinished(int number) {
  auto found = m_connections.find(number);
  if (found == m_connections.end()) return;
  found->second->deleteLater();
  m_connections.erase(found);
}

}  // namespace vzsim

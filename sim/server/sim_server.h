// The simulated quote server: listens on 127.0.0.1, gives every client a SimConnection and pushes the
// registered answers to all of them on a timer.
#pragma once

#include <QObject>
#include <QTcpServer>
#include <QTimer>

#include <map>
#include <string>

#include "server/sim_behaviour.h"
#include "server/sim_config.h"
#include "server/sim_recorder.h"

namespace vzsim {

class SimConnection;

class SimServer : public QObject {
 public:
  SimServer(const SimConfig& config, SimRecorder& recorder);
  ~SimServer() override;

  // Listens on 127.0.0.1:port (0 picks a free port); 0 with a message when it cannot.
  int Listen(int port, std::string& error);
  int Port() const;
  // Closes every client connection, as a network that dropped them.
  void CloseLinks();

 private:
  void OnNewConnection();
  void OnConnectionFinished(int number);

  const SimConfig& m_config;
  SimRecorder& m_recorder;
  QTcpServer m_server;
  QTimer m_pushTimer;
  // The ticks of the push timer: the minute of the day every connection answers at.
  int m_nPushTicks = 0;
  bool m_bClockRunning = false;
  // Holds the port of a refusing server, which never listens.
  SimRefusingPort m_refusing;
  std::map<int, SimConnection*> m_connections;  // children of this object
};

// Closes the client connections of every server of the process.
void SimCloseAllLinks();

}  // namespace vzsim

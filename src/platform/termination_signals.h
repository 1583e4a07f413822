// The desktop's way of ending an app: SIGINT (Ctrl-C) and SIGTERM (what a service manager or a run script
// sends). The handler only writes the signal's number into a pipe; the main thread's event loop reads it
// and runs the given call, so the app ends through its own terminate path with every save. The first
// signal resets its handler, so a second one ends a run whose terminate path hangs.
#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

class VZTerminationSignals : public QObject {
 public:
  // Installs the handlers of SIGINT and SIGTERM; onSignal then runs on this object's thread with the
  // signal's number. One object at a time: a second one installs nothing (IsInstalled false).
  explicit VZTerminationSignals(std::function<void(int)> onSignal, QObject* parent = nullptr);
  // Puts the handlers back that were there before.
  ~VZTerminationSignals() override;
  VZTerminationSignals(const VZTerminationSignals&) = delete;
  VZTerminationSignals& operator=(const VZTerminationSignals&) = delete;

  bool IsInstalled() const { return m_bInstalled; }

 private:
  void Drain();

  std::function<void(int)> m_onSignal;
  std::unique_ptr<QSocketNotifier> m_pNotifier;
  bool m_bInstalled = false;
};

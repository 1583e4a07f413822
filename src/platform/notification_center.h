// Named notifications between parts of the app that do not know each other, keyed by the system's own
// notification names ("BeginButtonPressed", "addStockResult"). Observers run on the main thread.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <vector>

// The user-info key of a notification's object (the platform posts an object beside the user info).
inline constexpr const char* kVZNotificationObjectKey = "object";

class VZNotificationCenter {
 public:
  using Handler = std::function<void(const QString& name, const QVariantMap& userInfo)>;

  // The process-wide centre.
  static VZNotificationCenter& Default();

  // Calls handler for every post of name until the returned token is removed or owner is destroyed
  // (owner may be null). Tokens are never 0.
  int AddObserver(const QString& name, QObject* owner, Handler handler);
  void RemoveObserver(int token);
  // Removes every observation registered with that owner.
  void RemoveObservers(QObject* owner);

  // On the main thread the observers run before Post returns, in registration order; from another thread
  // the post is handed to the main thread and runs there later.
  void Post(const QString& name, const QVariantMap& userInfo = {});
};

// Posts name on the default center with object under kVZNotificationObjectKey.
void VZPostWithObject(const char* name, const QVariant& object);

// The observations a view holds while it is shown (or a part while it is switched on): observe() on
// appearing, clear() on disappearing; the destructor clears too. A second observe() of one name replaces
// the first, so appearing twice never runs a handler twice.
class VZObservations {
 public:
  // owner: the QObject whose destruction also ends the observations (may be null).
  explicit VZObservations(QObject* owner = nullptr) : m_owner(owner) {}
  ~VZObservations() { clear(); }
  VZObservations(const VZObservations&) = delete;
  VZObservations& operator=(const VZObservations&) = delete;

  void observe(const QString& name, VZNotificationCenter::Handler handler);
  // Ends the observation of name only.
  void stop(const QString& name);
  void clear();
  bool isObserving(const QString& name) const;
  bool isEmpty() const { return m_held.empty(); }

 private:
  struct Held {
    QString name;
    int token = 0;
  };
  QObject* m_owner = nullptr;
  std::vector<Held> m_held;
};

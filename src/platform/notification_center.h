// Named notifications between parts of the app that do not know each other, keyed by the system's own
// notification names ("BeginButtonPressed", "addStockResult"). Observers run on the main thread.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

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

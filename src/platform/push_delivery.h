// Remote notifications in place of the phone's push service: registration makes a device token once and
// keeps it in the document folder, payloads arrive as JSON objects on a local socket or from a file given
// at launch, and the badge and notification sounds are recorded and logged instead of shown or played.
// Lives on the main thread; its handlers run there.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

// The notification types of a registration.
inline constexpr int kVZNotificationTypeBadge = 1;
inline constexpr int kVZNotificationTypeSound = 2;
inline constexpr int kVZNotificationTypeAlert = 4;

// The document file the device token is kept in (the token's hexadecimal text).
inline constexpr char kVZPushTokenFile[] = "pushDeviceToken.dat";
// Bytes of a device token.
inline constexpr int kVZPushTokenSize = 32;
// A payload larger than this is refused (the push service's own limit is a few kilobytes).
inline constexpr int kVZPushMaxPayloadSize = 64 * 1024;
// The local socket payloads arrive on, in the document folder.
inline constexpr char kVZPushSocketFile[] = "push.sock";
// The program option that names a payload file to launch with.
inline constexpr char kVZPushPayloadOption[] = "push-payload";

class VZPushDelivery : public QObject {
 public:
  // What the application delegate is told, as the platform would call it.
  struct Handlers {
    std::function<void(const QString& tokenDescription)> didRegister;
    std::function<void(const QString& errorDescription)> didFailToRegister;
    std::function<void(const QVariantMap& payload)> didReceive;
  };

  explicit VZPushDelivery(QObject* parent = nullptr);
  ~VZPushDelivery() override;

  // The process-wide delivery, made on first use on the main thread.
  static VZPushDelivery* Default();

  void SetHandlers(Handlers handlers) { m_handlers = std::move(handlers); }

  // Registers for the types (a mask of kVZNotificationType*): reads the kept token or makes a new one
  // from the strong random source and keeps it, then, on a later turn of the event loop, emits
  // didRegister with the token's description, or didFailToRegister when no token could be had.
  void RegisterForRemoteNotificationTypes(int types);
  // The types of the last registration; 0 before any.
  int EnabledRemoteNotificationTypes() const { return m_nEnabledTypes; }

  // Listens for payloads on a local socket of that name, best a full path (a bare name puts the socket
  // in the system's temporary folder); a previous listener of the name is replaced. Every connection
  // sends one or more JSON objects, one per line. 1 when listening; only this user may connect.
  int Listen(const QString& serverName);
  // "push.sock" in the document folder; empty without one.
  static QString DefaultServerName();
  QString ServerName() const;
  void StopListening();

  // The badge number of the app icon; only recorded (and logged).
  void SetApplicationIconBadgeNumber(int number);
  int ApplicationIconBadgeNumber() const { return m_nBadgeNumber; }

  // Plays a sound file once: logs what would play, since there is no audio output. 1 when the file
  // exists and is readable; 0 with error describing why not.
  int PlaySound(const QString& path, QString* error = nullptr);
  const QStringList& PlayedSounds() const { return m_playedSounds; }

  // The payload of a JSON object's text; nothing for damaged or oversized text, or a top level that is
  // not an object.
  static std::optional<QVariantMap> ParsePayload(const QByteArray& json);
  // The payload of a file (the launch option); nothing when it cannot be read or parsed.
  static std::optional<QVariantMap> ReadPayloadFile(const QString& path);
  // Hands a payload on as if it had just arrived (didReceive).
  void Deliver(const QVariantMap& payload);

  // The platform's text form of a token: lower-case hexadecimal groups of four bytes in angle brackets,
  // "<0a1b2c3d 4e5f6a7b ...>".
  static QString TokenDescription(const QByteArray& token);

 private:
  void OnNewConnection();
  void OnReadyRead(QLocalSocket* socket);
  void TakeLine(const QByteArray& line);
  std::optional<QByteArray> KeptOrNewToken(QString* error);

  Handlers m_handlers;
  std::unique_ptr<QLocalServer> m_pServer;
  int m_nEnabledTypes = 0;
  int m_nBadgeNumber = 0;
  QStringList m_playedSounds;
};

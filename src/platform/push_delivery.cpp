/*
 * Stands in for a push service inside the process. Registration loads or creates a stored token
 * and reports it through the handlers on a later turn of the event loop. Payloads sent over the
 * local socket are cut into lines, parsed and passed to didReceive, the same end that Deliver
 * offers to direct callers. Unfinished input is kept on the socket it came from, so connections do
 * not mix. Handlers have to be set before payloads arrive, since one without a receiver is
 * dropped.
 */
#include "platform/push_delivery.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaObject>
#include <QSaveFile>

#include "kit/security.h"
#include "kit/vz_file.h"
#include "kit/vz_trace.h"

namespace {

// Accepts exactly the form toHex writes: 64 lower-case digits for 32 bytes. Upper case or a cut
// text counts as damaged.
bool IsHexToken(const QByteArray& text) {
  if (text.size() != kVZPushTokenSize * 2) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

VZPushDelivery::VZPushDelivery(QObject* parent) : QObject(parent) {}

VZPushDelivery::~VZPushDelivery() {
  StopListening();
}

VZPushDelivery* VZPushDelivery::Default() {
  static VZPushDelivery* delivery = [] {
    auto* made = new VZPushDelivery;
    // Goes with the application; a later Default() after that makes none again.
    if (QCoreApplication* app = QCoreApplication::instance()) {
      made->setParent(app);
    }
    return made;
  }();
  return delivery;
}

std::optional<QByteArray> VZPushDelivery::KeptOrNewToken(QString* error) {
  const std::string path = GetDocumentPathWithFile(kVZPushTokenFile);
  if (path.empty()) {
    *error = QStringLiteral("no document folder to keep the device token in");
    return std::nullopt;
  }
  const QString file = QString::fromStdString(path);
  QFile kept(file);
  if (kept.open(QIODevice::ReadOnly)) {
    // Reads 66 bytes: 64 digits and room for a line end of one or two characters. A longer run of
    // digits still fails the length test.
    QByteArray text = kept.read(kVZPushTokenSize * 2 + 2).trimmed();
    if (IsHexToken(text)) return QByteArray::fromHex(text);
    // A damaged token file is replaced by a new token.
    VZ_ASSERT_FAIL();
  }
  QByteArray token(kVZPushTokenSize, '\0');
  if (VZRandomBytes(token.data(), kVZPushTokenSize) != 1) {
    *error = QStringLiteral("no random source for a device token");
    return std::nullopt;
  }
  // The old file is replaced at commit. The token is returned after that has succeeded, so a
  // reported token is one that the next start can read back.
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(token.toHex()) != kVZPushTokenSize * 2 || !out.commit()) {
    *error = QStringLiteral("the device token could not be stored");
    return std::nullopt;
  }
  return token;
}

void VZPushDelivery::RegisterForRemoteNotificationTypes(int types) {
  // Recorded before the token is known, so the types stay set even when the registration fails.
  m_nEnabledTypes = types;
  QString error;
  std::optional<QByteArray> token = KeptOrNewToken(&error);
  // The platform answers a registration later, never inside the call.
  QMetaObject::invokeMethod(
      this,
      [this, token, error] {
        // The handlers are looked up on this later turn, so ones set right after the registration
        // call still hear the answer.
        if (token) {
          if (m_handlers.didRegister) m_handlers.didRegister(TokenDescription(*token));
        } else if (m_handlers.didFailToRegister) {
          m_handlers.didFailToRegister(error);
        }
      },
      Qt::QueuedConnection);
}

QString VZPushDelivery::TokenDescription(const QByteArray& token) {
  QString text = QStringLiteral("<");
  const QByteArray hex = token.toHex();
  // Eight digits are four bytes: a 32-byte token gives 8 groups, 7 spaces and 2 brackets, 73
  // characters in all.
  for (qsizetype i = 0; i < hex.size(); i += 8) {
    if (i > 0) text += QLatin1Char(' ');
    text += QString::fromLatin1(hex.mid(i, 8));
  }
  text += QLatin1Char('>');
  return text;
}

int VZPushDelivery::Listen(const QString& serverName) {
  StopListening();
  m_pServer = std::make_unique<QLocalServer>();
  // Only this user may send payloads.
  m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
  // A socket file left behind by a run that ended abruptly would make listen fail, so it is
  // removed first.
  QLocalServer::removeServer(serverName);
  if (!m_pServer->listen(serverName)) {
    Fun_Vz_Trace_ToFile("push delivery cannot listen: %s", m_pServer->errorString().toUtf8().constData());
    m_pServer.reset();
    return 0;
  }
  connect(m_pServer.get(), &QLocalServer::newConnection, this, [this] { OnNewConnection(); });
  return 1;
}

QString VZPushDelivery::DefaultServerName() {
  return QString::fromStdString(GetDocumentPathWithFile(kVZPushSocketFile));
}

QString VZPushDelivery::ServerName() const {
  return m_pServer ? m_pServer->serverName() : QString();
}

void VZPushDelivery::StopListening() {
  if (!m_pServer) return;
  m_pServer->close();
  // Accepted sockets are children of the server, so this ends the open connections too.
  m_pServer.reset();
}

void VZPushDelivery::OnNewConnection() {
  // One signal may stand for several waiting connections, hence the loop.
  while (m_pServer && m_pServer->hasPendingConnections()) {
    QLocalSocket* socket = m_pServer->nextPendingConnection();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
      // Takes the bytes that arrived with the close, before looking at what remains.
      OnReadyRead(socket);
      // What is left without a line end is the last payload.
      QByteArray rest = socket->property("vzPending").toByteArray();
      socket->setProperty("vzPending", QByteArray());
      if (!rest.trimmed().isEmpty()) TakeLine(rest);
      socket->deleteLater();
    });
  }
}

void VZPushDelivery::OnReadyRead(QLocalSocket* socket) {
  // Reads can split a payload anywhere. After {"a":1}, a line end and {"b", the first object is
  // delivered and {"b" waits for the next read.
  QByteArray pending = socket->property("vzPending").toByteArray() + socket->readAll();
  qsizetype end;
  while ((end = pending.indexOf('\n')) >= 0) {
    QByteArray line = pending.left(end);
    pending.remove(0, end + 1);
    if (!line.trimmed().isEmpty()) TakeLine(line);
  }
  // Bounds the unfinished tail, which could otherwise grow without a line end; complete lines meet
  // the same limit in ParsePayload.
  if (pending.size() > kVZPushMaxPayloadSize) {
    Fun_Vz_Trace_ToFile("push payload over %d bytes dropped", kVZPushMaxPayloadSize);
    socket->abort();
    pending.clear();
  }
  socket->setProperty("vzPending", pending);
}

void VZPushDelivery::TakeLine(const QByteArray& line) {
  std::optional<QVariantMap> payload = ParsePayload(line);
  // A bad line is logged by its size alone and dropped; the lines after it are still read.
  if (!payload) {
    Fun_Vz_Trace_ToFile("push payload is no JSON object (%d bytes)", static_cast<int>(line.size()));
    return;
  }
  Deliver(*payload);
}

void VZPushDelivery::Deliver(const QVariantMap& payload) {
  if (m_handlers.didReceive) m_handlers.didReceive(payload);
}

std::optional<QVariantMap> VZPushDelivery::ParsePayload(const QByteArray& json) {
  if (json.size() > kVZPushMaxPayloadSize) return std::nullopt;
  QJsonParseError error{};
  QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  return document.object().toVariantMap();
}

std::optional<QVariantMap> VZPushDelivery::ReadPayloadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // Checked before reading, so an oversized file is not loaded into memory.
  if (file.size() > kVZPushMaxPayloadSize) return std::nullopt;
  return ParsePayload(file.readAll());
}

void VZPushDelivery::SetApplicationIconBadgeNumber(int number) {
  // The number starts at 0, so a first call with 0 records and logs nothing.
  if (number == m_nBadgeNumber) return;
  m_nBadgeNumber = number;
  qInfo().noquote() << "push: application badge" << number;
}

int VZPushDelivery::PlaySound(const QString& path, QString* error) {
  QFileInfo info(path);
  if (!info.isFile() || !info.isReadable()) {
    if (error) *error = QStringLiteral("no readable sound file at %1").arg(path);
    return 0;
  }
  m_playedSounds.append(path);
  qInfo().noquote() << "push: would play sound" << path;
  return 1;
}

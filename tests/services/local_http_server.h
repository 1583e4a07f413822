// A small HTTP server on 127.0.0.1 for the services tests: it records every request's target and answers
// each with the body set for its path (404 for other paths), then closes the connection. Runs on the
// thread that made it; tests pump the event loop while clients on other threads wait for it.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace vztest {

class LocalHttpServer {
 public:
  LocalHttpServer() {
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { OnReadyRead(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
    m_server.listen(QHostAddress::LocalHost, 0);
  }

  quint16 port() const { return m_server.serverPort(); }
  QString Url(const QString& pathAndQuery) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(pathAndQuery);
  }
  // The answer body for requests whose path (the target before '?') is path.
  void SetBody(const QString& path, const QByteArray& body) { m_bodies.insert(path, body); }

  // Request targets as received ("/a/b?x=1"), in order.
  QStringList targets;

 private:
  void OnReadyRead(QTcpSocket* socket) {
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    socket->setProperty("head", head);
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0) return;
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    const QString target = requestLine.size() >= 2 ? QString::fromLatin1(requestLine.at(1)) : QString();
    targets << target;
    const QString path = target.section(QLatin1Char('?'), 0, 0);
    const bool known = m_bodies.contains(path);
    const QByteArray body = known ? m_bodies.value(path) : QByteArray("not found");
    socket->write((known ? QByteArray("HTTP/1.1 200 OK\r\n") : QByteArray("HTTP/1.1 404 Not Found\r\n")) +
                  "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
                  body);
    socket->disconnectFromHost();
  }

  QTcpServer m_server;
  QMap<QString, QByteArray> m_bodies;
};

}  // namespace vztest

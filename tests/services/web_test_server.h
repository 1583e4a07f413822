// An HTTP server on 127.0.0.1 for the URL cache and web view tests: every request is recorded with its
// headers and answered by the test's handler (status, headers, body), then the connection is closed. Runs
// on the thread that made it; tests pump the event loop while they wait.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

namespace vztest {

struct WebTestRequest {
  QByteArray method;
  QString target;  // "/a/b?x=1"
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray Header(const char* name) const {
    for (const auto& h : headers) {
      if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    }
    return {};
  }
  QString Path() const { return target.section(QLatin1Char('?'), 0, 0); }
};

struct WebTestResponse {
  int status = 200;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
};

class WebTestServer {
 public:
  using Handler = std::function<WebTestResponse(const WebTestRequest&)>;

  WebTestServer() {
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { OnReadyRead(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
    m_server.listen(QHostAddress::LocalHost, 0);
  }

  quint16 port() const { return m_server.serverPort(); }
  // "http://<host>:<port><pathAndQuery>"; host may be "localhost" to reach the same server by another name.
  QString Url(const QString& pathAndQuery, const QString& host = QStringLiteral("127.0.0.1")) const {
    return QStringLiteral("http://%1:%2%3").arg(host).arg(port()).arg(pathAndQuery);
  }
  void SetHandler(Handler handler) { m_handler = std::move(handler); }
  // Requests of one path, in order.
  QList<WebTestRequest> RequestsFor(const QString& path) const {
    QList<WebTestRequest> out;
    for (const WebTestRequest& r : requests) {
      if (r.Path() == path) out << r;
    }
    return out;
  }

  QList<WebTestRequest> requests;

 private:
  static QByteArray Reason(int status) {
    switch (status) {
      case 200:
        return "OK";
      case 304:
        return "Not Modified";
      case 404:
        return "Not Found";
      case 500:
        return "Internal Server Error";
      default:
        return "Status";
    }
  }

  void OnReadyRead(QTcpSocket* socket) {
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    socket->setProperty("head", head);
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0 || socket->property("answered").toBool()) return;
    socket->setProperty("answered", true);
    const QList<QByteArray> lines = head.left(end).split('\n');
    WebTestRequest request;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = QString::fromLatin1(requestLine.value(1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const QByteArray line = lines[i].trimmed();
      const qsizetype colon = line.indexOf(':');
      if (colon > 0) request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    requests << request;
    WebTestResponse response;
    if (m_handler) {
      response = m_handler(request);
    } else {
      response.status = 404;
    }
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + Reason(response.status) + "\r\n";
    bool typed = false;
    for (const auto& h : response.headers) {
      out += h.first + ": " + h.second + "\r\n";
      typed = typed || h.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
    }
    if (!typed) out += "Content-Type: text/html; charset=utf-8\r\n";
    if (response.status != 304) out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    if (response.status != 304) out += response.body;
    socket->write(out);
    socket->disconnectFromHost();
  }

  QTcpServer m_server;
  Handler m_handler;
};

}  // namespace vztest

// VZContentGet: the asynchronous GETs of the broker content pages, answered on the main thread with the
// body of a 2xx answer, or nothing after an error, another status or no transfer for 15 s. An answer
// that arrives after its owner went is dropped.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QWidget;

class VZContentGet : public QObject {
  Q_OBJECT

 public:
  using Done = std::function<void(const std::optional<QByteArray>& body)>;
  explicit VZContentGet(QObject* parent = nullptr);
  // An address that does not parse answers nothing, later, as a failure would.
  void get(const QString& url, Done done);
  QNetworkAccessManager* manager() const { return m_manager; }

 private:
  QNetworkAccessManager* m_manager = nullptr;
};

// The address under a key of the URL table; empty when it has none.
QString VZContentAddress(const char* key);
// Puts the title on the page the view is in.
void VZSetPageTitleOf(QWidget* view, const QString& title);
// The text of a string of the string table; empty when it has none.
QString VZContentString(int id);

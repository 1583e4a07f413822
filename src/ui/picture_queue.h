// VZPictureQueue: a list's pictures fetched one at a time, first in first out. A picture already in the
// news picture cache comes at once; any other is downloaded and decoded on the worker thread "praseXml"
// and stored in the cache (on disk too). The owner is told on the main thread for each fetched picture;
// a URL that gives no picture ends its fetch and the next one starts. Main thread only.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>

class VZPictureQueue : public QObject {
  Q_OBJECT

 public:
  using Arrived = std::function<void(const QString& url, const QImage& image)>;
  explicit VZPictureQueue(Arrived arrived, QObject* parent = nullptr);

  // An empty URL is ignored.
  void setPictureUrl(const QString& url);
  // The queue empties; a fetch under way still ends (and is told).
  void cleanPictureUrls() { m_list.clear(); }
  bool isRequesting() const { return m_bRequesting; }
  int queued() const { return static_cast<int>(m_list.size()); }

 private:
  void requestPictureBegin();
  void requestPictureEnd();

  Arrived m_arrived;
  std::deque<QString> m_list;
  bool m_bRequesting = false;
};

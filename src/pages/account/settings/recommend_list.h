// VZRecommendList: one list of recommended apps as both settings pages use it. The list is asked on the
// JSON worker at most every 1800 seconds (the time of the last request kept as a setting variable), kept
// as a property-list file in the document folder, and shown with pictures fetched one at a time, the
// image cache first. The owner hears each list answer and each arrived picture on the main thread.
// Main thread only; the worker touches only the address and the answer.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

class VZPictureQueue;

inline constexpr char kVZRecommendImageKey[] = "image";
inline constexpr char kVZRecommendImageUrlKey[] = "imageUrl";
inline constexpr char kVZRecommendAddressKey[] = "RecommendAppsServer";

class VZRecommendList : public QObject {
  Q_OBJECT

 public:
  // A fetched answer: a list (an array, perhaps empty) or nothing (no answer, not an array).
  using Answered = std::function<void(const std::optional<QVariantList>& list)>;
  using PictureArrived = std::function<void()>;

  VZRecommendList(QString fileName, QString timeKey, QObject* parent = nullptr);
  ~VZRecommendList() override;

  void setAnswered(Answered answered) { m_answered = std::move(answered); }
  void setPictureArrived(PictureArrived arrived) { m_pictureArrived = std::move(arrived); }

  // The configured base address (scheme and host); empty when not configured.
  static QString BaseAddress();

  // Due when never asked or asked more than 1800 s ago by the kit's clock.
  bool isDue() const;
  // Stores now as the time of the last request.
  void markAsked();
  // Asks the address on the JSON worker; the answer reaches setAnswered's function later.
  void fetch(const QString& url);

  QVariantList& entries() { return m_entries; }
  const QVariantList& entries() const { return m_entries; }
  // Writes the entries, without pictures, to the file (atomically); true when written.
  bool saveToFile() const;
  // The file's entries replace the list when it holds at least one; true then.
  bool loadFromFile();
  QString filePath() const;

  // The picture of an entry: its own, else the image cache's for its address, else none (its address
  // queued for a download).
  QImage pictureOf(const QVariantMap& entry);
  // A fetched picture: the first entry without one whose address it is takes it.
  void updateImage(const QString& url, const QImage& image);
  VZPictureQueue* pictureQueue() const { return m_pictures; }

 private:
  QString m_fileName;
  QString m_timeKey;
  QVariantList m_entries;
  VZPictureQueue* m_pictures = nullptr;
  Answered m_answered;
  PictureArrived m_pictureArrived;
};

#pragma once

#include <QString>

#include <thread>

// The pictures a start shows are decoded ahead on a thread of their own: the names come from the list the
// last run left in the document folder, and the main thread then finds them decoded when it builds the
// first pages. The list is written at the end of the run.
class VZStartPictures {
 public:
  static constexpr const char* kListFile = "start_pictures.txt";

  // Starts the read-ahead of the pictures the list in documents names, from the bundle folder.
  VZStartPictures(const QString& bundle, const QString& documents);
  // Waits for the read-ahead.
  ~VZStartPictures();
  VZStartPictures(const VZStartPictures&) = delete;
  VZStartPictures& operator=(const VZStartPictures&) = delete;

  // Writes the pictures this run showed first as the next start's list.
  void Save() const;

 private:
  QString m_listPath;
  std::thread m_thread;
};

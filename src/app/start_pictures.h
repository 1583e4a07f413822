#pragma once

#include <thread>

// The pictures a start shows are decoded ahead on a thread of their own: the names come from the list the
// last run left in the document folder (the bundle's list before the first run), and the main thread then
// finds them decoded when it builds the first pages. The list is written at the end of the run.
class VZStartPictures {
 public:
  static constexpr const char* kListFile = "start_pictures.txt";

  // Starts the read-ahead; the document and bundle folders are known by then.
  VZStartPictures();
  // Waits for the read-ahead.
  ~VZStartPictures();
  VZStartPictures(const VZStartPictures&) = delete;
  VZStartPictures& operator=(const VZStartPictures&) = delete;

  // Writes the pictures this run showed first as the next start's list.
  void Save() const;

 private:
  std::thread m_thread;
};

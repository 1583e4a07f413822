/*
 * Reads picture names, one per line in UTF-8, and decodes those pictures on a worker thread;
 * saving writes the names back in the same form.
 */
#include "app/start_pictures.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "config/resource_files.h"
#include "kit/app_paths.h"
#include "kit/smart_buffer.h"
#include "kit/vz_thread.h"
#include "platform/ui/image_plus.h"

namespace {

// Longer than any list of names a run writes.
constexpr int kListLimit = 64 * 1024;

CVZString8 ListName() {
  CVZString8 name;
  name = VZStartPictures::kListFile;
  return name;
}

}  // namespace

VZStartPictures::VZStartPictures() {
  CVZSmartBuffer list;
  // With no usable list no thread starts, and m_thread stays unjoinable.
  if (!VZGetFileContent(ListName(), list) || list.GetBufferLen() > kListLimit) return;
  const QStringList names =
      QString::fromUtf8(list.GetBuffer(), list.GetBufferLen()).split('\n', Qt::SkipEmptyParts);
  const QString bundle = QString::fromStdString(g_strPackagePath);
  if (bundle.isEmpty() || names.isEmpty()) return;
  // Captured by value, since the thread outlives these locals.
  m_thread = std::thread([bundle, names] {
    VZRunAheadOfNeed();
    UIImagePlus::readAhead(bundle, names);
  });
}

VZStartPictures::~VZStartPictures() {
  // Destroying a joinable std::thread would terminate the process.
  if (m_thread.joinable()) m_thread.join();
}

void VZStartPictures::Save() const {
  const QStringList names = UIImagePlus::firstPictures();
  // A run without pictures keeps the earlier list.
  if (names.isEmpty()) return;
  // A list the file holds already is not written again.
  const QByteArray text = (names.join('\n') + '\n').toUtf8();
  VZSaveFile(ListName(), text.constData(), static_cast<int>(text.size()));
}

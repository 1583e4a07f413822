#include "app/start_pictures.h"

#include <QFile>
#include <QStringList>

#include "config/resource_files.h"
#include "platform/ui/image_plus.h"

namespace {

// Longer than any list of names a run writes.
constexpr qint64 kListLimit = 64 * 1024;

}  // namespace

VZStartPictures::VZStartPictures(const QString& bundle, const QString& documents) {
  if (documents.isEmpty()) return;
  m_listPath = documents + '/' + kListFile;
  QFile list(m_listPath);
  if (!list.open(QIODevice::ReadOnly)) return;
  const QStringList names = QString::fromUtf8(list.read(kListLimit)).split('\n', Qt::SkipEmptyParts);
  if (bundle.isEmpty() || names.isEmpty()) return;
  m_thread = std::thread([bundle, names] { UIImagePlus::readAhead(bundle, names); });
}

VZStartPictures::~VZStartPictures() {
  if (m_thread.joinable()) m_thread.join();
}

void VZStartPictures::Save() const {
  const QStringList names = UIImagePlus::firstPictures();
  if (m_listPath.isEmpty() || names.isEmpty()) return;
  // A list the file holds already is not written again.
  const QByteArray text = (names.join('\n') + '\n').toUtf8();
  CVZString8 name;
  name = kListFile;
  VZSaveFile(name, text.constData(), static_cast<int>(text.size()));
}

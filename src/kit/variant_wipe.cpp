#include "kit/variant_wipe.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace {

void WipeText(QString& text) {
  if (!text.isDetached()) return;
  // In place: the buffer is this text's own.
  QChar* units = text.data();
  for (qsizetype i = 0; i < text.size(); ++i) units[i] = QChar(u'\0');
}

template <typename Container>
void WipeEach(QVariant& value) {
  // Only a container the variant alone holds is opened in place.
  if (!value.isDetached()) return;
  auto* container = static_cast<Container*>(value.data());
  if (!container->isDetached()) return;
  for (QVariant& entry : *container) VZWipeVariantTexts(entry);
}

}  // namespace

void VZWipeVariantTexts(QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::QString:
      if (value.isDetached()) WipeText(*static_cast<QString*>(value.data()));
      break;
    case QMetaType::QVariantMap:
      WipeEach<QVariantMap>(value);
      break;
    case QMetaType::QVariantList:
      WipeEach<QVariantList>(value);
      break;
    default:
      break;
  }
}

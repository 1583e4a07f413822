// Overwriting the texts of a variant before it is let go: a re-login record's passwords are zeros in
// their own buffers, nested lists too, and a text another holder shares is left to it.
#include "kit/variant_wipe.h"

#include <gtest/gtest.h>

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace {

// The units of the text the map holds under key, where the map keeps them.
const QChar* UnitsOf(const QVariant& value, const QString& key) {
  const auto* map = static_cast<const QVariantMap*>(value.constData());
  return static_cast<const QString*>(map->find(key)->constData())->constData();
}

bool AllZero(const QChar* units, qsizetype n) {
  for (qsizetype i = 0; i < n; ++i)
    if (units[i] != QChar(u'\0')) return false;
  return true;
}

TEST(VariantWipeTest, ARecordsTextsAreOverwrittenInTheirOwnBuffers) {
  // Built and handed over as the login page does: the variant alone holds it.
  QVariant value = [] {
    QVariantMap record;
    record.insert(QStringLiteral("TRADEPWD"), QString::fromUtf8("246810"));
    record.insert(QStringLiteral("TXPWD"), QString::fromUtf8("1234"));
    record.insert(QStringLiteral("MORE"), QVariantList{QString::fromUtf8("nested-secret")});
    return QVariant(record);
  }();
  const QChar* trade = UnitsOf(value, QStringLiteral("TRADEPWD"));
  const QChar* tx = UnitsOf(value, QStringLiteral("TXPWD"));
  const auto* list = static_cast<const QVariantList*>(
      static_cast<const QVariantMap*>(value.constData())->find(QStringLiteral("MORE"))->constData());
  const QChar* nested = static_cast<const QString*>(list->at(0).constData())->constData();

  VZWipeVariantTexts(value);
  EXPECT_TRUE(AllZero(trade, 6));
  EXPECT_TRUE(AllZero(tx, 4));
  EXPECT_TRUE(AllZero(nested, 13));
}

TEST(VariantWipeTest, ATextSharedWithAnotherHolderIsLeftToIt) {
  const QString kept = QString::fromUtf8("246810");
  QVariant shared(kept);
  VZWipeVariantTexts(shared);
  EXPECT_EQ(kept, QStringLiteral("246810"));

  QVariantMap record{{QStringLiteral("TRADEPWD"), kept}};
  QVariant value(record);
  VZWipeVariantTexts(value);
  EXPECT_EQ(kept, QStringLiteral("246810"));
  EXPECT_EQ(record.value(QStringLiteral("TRADEPWD")).toString(), QStringLiteral("246810"));

  QVariant number(42);
  VZWipeVariantTexts(number);
  EXPECT_EQ(number.toInt(), 42);
}

}  // namespace

#include "pages/selfstock/holdings/holdings_records.h"

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "config/config_manager.h"
#include "config/id_convertor.h"
#include "config/page_ids.h"
#include "kit/bridges.h"
#include "kit/smart_buffer.h"
#include "kit/vz_string.h"
#include "pages/selfstock/holdings/holdings_exchange.h"

namespace {

constexpr int kRecordBytes = 256;

CVZString16 RecordsKey(const QString& name) {
  CVZString16 key;
  CopyNSStringToVZString(name, key);
  return key;
}

std::optional<QString> Read(const QString& name) {
  CVZString16 key = RecordsKey(name);
  CVZSmartBuffer buffer(kRecordBytes);
  if (!QX_Middle_Public_Proxy::GetRecordset(key, buffer)) return std::nullopt;
  const QByteArray bytes(buffer.GetBuffer(), buffer.GetBufferLen());
  const qsizetype end = bytes.indexOf('\0');
  return QString::fromLatin1(end < 0 ? bytes : bytes.left(end));
}

}  // namespace

QString VZHoldingsUserId() {
  // The convertor holds the passport's user id once a passport is in.
  CVZIDConvertor* convertor = VZGetIDConvertor();
  return convertor ? CopyVZStringToNsString(convertor->GetUserId()) : QString();
}

QString VZHoldingsRecordKey(const char* word) {
  return VZHoldingsUserId() + '_' + QString::fromLatin1(word ? word : "");
}

std::optional<QString> VZReadHoldingsRecord(const char* word) {
  if (!word) return std::nullopt;
  if (std::optional<QString> own = Read(VZHoldingsRecordKey(word))) return own;
  // Records of a build that wrote bare key words.
  return Read(QString::fromLatin1(word));
}

int VZWriteHoldingsRecord(const char* word, const QString& text) {
  if (!word) return 0;
  CVZString16 key = RecordsKey(VZHoldingsRecordKey(word));
  // The store keeps no empty record: an empty value is none.
  if (text.isEmpty()) return QX_Middle_Public_Proxy::RemoveRecordset(key);
  // One write replaces the old value: the store reads the old record until the new one is whole, so a
  // kill at any moment leaves one of the two.
  QByteArray bytes = text.toLatin1();
  return QX_Middle_Public_Proxy::SetRecordset(key, bytes.data(), static_cast<int>(bytes.size()));
}

void VZRemoveHoldingsRecord(const char* word) {
  if (!word) return;
  CVZString16 key = RecordsKey(VZHoldingsRecordKey(word));
  QX_Middle_Public_Proxy::RemoveRecordset(key);
}

void VZCommitHoldingsSave(VZRecordBatch& batch) {
  if (!batch.Commit()) QX_UI_Public_Proxy::ShowTipAutoCloseNs(QString::fromUtf8(kVZHoldingsSaveFailedTip));
}

VZHoldingsRecords VZReadHoldingsRecords() {
  VZHoldingsRecords records;
  CVZString16 passport;
  QX_Middle_Public_Proxy::GetUserIdFromPassPort(passport);
  records.passportUserId = CopyVZStringToNsString(&passport);
  records.zjzh = VZReadHoldingsRecord(kVZHoldingsKeyZjzh).value_or(QString());
  records.usrid = VZReadHoldingsRecord(kVZHoldingsKeyUsrid).value_or(QString());
  records.delUserId = VZReadHoldingsRecord(kVZHoldingsKeyDelUserId).value_or(QString());
  return records;
}

int VZHoldingsEntryPageId(const VZHoldingsRecords& r) {
  // Empty texts compare equal, as the kit's strings do.
  const auto same = [](const QString& a, const QString& b) { return a.isEmpty() ? b.isEmpty() : a == b; };
  if (same(r.delUserId, r.passportUserId)) return kPageHoldings;
  if (!same(r.passportUserId, r.usrid)) return kPageHoldings;
  if (r.zjzh.isEmpty()) return kPageHoldings;
  if (r.zjzh == QLatin1String("-1")) return kPageHoldingsNoAccount;
  return kPageHoldingsAccount;
}

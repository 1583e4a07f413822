/*
 * Backs a grouped settings table with the groups of a property list, and holds free helpers for
 * stored text records and cache-id web pages. The table arrives through awakeFromNib, which passes
 * it to setMainTableView, where this object is attached as data source and delegate.
 * initGroupTableData fills _tableDataArray, and the section accessors answer from that array, so
 * it has to run before headings or rows have content. The record helpers convert between QString
 * and raw UTF-16 bytes; initGroupTableData uses the reading one for the idle timer.
 */
#include "pages/account/settings/grouped_settings.h"

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "kit/app_paths.h"
#include "kit/bridges.h"
#include "kit/smart_buffer.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "platform/idle_timer.h"
#include "platform/plist.h"
#include "platform/strings_table.h"
#include "ui/page_view.h"

namespace {

constexpr char kGroupContexts[] = "groupContexts";
constexpr char kGroupTitle[] = "groupTitle";
constexpr char kRowItems[] = "rowItems";

CVZString16 RecordName(const char* name) {
  CVZString16 out;
  CopyNSStringToVZString(QString::fromLatin1(name), out);
  return out;
}

}  // namespace

std::optional<QString> VZReadRecordText(const char* name) {
  CVZString16 key = RecordName(name);
  CVZSmartBuffer buffer;
  if (!QX_Middle_Public_Proxy::GetRecordset(key, buffer)) return std::nullopt;
  // The buffer length counts bytes while fromUtf16 wants 16-bit units, hence the halving: 4 bytes
  // give 2 characters. A stored record of length 0 yields empty text, not nullopt, so callers can
  // tell it from a missing one.
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.GetBuffer()), buffer.GetBufferLen() / 2);
}

void VZWriteRecordText(const char* name, const QString& text) {
  CVZString16 key = RecordName(name);
  QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  QX_Middle_Public_Proxy::SetRecordset(key, bytes.data(), static_cast<int>(bytes.size()));
}

void VZOpenCacheIdWebPage(int pageId, int cacheId, const QString& title, bool typeOfGoto) {
  // The cache id travels as a public value and not in params, so it is set before the page change.
  QX_UI_Public_Proxy::SetPublicValue(QStringLiteral("SystemConfig_CacheId"), QString::number(cacheId));
  QVariantMap params{{QStringLiteral("PageTitleKey"), title}, {QStringLiteral("bChangeTitleByWebView"), "0"}};
  if (typeOfGoto) params.insert(QStringLiteral("typeOfGotoWebview"), "1");
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(pageId, params);
}

VZGroupedSettingsBase::VZGroupedSettingsBase(QWidget* parent) : CompView(parent) {}

VZGroupedSettingsBase::VZGroupedSettingsBase(VZNibDecoding decoding, QWidget* parent)
    : CompView(decoding, parent) {}

VZGroupedSettingsBase::~VZGroupedSettingsBase() {
  // A child table is deleted in the QWidget destructor, after this body. Detaching it here keeps
  // it from calling a data source that is already partly destroyed.
  setMainTableView(nullptr);
}

void VZGroupedSettingsBase::awakeFromNib(const VZNib& nib) {
  // A table that was set before the nib wakes is kept.
  if (!_mainTableView) setMainTableView(nib.Find<VZTableView>(QStringLiteral("_mainTableView")));
}

void VZGroupedSettingsBase::setMainTableView(VZTableView* table) {
  // The old table is detached first, or it would go on calling this object after being replaced.
  // Null is accepted and just detaches.
  if (_mainTableView) {
    _mainTableView->setDataSource(nullptr);
    _mainTableView->setDelegate(nullptr);
  }
  _mainTableView = table;
  if (_mainTableView) {
    _mainTableView->setDataSource(this);
    _mainTableView->setDelegate(this);
  }
}

void VZGroupedSettingsBase::initGroupTableData(const QString& fileName) {
  const QString path = QString::fromStdString(g_strPackagePath) + QLatin1Char('/') + fileName;
  const QVariant groups = VZReadPlistFile(path).toMap().value(QLatin1String(kGroupContexts));
  // Cleared before the type test, so a failed reload leaves no groups of an earlier file.
  _tableDataArray.clear();
  // toList() on a wrong type would give an empty list without a word; testing the type tells that
  // case from an array that is really empty.
  if (groups.typeId() == QMetaType::QVariantList)
    _tableDataArray = groups.toList();
  else
    VZTraceAssertion(__FILE__, __LINE__, "groupContexts is no array");
  // Stored "1" or " 1 " disables the timer; "0" or text that is no number converts to 0 and
  // enables it. Without a record the timer is left as it is.
  if (const std::optional<QString> stored = VZReadRecordText(kVZIdleTimerRecord))
    VZSetIdleTimerDisabled(stored->trimmed().toInt() != 0);
}

void VZGroupedSettingsBase::leftBarButtonClick() {
  QX_UI_Public_Proxy::ClosePopPages();
}

QStringList VZGroupedSettingsBase::rowItems(int section) const {
  if (section < 0 || section >= _tableDataArray.size()) return {};
  return _tableDataArray[section].toMap().value(QLatin1String(kRowItems)).toStringList();
}

// Tells a group without the key from one whose row list is empty; rowItems returns an empty list
// for both.
bool VZGroupedSettingsBase::hasRowItems(int section) const {
  if (section < 0 || section >= _tableDataArray.size()) return false;
  return _tableDataArray[section].toMap().contains(QLatin1String(kRowItems));
}

QString VZGroupedSettingsBase::groupTitle(int section) const {
  if (section < 0 || section >= _tableDataArray.size()) return QString();
  return _tableDataArray[section].toMap().value(QLatin1String(kGroupTitle)).toString();
}

void VZGroupedSettingsBase::setPageTitle(const char* key) {
  const QString title = VZNormalName(key);
  // Starts at this widget and climbs to the nearest PageView, so outer pages keep their titles.
  // Outside a page nothing happens.
  for (QWidget* w = this; w; w = w->parentWidget()) {
    if (auto* page = qobject_cast<PageView*>(w)) {
      page->setTitle(title, QString());
      return;
    }
  }
}

/*
 * Fills a table with fixed groups of text rows from a property list in the package folder. A
 * nib-made table schedules setData, which reads the file, keeps its groups in _groupArray and
 * makes the table its own data source and delegate. The reload then leads to the section, row,
 * cell and header methods, which answer from that array.
 */
#include "ui/grouped_table.h"

#include <QTimer>

#include "kit/app_paths.h"
#include "kit/vz_trace.h"
#include "platform/plist.h"

namespace {

constexpr const char* kGroupContexts = "groupContexts";
constexpr const char* kGroupTitle = "groupTitle";
constexpr const char* kRowItems = "rowItems";

}  // namespace

GroupedTable::GroupedTable(QWidget* parent) : VZTableView(parent) {}

GroupedTable::GroupedTable(VZNibDecoding, QWidget* parent) : VZTableView(parent) {
  // The timer has this table as its context, so the call is dropped if the table is destroyed
  // before the next turn.
  QTimer::singleShot(0, this, [this] { setData(); });
}

GroupedTable::~GroupedTable() {
  // The table points at itself, so the pointers are cleared while the object is still whole; the
  // base destructor runs after the interface parts are gone.
  setDataSource(nullptr);
  setDelegate(nullptr);
}

void GroupedTable::awakeFromNib(const VZNib& nib) {
  // A label set earlier through setGroupPageFileName is kept.
  if (!_groupPageFileName) _groupPageFileName = nib.Find<QLabel>("_groupPageFileName");
}

void GroupedTable::setData() {
  if (!_groupPageFileName) return;
  const QString name = _groupPageFileName->text();
  // With an empty name the earlier groups stay and are merely reloaded.
  if (!name.isEmpty()) {
    const QString path = QString::fromStdString(g_strPackagePath) + '/' + name;
    const QVariant root = VZReadPlistFile(path);
    if (root.isValid() && root.typeId() != QMetaType::QVariantMap) {
      Fun_Vz_Trace_ToFile("grouped table: %s holds no dictionary", qPrintable(name));
    }
    _customDataSource = root.toMap();
    setDataSource(this);
    setDelegate(this);
    // Emptied before the lookup, so a file without groups shows an empty table and not the rows of
    // the file before.
    _groupArray.clear();
    const auto groups = _customDataSource.constFind(kGroupContexts);
    if (groups != _customDataSource.constEnd()) {
      if (groups->typeId() == QMetaType::QVariantList) {
        _groupArray = groups->toList();
      } else {
        VZTraceAssertion(__FILE__, __LINE__, "怎么不是 NSDictionary 类型阿？？");
      }
    }
  }
  reloadData();
}

int GroupedTable::numberOfSectionsInTableView(VZTableView*) {
  return _groupArray.size();
}

// A bad section, a group that is no dictionary or a missing key all give an empty list, hence zero
// rows.
QStringList GroupedTable::rowItems(int section) const {
  if (section < 0 || section >= _groupArray.size()) return {};
  return _groupArray[section].toMap().value(kRowItems).toStringList();
}

int GroupedTable::numberOfRowsInSection(VZTableView*, int section) {
  return rowItems(section).size();
}

VZTableViewCell* GroupedTable::cellForRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  auto* cell = new VZTableViewCell(VZTableViewCellStyle::Default, kVZGroupedTableReuseId);
  // value() gives an empty text for a row past the end, where indexing would be out of bounds.
  cell->textLabel()->setText(rowItems(indexPath.section).value(indexPath.row));
  return cell;
}

QString GroupedTable::titleForHeaderInSection(VZTableView*, int section) {
  if (section < 0 || section >= _groupArray.size()) return QString();
  return _groupArray[section].toMap().value(kGroupTitle).toString();
}

/*
 * Lets the user tick hidden indicators and moves the ticked ones into the shown group. Each
 * appearance reloads the hidden keys and sets a fresh flag per key, taps flip flags, and the
 * commit turns the flags into two new lists. Flags and keys are matched by position alone, so the
 * hidden group must keep its order between appearing and committing. The commit drops the flags,
 * and another one needs a new appearance first.
 */
#include "pages/kline/settings/curve_index_add.h"

#include "app/public_proxy.h"
#include "kit/vz_trace.h"

// The tables are child widgets and are destroyed only after this part of the object, so they are
// detached first and cannot call back into it.
CurveIndexAdd::~CurveIndexAdd() {
  removeTableContent();
  for (VZTableView* table : tableViews()) {
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
  }
}

QList<VZTableView*> CurveIndexAdd::tableViews() const {
  QList<VZTableView*> tables;
  for (QWidget* view : VZSubviews(this))
    if (auto* table = qobject_cast<VZTableView*>(view)) tables.append(table);
  return tables;
}

VZTableView* CurveIndexAdd::tableView() const {
  const QList<VZTableView*> tables = tableViews();
  return tables.isEmpty() ? nullptr : tables.first();
}

void CurveIndexAdd::onFinishInflate() {
  const std::optional<QStringList> hidden = QX_Middle_Public_Proxy::GetCurveGroup(0);
  // Only reserves room; the keys themselves are read in willAppear().
  _CurveIndexName.reserve(hidden ? hidden->size() : 0);
  RefreshSelectIndexAry();
  for (VZTableView* table : tableViews()) {
    table->setDataSource(this);
    table->setDelegate(this);
  }
}

void CurveIndexAdd::willAppear() {
  CompView::willAppear();
  // Flags and keys must both be renewed before the reload, because a cell whose row has no flag
  // runs into an assertion.
  RefreshSelectIndexAry();
  willRefreshShowlist();
  reloadData();
}

void CurveIndexAdd::reloadData() {
  // Editing keeps the rows selectable; no row offers delete or move controls.
  for (VZTableView* table : tableViews()) {
    table->reloadData();
    table->setAllowsSelectionDuringEditing(true);
    table->setEditing(true);
  }
}

void CurveIndexAdd::RefreshSelectIndexAry() {
  const std::optional<QStringList> hidden = QX_Middle_Public_Proxy::GetCurveGroup(0);
  // Three hidden indicators give the flags 0, 0, 0. This drops earlier ticks and brings the flags
  // back after a commit has reset them.
  _selectIndexAry = QList<int>(hidden ? hidden->size() : 0, 0);
}

void CurveIndexAdd::willRefreshShowlist() {
  _CurveIndexName.clear();
  if (const std::optional<QStringList> hidden = QX_Middle_Public_Proxy::GetCurveGroup(0))
    _CurveIndexName = *hidden;
}

VZTableViewCell* CurveIndexAdd::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  VZTableViewCell* cell = table->dequeueReusableCellWithIdentifier(kAddCurveCellId);
  if (!cell) cell = new VZTableViewCell(VZTableViewCellStyle::Value1, QString::fromLatin1(kAddCurveCellId));
  const int row = indexPath.row;
  cell->setTag(row);
  const QString key = _CurveIndexName.value(row);
  cell->textLabel()->setText(QStringLiteral("  ") + QX_Middle_Public_Proxy::GetSettingShowName(key));
  bool ticked = false;
  if (_selectIndexAry && row < _selectIndexAry->size()) {
    ticked = _selectIndexAry->at(row) == 1;
  } else {
    VZ_ASSERT_FAIL();
  }
  cell->detailTextLabel()->setText(ticked ? QString::fromUtf8(kAddCurveTick) : QString());
  return cell;
}

void CurveIndexAdd::didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  const int row = indexPath.row;
  if (_selectIndexAry && row >= 0 && row < _selectIndexAry->size()) {
    // The flag is the lasting state. The cell on screen is updated directly, and a reused one
    // takes its tick from the flag when it is filled.
    int& flag = (*_selectIndexAry)[row];
    flag = flag == 1 ? 0 : 1;
    if (VZTableViewCell* cell = table->cellForRowAtIndexPath(indexPath))
      cell->detailTextLabel()->setText(flag == 1 ? QString::fromUtf8(kAddCurveTick) : QString());
  }
  table->deselectRowAtIndexPath(indexPath, false);
}

void CurveIndexAdd::onFinishCommit() {
  if (!_selectIndexAry) {
    VZ_ASSERT_FAIL();
    return;
  }
  const std::optional<QStringList> shown = QX_Middle_Public_Proxy::GetCurveGroup(1);
  const std::optional<QStringList> hidden = QX_Middle_Public_Proxy::GetCurveGroup(0);
  // If either group cannot be read nothing is stored, so a failed read cannot replace the lists
  // with empty ones.
  if (!shown || !hidden) {
    VZ_ASSERT_FAIL();
    return;
  }
  QVariantList newShown;
  for (const QString& key : *shown) newShown.append(key);
  QVariantList newHidden;
  // With A, B shown, C, D, E hidden and the flags 0, 1, 0, the groups become A, B, D and C, E. A
  // key without a flag stays hidden.
  for (int i = 0; i < hidden->size(); ++i) {
    const bool ticked = i < _selectIndexAry->size() && _selectIndexAry->at(i) == 1;
    (ticked ? newShown : newHidden).append(hidden->at(i));
  }
  // Stored even with nothing ticked: the chart pages take the lists again all the same.
  QX_Middle_Public_Proxy::SaveCurveGroup(newShown, newHidden);
  // A second commit without a new appearance now stops at the first check instead of applying the
  // old flags to the changed hidden list.
  _selectIndexAry.reset();
}

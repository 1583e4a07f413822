/*
 * Shows the indicator groups in a table and turns the user's edits into stored groups. The groups
 * are read again from QX_Middle_Public_Proxy for each callback, so the page keeps no copy of them,
 * only one mark per shown key in _colorAry, which has to stay in step with the shown order.
 * _bEditing switches the table between three sections and a single editable one, and the
 * navigation buttons change with it. Deleting and moving write both groups back immediately, while
 * _bEdited remembers until closing that an upload may be due.
 */
#include "pages/kline/settings/my_curve_index.h"

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "config/page_ids.h"
#include "kit/vz_trace.h"
#include "platform/notification_center.h"
#include "platform/strings_table.h"
#include "services/curve_setting_manager.h"

namespace {

// Keys the user may move but not delete. The comparison is exact, including case.
const char* const kRequiredKeys[] = {"MACD", "KDJ", "RSI", "WR", "DPQYB", "BBD", "KWTR"};
const QColor kGreyText(0xaa, 0xaa, 0xaa);
const QColor kRequiredMark(Qt::red);

// An empty optional means there is no group at all, which differs from an empty list:
// numberOfRowsInSection gives 1 row for the first and 0 for the second.
std::optional<QStringList> Shown() {
  return QX_Middle_Public_Proxy::GetCurveGroup(1);
}

std::optional<QStringList> Hidden() {
  return QX_Middle_Public_Proxy::GetCurveGroup(0);
}

void SetTextColour(QLabel* label, const QColor& colour) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
}

QVariantList Variants(const QStringList& keys) {
  QVariantList list;
  for (const QString& key : keys) list.append(key);
  return list;
}

}  // namespace

// The table can outlive the page, so it must drop its data source and delegate pointers to this
// object first.
MyCurveIndex::~MyCurveIndex() {
  setTableView(nullptr);
}

void MyCurveIndex::awakeFromNib(const VZNib& nib) {
  setTableView(nib.Find<VZTableView>(QStringLiteral("tableView")));
  // The navigation item takes these two by their names.
  _closeButton = nib.Find<VZBarButtonItem>(QStringLiteral("leftBarButtonItem"));
  _setButton = nib.Find<VZBarButtonItem>(QStringLiteral("rightBarButtonItem"));
  _saveButton = nib.Find<VZBarButtonItem>(QStringLiteral("_saveButton"));
  _labelSynchronization1 = nib.Find<QLabel>(QStringLiteral("_labelSynchronization1"));
  _labelSynchronization2 = nib.Find<QLabel>(QStringLiteral("_labelSynchronization2"));
  if (_setButton) connect(_setButton, &VZBarButtonItem::triggered, this, &MyCurveIndex::clickSetBtn);
  if (_saveButton) connect(_saveButton, &VZBarButtonItem::triggered, this, &MyCurveIndex::clickSaveBtn);
  if (_closeButton) connect(_closeButton, &VZBarButtonItem::triggered, this, &MyCurveIndex::clickCloseBtn);
}

void MyCurveIndex::setTableView(VZTableView* table) {
  // The old table is detached before the new one is taken over, otherwise it would go on calling
  // this page. Passing null only detaches.
  if (_tableView) {
    _tableView->setDataSource(nullptr);
    _tableView->setDelegate(nullptr);
  }
  _tableView = table;
  if (_tableView) {
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
  }
}

bool MyCurveIndex::isCanDelFrowShowList(const QString& key) {
  // Without a shown group no key counts as required.
  if (!Shown()) return true;
  for (const char* required : kRequiredKeys)
    if (key == QLatin1String(required)) return false;
  return true;
}

void MyCurveIndex::showTable() {
  if (_tableView) VZSetHidden(_tableView, false);
  for (QLabel* label : {_labelSynchronization1.data(), _labelSynchronization2.data()})
    if (label) VZSetHidden(label, true);
  for (VZBarButtonItem* button : {_setButton.data(), _saveButton.data()})
    if (button) button->setEnabled(true);
}

void MyCurveIndex::resetColours() {
  // One 0 per shown key, which clears the red marks left from an earlier visit.
  const std::optional<QStringList> shown = Shown();
  _colorAry = QList<int>(shown ? shown->size() : 0, 0);
}

void MyCurveIndex::reloadTables() {
  if (_tableView) _tableView->reloadData();
  // Direct child tables other than _tableView are reloaded too; the comparison keeps _tableView
  // from being reloaded twice.
  for (QWidget* view : VZSubviews(this))
    if (auto* table = qobject_cast<VZTableView*>(view); table && table != _tableView) table->reloadData();
}

void MyCurveIndex::willAppear() {
  CompView::willAppear();
  // The check prevents a second observation if the page appears again without having disappeared,
  // which would run updateParam twice per notification.
  if (m_updateNotice.isEmpty())
    m_updateNotice.observe(QString::fromLatin1(kCurveParamsUpdatedNotification),
                           [this](const QString&, const QVariantMap&) { updateParam(); });
  if (_tableView) _tableView->setContentOffset(QPointF(0, 0), false);
  showTable();
  // The stored groups must be loaded before the tables reload, because the rows are built from
  // them.
  QX_Middle_Public_Proxy::LoadCurveTechFromLocal();
  reloadTables();
  resetColours();
}

void MyCurveIndex::willDisappear() {
  m_updateNotice.clear();
}

// Unlike willAppear, this keeps the scroll position and the marks, so an update arriving while the
// page is open does not disturb the user.
void MyCurveIndex::updateParam() {
  showTable();
  QX_Middle_Public_Proxy::LoadCurveTechFromLocal();
  if (_tableView) _tableView->reloadData();
}

int MyCurveIndex::numberOfRowsInSection(VZTableView*, int section) {
  // With five shown keys the normal sections have 1, 5 and 1 rows; in edit mode the only section,
  // number 0, has 5.
  if (_bEditing || section == 1) {
    const std::optional<QStringList> shown = Shown();
    return shown ? static_cast<int>(shown->size()) : 1;
  }
  return 1;
}

VZTableViewCell* MyCurveIndex::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  VZTableViewCell* cell = table->dequeueReusableCellWithIdentifier(kMyCurveCellId);
  if (!cell) cell = new VZTableViewCell(VZTableViewCellStyle::Value1, QString::fromLatin1(kMyCurveCellId));
  // A reused cell still carries the text and colours of its former row, so everything the fill
  // methods may leave untouched is reset here.
  cell->setAccessoryType(VZTableViewCellAccessory::DisclosureIndicator);
  cell->textLabel()->setText(QString());
  cell->detailTextLabel()->setText(QString());
  SetTextColour(cell->textLabel(), Qt::black);
  SetTextColour(cell->detailTextLabel(), Qt::black);
  if (_bEditing) {
    fillEditingCell(cell, indexPath.row);
  } else {
    fillNormalCell(cell, indexPath);
  }
  return cell;
}

void MyCurveIndex::fillNormalCell(VZTableViewCell* cell, const VZIndexPath& indexPath) {
  if (indexPath.section == 0) {
    cell->textLabel()->setText(VZNormalName("k线均线"));
  } else if (indexPath.section == 1) {
    const std::optional<QStringList> shown = Shown();
    if (shown && indexPath.row < shown->size())
      cell->textLabel()->setText(QStringLiteral("  ") +
                                 QX_Middle_Public_Proxy::GetSettingShowName(shown->at(indexPath.row)));
  } else {
    cell->textLabel()->setText(QStringLiteral("  ") + VZNormalName("添加更多指标"));
    const std::optional<QStringList> hidden = Hidden();
    // Grey tells the user that nothing is left to add; didSelectRowAtIndexPath ignores a tap on
    // the row in the same case.
    if (!hidden || hidden->isEmpty()) SetTextColour(cell->textLabel(), kGreyText);
  }
}

void MyCurveIndex::fillEditingCell(VZTableViewCell* cell, int row) {
  const std::optional<QStringList> shown = Shown();
  if (!shown || row < 0 || row >= shown->size()) {
    VZ_ASSERT_FAIL();
    return;
  }
  const QString key = shown->at(row);
  cell->textLabel()->setText(QStringLiteral("  ") + QX_Middle_Public_Proxy::GetSettingShowName(key));
  cell->detailTextLabel()->setText(isCanDelFrowShowList(key) ? QString()
                                                             : QString::fromUtf8(kMyCurveRequiredMark));
  // The bounds check lets a row without a mark fall back to black, since _colorAry can be shorter
  // than the group when the group has changed since the last reset.
  SetTextColour(cell->detailTextLabel(),
                row < _colorAry.size() && _colorAry[row] == 1 ? kRequiredMark : QColor(Qt::black));
}

void MyCurveIndex::didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  table->deselectRowAtIndexPath(indexPath, false);
  if (_bEditing) return;
  if (indexPath.section == 0) {
    QX_UI_Public_Proxy::GogoPageWithId(kPageKLineMAParam, QString());
  } else if (indexPath.section == 1) {
    const std::optional<QStringList> shown = Shown();
    if (!shown || indexPath.row >= shown->size()) return;
    const QString key = shown->at(indexPath.row);
    if (!_pageData) _pageData = std::make_shared<QVariantMap>();
    // The opened page finds its indicator through "name"; OtherTech, for example, looks up its
    // description with it.
    _pageData->insert(QStringLiteral("name"), key);
    QX_UI_Public_Proxy::GogoPageWithIdAndParams(QX_Middle_Public_Proxy::GetSettingPageID(key), *_pageData);
  } else if (indexPath.section == 2) {
    const std::optional<QStringList> hidden = Hidden();
    if (!hidden || hidden->isEmpty()) return;
    // Set on opening, because this page does not learn whether anything is added there. Closing
    // may therefore upload even if nothing changed.
    _bEdited = true;
    QX_UI_Public_Proxy::GogoPageWithId(kPageAddIndicator, QString());
  }
}

// Deleting moves the key from the shown group to the end of the hidden one. A required key stays
// where it is and only gets its mark, which the reload then shows in red.
void MyCurveIndex::commitEditingStyle(VZTableView* table, VZTableViewCellEditingStyle,
                                      const VZIndexPath& indexPath) {
  _bEdited = true;
  const std::optional<QStringList> shown = Shown();
  if (!shown) return;
  const int row = indexPath.row;
  if (row < 0 || row >= shown->size()) {
    table->reloadData();
    return;
  }
  const QString key = shown->at(row);
  if (!isCanDelFrowShowList(key)) {
    if (table->cellForRowAtIndexPath(indexPath) && row < _colorAry.size()) _colorAry[row] = 1;
    table->reloadData();
    return;
  }
  // The mark goes with its key, so the later ones keep their rows: deleting row 0 from marks 0, 1,
  // 0 leaves 1, 0.
  if (row < _colorAry.size()) _colorAry.removeAt(row);
  QStringList newShown = *shown;
  newShown.removeAt(row);
  QStringList newHidden = Hidden().value_or(QStringList());
  newHidden.append(key);
  QX_Middle_Public_Proxy::SaveCurveGroup(Variants(newShown), Variants(newHidden));
  table->reloadData();
}

// Stores the new order and moves the marks the same way. With A, B, C, D, moving row 0 to row 2
// gives B, C, A, D. The table is not reloaded here.
void MyCurveIndex::moveRowAtIndexPath(VZTableView*, const VZIndexPath& from, const VZIndexPath& to) {
  const int f = from.row;
  const int t = to.row;
  const std::optional<QStringList> shown = Shown();
  if (f == t || !shown) return;
  _bEdited = true;
  if (f < 0 || f >= _colorAry.size() || f >= shown->size() || t < 0 || t >= shown->size()) {
    VZ_ASSERT_FAIL();
    return;
  }
  // Taken out and put back so that it ends at t.
  QStringList order = *shown;
  order.move(f, t);
  // The marks are moved in a copy, which replaces _colorAry only if it has exactly one entry per
  // key.
  QList<int> flags = _colorAry;
  if (t < flags.size()) flags.move(f, t);
  QX_Middle_Public_Proxy::SaveCurveGroup(Variants(order), Variants(Hidden().value_or(QStringList())));
  if (flags.size() == order.size()) {
    _colorAry = flags;
  } else {
    VZ_ASSERT_FAIL();
  }
}

void MyCurveIndex::clickSetBtn() {
  if (_tableView) _tableView->setEditing(true);
  _bEditing = true;
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(_saveButton);
  QX_UI_Public_Proxy::SetCurNaviRightBtn(nullptr);
  QX_UI_Public_Proxy::RefreshCurPage();
  // The reload must follow the change of _bEditing, as the section count drops from 3 to 1 with
  // it.
  if (_tableView) _tableView->reloadData();
}

void MyCurveIndex::clickSaveBtn() {
  // Every change was stored when it was made.
  if (_tableView) _tableView->setEditing(false);
  _bEditing = false;
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(_closeButton);
  QX_UI_Public_Proxy::SetCurNaviRightBtn(_setButton);
  QX_UI_Public_Proxy::RefreshCurPage();
}

void MyCurveIndex::clickCloseBtn() {
  // Leaving edit mode first puts the close and set buttons back before the page goes away.
  if (_bEditing) clickSaveBtn();
  const QString key = QString::fromLatin1(kMyCurveFromSettingsKey);
  // Opened from a settings table: back to it. A settings page already under the pop-up (2007, or the home
  // bar's 2030 with the same table) shows again as the user left it: opened anew it would go to its top.
  const int under = QX_UI_Public_Proxy::GetCurPageIdInTabBar();
  if (QX_UI_Public_Proxy::GetPublicValue(key).toString() == QLatin1String("YES") && under != kPageSetting &&
      under != kPageSystemSettings) {
    QX_UI_Public_Proxy::GogoPageWithId(kPageSystemSettings, QString());
  } else {
    QX_UI_Public_Proxy::ClosePopPages();
  }
  // Reset once it has been used, so the next opening from elsewhere is not taken for one from the
  // settings table.
  QX_UI_Public_Proxy::SetPublicValue(key, QStringLiteral("NO"));
  // If the first condition fails, _bEdited stays set and a later close can still upload the
  // changes.
  if (QX_Middle_Public_Proxy::IsCustomDataReceive() == 1 && _bEdited) {
    QX_Middle_Public_Proxy::UploadCurveCustomData();
    _bEdited = false;
  }
}

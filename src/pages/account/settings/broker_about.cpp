/*
 * Drives two table pages. The first loads its groups from a plist when inflated, returns to the
 * top before it appears and reloads once it has appeared; its cells and taps both look titles up
 * by section and row. The second has a single fixed row that leads to the login and keeps no data
 * of its own.
 */
#include "pages/account/settings/broker_about.h"

#include "app/ui_public_proxy.h"
#include "config/page_ids.h"
#include "kit/vz_trace.h"
#include "pages/account/settings/system_config_view.h"
#include "platform/ui/table_view_cell.h"

void webViewCacheIdPage_Qs::onFinishInflate() {
  setPageTitle("设置");
  initGroupTableData(QString::fromLatin1(kVZBrokerSettingFile));
}

void webViewCacheIdPage_Qs::willAppear() {
  CompView::willAppear();
  // Missing groups are only traced; the page carries on and the table still gets a section.
  if (_tableDataArray.isEmpty()) VZTraceAssertion(__FILE__, __LINE__, "broker about page without groups");
  if (_mainTableView) _mainTableView->setContentOffset(QPointF(0, 0), false);
}

void webViewCacheIdPage_Qs::didAppear() {
  CompView::didAppear();
  // Replaces the title given in onFinishInflate, so the page reads "关于" once it is on screen.
  setPageTitle("关于");
  if (_mainTableView) _mainTableView->reloadData();
}

int webViewCacheIdPage_Qs::numberOfSectionsInTableView(VZTableView*) {
  // Reports one section even without groups, so the row count is then asked for a section 0 that
  // has no group behind it.
  return _tableDataArray.isEmpty() ? 1 : static_cast<int>(_tableDataArray.size());
}

VZTableViewCell* webViewCacheIdPage_Qs::cellForRowAtIndexPath(VZTableView* table,
                                                              const VZIndexPath& indexPath) {
  const QString reuseId = QString::fromLatin1(kVZSettingsReuseId);
  VZTableViewCell* cell = table->dequeueReusableCellWithIdentifier(reuseId);
  if (!cell) cell = new VZTableViewCell(VZTableViewCellStyle::Default, reuseId);
  // Section 1 goes without arrow and selection colour. Both are set on every call, because all
  // sections share one reuse id and a cell may come from another section. This changes the look
  // only: a tap there is handled like the rest.
  const bool plain = indexPath.section == 1;
  cell->setAccessoryType(plain ? VZTableViewCellAccessory::None
                               : VZTableViewCellAccessory::DisclosureIndicator);
  cell->setShowsSelectionColour(!plain);
  cell->textLabel()->setText(rowTitle(indexPath.section, indexPath.row));
  return cell;
}

void webViewCacheIdPage_Qs::didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  table->deselectRowAtIndexPath(indexPath, false);
  // The section plays no part in the id: row 2 gives cache id 3 in each section, and only the
  // title differs.
  VZOpenCacheIdWebPage(kPageCacheIdWeb, indexPath.row + 1, rowTitle(indexPath.section, indexPath.row), false);
}

MyZone_Qs::~MyZone_Qs() {
  // Clears the table's links to this page before the page goes.
  if (_tableView) {
    _tableView->setDataSource(nullptr);
    _tableView->setDelegate(nullptr);
  }
}

void MyZone_Qs::awakeFromNib(const VZNib& nib) {
  _tableView = nib.Find<VZTableView>(QStringLiteral("_tableView"));
  if (_tableView) {
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    _tableView->reloadData();
  }
}

VZTableViewCell* MyZone_Qs::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath&) {
  const QString reuseId = QString::fromLatin1(kVZSwitchReuseId);
  // A reused cell goes back untouched, which works because every cell here has the same content.
  // Anything that differed by row would have to be set before this return.
  if (VZTableViewCell* reused = table->dequeueReusableCellWithIdentifier(reuseId)) return reused;
  auto* cell = new VZTableViewCell(VZTableViewCellStyle::Value1, reuseId);
  cell->textLabel()->setText(QString::fromUtf8(kVZSwitchAccountTitle));
  cell->setAccessoryType(VZTableViewCellAccessory::DisclosureIndicator);
  cell->setShowsSelectionColour(false);
  return cell;
}

void MyZone_Qs::didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  table->deselectRowAtIndexPath(indexPath, false);
  QX_UI_Public_Proxy::ShowLoginSignDlg();
}

/*
 * Serves a fixed two-row list and opens one page for each row. awakeFromNib finds the table and
 * makes this view its data source and delegate; the table then calls back for the row count, the
 * cells and the taps. Taps go by row index and not by title, so the order of tableData and the row
 * tests in didSelectRowAtIndexPath have to change together.
 */
#include "pages/account/broker/video_and_product.h"

#include "app/ui_public_proxy.h"
#include "config/page_ids.h"
#include "pages/account/broker/broker_rules.h"
#include "platform/ui/table_view_cell.h"

VideoAndProduct::~VideoAndProduct() {
  // Detaches a table that still exists, since it would otherwise keep pointers to an object being
  // destroyed.
  if (m_table) {
    m_table->setDataSource(nullptr);
    m_table->setDelegate(nullptr);
  }
}

void VideoAndProduct::awakeFromNib(const VZNib&) {
  m_table = findChild<VZTableView*>();
  tableData = {QStringLiteral("澄川产品"), QStringLiteral("澄川视频")};
  if (!m_table) return;
  m_table->setDataSource(this);
  m_table->setDelegate(this);
  // Inside the second screen the entry list may never get a page's appearance of its own.
  m_table->reloadData();
}

void VideoAndProduct::willAppear() {
  CompView::willAppear();
  tableData = {QStringLiteral("澄川产品"), QStringLiteral("澄川视频")};
  if (m_table) m_table->reloadData();
}

VZTableViewCell* VideoAndProduct::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  const QString id = QStringLiteral("videoAndProductCell");
  VZTableViewCell* cell = table->dequeueReusableCellWithIdentifier(id);
  if (!cell) cell = new VZTableViewCell(VZTableViewCellStyle::Default, id);
  cell->setAccessoryType(VZTableViewCellAccessory::DisclosureIndicator);
  // A row outside tableData still gets a cell, but its label is left as it was, so a reused cell
  // keeps its former text.
  if (indexPath.row >= 0 && indexPath.row < tableData.size() && cell->textLabel())
    cell->textLabel()->setText(tableData.at(indexPath.row));
  return cell;
}

void VideoAndProduct::didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  if (indexPath.row == 0) QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPageBrokerProducts, {});
  if (indexPath.row == 1) QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPageVideoCategory, {});
}

// TableForeignFutures: the foreign futures list of the global-market menu, 15 rows a page. The rows of
// each answer are grouped in table sections by their exchange (column 73), in the order the exchanges
// first appear, each headed by its name; inside a section the rows keep the answer's order. The base
// still holds and draws the rows: indexList maps a section's row to the answer row.
#pragma once

#include <QList>
#include <QStringList>

#include "comm/data_ids.h"
#include "comm/request_ids.h"
#include "pages/market/table_quote_lists.h"

// The sections of a column of group names: names in order of first appearance, their row counts, and the
// row indexes ordered section by section.
struct VZRowSections {
  QStringList names;
  QList<int> counts;
  QList<int> indexList;
};
VZRowSections VZGroupRows(const QStringList& groupNames);

class TableForeignFutures : public TableMarketList {
  Q_OBJECT
 public:
  using TableMarketList::TableMarketList;

  int requestId() const override { return kRequestIdForeignFutures; }
  int reqCtrl() const override { return kQuoteReqCtrlForeignFutures; }
  QList<VZColumnMove> columnMoves() const override {
    return {{kDataIdForeignName, kDataIdName}, {kDataIdOuterChange, kDataIdChange}};
  }
  void requestData(bool queued) override;
  void setData(CVZStuffBaseStruct* answer) override;
  // The table keeps its layout frame, also while a pull runs.
  void resetFrame(const QRectF&) override {}

  int numberOfSectionsInTableView(VZTableView* table) override;
  QString titleForHeaderInSection(VZTableView* table, int section) override;
  int numberOfRowsInSection(VZTableView* table, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;

  const QStringList& sectionName() const { return m_sections.names; }
  const QList<int>& sectionNumber() const { return m_sections.counts; }
  const QList<int>& indexList() const { return m_sections.indexList; }

 private:
  VZRowSections m_sections;
};

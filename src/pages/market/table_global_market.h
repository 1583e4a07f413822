// TableGlobalMarket: the global-market menu, six rows of 61.5 points that open the market lists (funds,
// domestic futures, foreign exchange, Hong Kong and US stocks, foreign futures). A build whose string 10043
// is true shows the reduced menu of four entries and two blank rows. It sends no request; each appearance
// reloads the menu and shows the navigation bar.
#pragma once

#include <QPointer>
#include <QString>

#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "ui/comp_view.h"

constexpr int kVZGlobalMenuReducedString = 10043;
constexpr int kVZGlobalMenuRows = 6;
constexpr double kVZGlobalMenuRowHeight = 61.5;
constexpr double kVZGlobalMenuTableHeight = 369;

struct VZGlobalMenuEntry {
  QString text;
  QString image;
  int page = 0;  // 0: a blank row
};

class TableGlobalMarket : public CompView,
                          public IVZNibAwaking,
                          public IVZTableViewDataSource,
                          public IVZTableViewDelegate {
  Q_OBJECT
 public:
  explicit TableGlobalMarket(QWidget* parent = nullptr);
  TableGlobalMarket(VZNibDecoding decoding, QWidget* parent);
  ~TableGlobalMarket() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void requestData(bool) override {}
  void setData(CVZStuffBaseStruct*) override {}
  int onNotifyProcess(const QVariant&) override { return -1; }

  int numberOfRowsInSection(VZTableView* table, int section) override;
  double heightForRowAtIndexPath(VZTableView*, const VZIndexPath&) override { return kVZGlobalMenuRowHeight; }
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;

  VZTableView* table() const { return m_table; }
  void setTable(VZTableView* table);
  bool isReducedMenu() const { return m_bReduced; }
  // The entry of the row in the menu shown.
  VZGlobalMenuEntry entryAt(int row) const;

 protected:
  // The table spans the width and 369 points of the height, at most the component's.
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPointer<VZTableView> m_table;
  bool m_bReduced = false;
};

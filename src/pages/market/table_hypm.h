// Table_hypm: the portrait ranking of sectors (request 1209), one row per sector with its name and rise,
// paged by the paged quote table's own machinery. A tap publishes the sector code as "bankuai_code" and
// opens the sector page. TableCell_hypm: its row, built in code.
#pragma once

#include <QLabel>
#include <QPointer>

#include "pages/market/table_base_view.h"

inline constexpr const char* kVZSectorCodeValue = "bankuai_code";
inline constexpr const char* kVZSectorCellReuseId = "TableCell_hypm";
inline constexpr const char* kVZSectorCellBackground = "list_cell_bg.png";
// Longer sector names show their first nine characters.
constexpr int kVZSectorNameChars = 9;

class TableCell_hypm : public VZTableViewCell {
  Q_OBJECT
 public:
  explicit TableCell_hypm(const QString& reuseIdentifier, QWidget* parent = nullptr);
  QLabel* stockName() const { return m_stockName; }
  QLabel* stockRaise() const { return m_stockRaise; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPointer<QLabel> m_stockName;
  QPointer<QLabel> m_stockRaise;
};

class Table_hypm : public TableBaseView {
  Q_OBJECT
 public:
  using TableBaseView::TableBaseView;
  // The base's set-up (its 40 rows without a number in the label), then the sector title and request id.
  void onFinishInflate() override;
  // The rows held are shown again at once, then the page last shown is asked for.
  void willAppear() override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  // No rise/change toggle.
  void ButtonChangeTouchUpInside(QWidget*) override {}
};

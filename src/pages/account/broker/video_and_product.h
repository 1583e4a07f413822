// VideoAndProduct: the broker content's entry list on the home page's second screen: "澄川产品" opens the
// product categories (2743), "澄川视频" the video categories (2740).
#pragma once

#include <QPointer>
#include <QStringList>

#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "ui/comp_view.h"

class VideoAndProduct : public CompView,
                        public IVZNibAwaking,
                        public IVZTableViewDataSource,
                        public IVZTableViewDelegate {
  Q_OBJECT

 public:
  // Forwards to the nib-decoding constructor, so both ways of creating the view reach the same
  // CompView constructor.
  explicit VideoAndProduct(QWidget* parent = nullptr) : VideoAndProduct(VZNibDecoding{}, parent) {}
  VideoAndProduct(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}
  ~VideoAndProduct() override;

  void awakeFromNib(const VZNib& nib) override;
  void willAppear() override;
  int numberOfRowsInSection(VZTableView*, int) override { return static_cast<int>(tableData.size()); }
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) override;

  // Titles by row, and through its size the row count: two entries give rows 0 and 1. Changing it
  // shows only after the table reloads.
  QStringList tableData;

 private:
  // Turns null when the table is destroyed, which is why each use tests it first.
  QPointer<VZTableView> m_table;
};

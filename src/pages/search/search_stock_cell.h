// SearchStockCell: one row of the stock search results, from the nib "SearchStockCell" (and the no-result
// row from "SearchStockNoCell"): name, code and pinyin initials, the add-to-self-selected button at the
// right and the "已加自选" remark with its picture. The button tells the delegate. The trading search
// cells derive from it.
#pragma once

#include <QLabel>
#include <QPointer>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view_cell.h"

class SearchStockCell;

inline constexpr const char* kVZSearchStockCellNib = "SearchStockCell";
inline constexpr const char* kVZSearchStockNoCellNib = "SearchStockNoCell";

class SearchStockCellDelegate {
 public:
  virtual ~SearchStockCellDelegate() = default;
  virtual void pressSearchStockCellImage(SearchStockCell* cell) = 0;
};

class SearchStockCell : public VZTableViewCell, public IVZNibAwaking {
  Q_OBJECT
 public:
  explicit SearchStockCell(QWidget* parent = nullptr);
  // Takes "_buttonImage", "_labelName", "_labelCode", "_labelSmall", "_labelRemark", "remarkImage".
  void awakeFromNib(const VZNib& nib) override;

  // Forgets the delegate.
  void initsetSearchStockCell() { _delegate = nullptr; }
  // Borrowed.
  void setSearchStockCellDelegate(SearchStockCellDelegate* delegate) { _delegate = delegate; }
  SearchStockCellDelegate* searchStockCellDelegate() const { return _delegate; }
  // The button's action.
  void pressImage();

  VZButton* _buttonImage() const { return m_button; }
  QLabel* _labelName() const { return m_name; }
  QLabel* _labelCode() const { return m_code; }
  QLabel* _labelSmall() const { return m_small; }
  QLabel* _labelRemark() const { return m_remark; }
  VZImageView* remarkImage() const { return m_remarkImage; }

  // A cell of the first object of the nib, its outlets taken; null (logged) when the nib has none.
  static SearchStockCell* FromNib(const char* nibName);

 private:
  QPointer<VZButton> m_button;
  QPointer<QLabel> m_name;
  QPointer<QLabel> m_code;
  QPointer<QLabel> m_small;
  QPointer<QLabel> m_remark;
  QPointer<VZImageView> m_remarkImage;
  SearchStockCellDelegate* _delegate = nullptr;
};

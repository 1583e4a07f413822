/*
 * Wires a result row's widgets from its nib and passes its button's click, with the row itself, to
 * a borrowed delegate; until awakeFromNib runs, all the outlets are null.
 */
#include "pages/search/search_stock_cell.h"

#include "kit/vz_trace.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "ui/frame_work.h"

SearchStockCell::SearchStockCell(QWidget* parent) : VZTableViewCell(parent) {}

void SearchStockCell::awakeFromNib(const VZNib& nib) {
  m_button = nib.Find<VZButton>(QStringLiteral("_buttonImage"));
  m_name = nib.Find<QLabel>(QStringLiteral("_labelName"));
  m_code = nib.Find<QLabel>(QStringLiteral("_labelCode"));
  m_small = nib.Find<QLabel>(QStringLiteral("_labelSmall"));
  m_remark = nib.Find<QLabel>(QStringLiteral("_labelRemark"));
  m_remarkImage = nib.Find<VZImageView>(QStringLiteral("remarkImage"));
  // A nib without the button gives a row that never reports a press. The unique connection keeps a
  // second awakening with the same button from reporting each click twice.
  if (m_button)
    connect(m_button, &VZButton::clicked, this, &SearchStockCell::pressImage, Qt::UniqueConnection);
}

void SearchStockCell::pressImage() {
  if (_delegate) _delegate->pressSearchStockCellImage(this);
}

SearchStockCell* SearchStockCell::FromNib(const char* nibName) {
  auto* cell = QXUIFrameWork::takeFirstOfNib<SearchStockCell>(QString::fromLatin1(nibName));
  // The null still goes back to the caller, who must check it before use.
  if (!cell) VZ_ASSERT_FAIL();
  return cell;
}

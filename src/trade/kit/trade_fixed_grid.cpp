#include "trade/kit/trade_fixed_grid.h"

#include <QFont>
#include <QLabel>

#include <algorithm>

#include "comm/answer_structs.h"
#include "kit/vz_containers.h"
#include "pages/market/data_grid_layout.h"
#include "platform/ui/image_plus.h"

namespace {

constexpr int kMaxCellHeight = 99;
constexpr int kMaxCellWidth = 239;
constexpr int kSortMarkFontSize = 15;

}  // namespace

int VZTradeGridLabelInt(const QLabel* label) {
  if (!label) return 0;
  const QString t = label->text().trimmed();
  int end = 0;
  if (end < t.size() && (t[end] == '-' || t[end] == '+')) ++end;
  while (end < t.size() && t[end].isDigit()) ++end;
  return t.left(end).toInt();
}

TradeFixedGridSizes VZTradeFixedGridSizes(int heightValue, int widthValue, int columns, double width,
                                          TradeFixedGridFill fill) {
  TradeFixedGridSizes sizes;
  if (heightValue >= 1 && heightValue <= kMaxCellHeight) sizes.cellHeight = heightValue;
  if (widthValue >= 1 && widthValue <= kMaxCellWidth) sizes.cellWidth = widthValue;
  const int n = std::max(0, columns);
  if (fill == TradeFixedGridFill::SpreadColumns) {
    if (n > 0 && n * sizes.cellWidth < width) sizes.cellWidth = static_cast<int>(width / n + 0.5);
    sizes.contentWidth = std::max(n * sizes.cellWidth, width);
    return sizes;
  }
  sizes.contentWidth = n * sizes.cellWidth;
  if (width > sizes.contentWidth + sizes.cellWidth) sizes.contentWidth = width;
  return sizes;
}

VZTradeGridArrows VZTradeFixedGridArrowsAt(double offset, double visibleWidth, double contentWidth) {
  VZTradeGridArrows arrows;
  arrows.left = offset > 0 ? 1.0 : kTradeGridArrowDim;
  arrows.right = offset + visibleWidth < contentWidth ? 1.0 : kTradeGridArrowDim;
  return arrows;
}

TradeFixedDataGrid::TradeFixedDataGrid(TradeFixedGridFill fill, QWidget* parent)
    : TradeDataGridComponent(parent), m_fill(fill) {}

TradeFixedDataGrid::TradeFixedDataGrid(TradeFixedGridFill fill, VZNibDecoding decoding, QWidget* parent)
    : TradeDataGridComponent(decoding, parent), m_fill(fill) {}

TradeFixedGridSizes TradeFixedDataGrid::fixedSizes() const {
  const qsizetype n = m_dataSource ? std::min(_arrayPreId.size(), m_dataSource->titles.size()) : 0;
  return VZTradeFixedGridSizes(VZTradeGridLabelInt(_propertyCellHeight),
                               VZTradeGridLabelInt(_propertyCellWidth), static_cast<int>(n), frame().width(),
                               m_fill);
}

void TradeFixedDataGrid::calcCellWidth(const QHash<int, QStringList>&) {
  _cellWidthArr.clear();
  const qsizetype n = m_dataSource ? std::min(_arrayPreId.size(), m_dataSource->titles.size()) : 0;
  const double w = fixedSizes().cellWidth;
  for (qsizetype c = 0; c < n; ++c) _cellWidthArr.append(w);
}

double TradeFixedDataGrid::getViewContentWidth() const {
  return fixedSizes().contentWidth;
}

double TradeFixedDataGrid::replyContentHeight(int rows) const {
  return VZGridContentHeight(rows, m_cellHeight, frame().height());
}

void TradeFixedDataGrid::creatLabelAndShow(const QStringList& titles, int rows) {
  TradeDataGridComponent::creatLabelAndShow(titles, rows);
  // The sort marks, made once; they echo the server's sort column, the titles never sort.
  auto mark = [](QPointer<VZButton>& button, QWidget* parent) {
    if (button || !parent) return;
    button = new VZButton(parent);
    button->setFrame(QRectF());
    button->setBackgroundImage(UIImagePlus::imageNamed(QString::fromLatin1(kVZGridSortMarkImage)),
                               VZControlState::Normal);
    QFont font;
    font.setPixelSize(kSortMarkFontSize);
    button->setTitleFont(font);
    button->setAttribute(Qt::WA_TransparentForMouseEvents);
    button->show();
  };
  mark(_buttonSortLeft, vTopLeft_);
  mark(_buttonSortRight, m_titleStrip);
}

void TradeFixedDataGrid::takeSortEcho(CVZStuffTableStruct* table) {
  const CVZHashTable<long>* extras = table ? table->GetExIntText() : nullptr;
  if (!extras) return;
  const long* sort = extras->FindObj(kVZGridExtraSortId);
  _sortDataId = sort ? static_cast<int>(*sort) : -1;
  if (const long* order = extras->FindObj(kVZGridExtraSortOrder)) _sortOrder = static_cast<int>(*order);
}

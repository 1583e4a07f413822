/*
 * Draws and fills the sector rows and turns a row tap into a page change. Set-up puts the sector
 * title and request id over what the base's set-up left. Rows read the base's parallel lists of
 * names, colours, rises and codes by row index, with a fallback for a list that is too short. A
 * tap stores the code under a public value before it opens the sector page, then passes the names
 * and codes on with the tapped row as focus.
 */
#include "pages/market/table_hypm.h"

#include <QFont>
#include <QPainter>

#include "app/ui_public_proxy.h"
#include "comm/request_ids.h"
#include "config/page_ids.h"
#include "kit/vz_trace.h"
#include "platform/ui/image_plus.h"
#include "ui/look.h"

TableCell_hypm::TableCell_hypm(const QString& reuseIdentifier, QWidget* parent)
    : VZTableViewCell(VZTableViewCellStyle::Default, reuseIdentifier, parent) {
  setFrame(QRectF(0, 0, 320, 44));
  VZSetTag(this, 1);
  m_stockName = new QLabel(this);
  m_stockName->setGeometry(7, 8, 183, 30);
  QFont bold(QStringLiteral("Helvetica"));
  bold.setBold(true);
  bold.setPixelSize(kVZStockNameFontSize);
  m_stockName->setFont(bold);
  m_stockName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  VZSetTag(m_stockName, 1);
  m_stockRaise = new QLabel(this);
  m_stockRaise->setGeometry(210, 8, 84, 30);
  QFont plain;
  plain.setPixelSize(kVZStockCodeFontSize);
  m_stockRaise->setFont(plain);
  m_stockRaise->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  VZSetTag(m_stockRaise, 2);
}

void TableCell_hypm::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  // The cell is 44 high but the image is drawn 42 high, so the white fill under it shows in the
  // last two points. The painter is ended before the base paints the same widget.
  UIImagePlus::imageNamed(QString::fromLatin1(kVZSectorCellBackground)).draw(painter, QRectF(0, 0, 320, 42));
  painter.end();
  VZTableViewCell::paintEvent(event);
}

void Table_hypm::onFinishInflate() {
  TableBaseView::onFinishInflate();
  _titleRight1 = VZNormalName(QStringLiteral("涨幅下跌"));
  if (titleLabelRight) {
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(kVZCellFontSize);
    titleLabelRight->setFont(font);
    titleLabelRight->setText(_titleRight1);
  }
  _kProtocol = kRequestIdSectorRank;
}

void Table_hypm::willAppear() {
  reloadData();
  TableBaseView::willAppear();
}

VZTableViewCell* Table_hypm::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  const QString id = QString::fromLatin1(kVZSectorCellReuseId);
  auto* cell = qobject_cast<TableCell_hypm*>(table->dequeueReusableCellWithIdentifier(id));
  if (!cell) cell = new TableCell_hypm(id);
  const int r = indexPath.row;
  // Text and colour are both written on every call, with black and an empty text as fallbacks,
  // because a dequeued cell still carries the row it showed before.
  VZSetLabelColour(cell->stockName(), r < _stockNameColor.size() ? _stockNameColor.at(r) : QColor(Qt::black));
  VZSetLabelColour(cell->stockRaise(), r < _raisesColor.size() ? _raisesColor.at(r) : QColor(Qt::black));
  cell->stockRaise()->setText(r < _raises.size() ? _raises.at(r) : QString());
  cell->stockName()->setText(r < _stockName.size() ? _stockName.at(r).left(kVZSectorNameChars) : QString());
  return cell;
}

void Table_hypm::didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  const int r = indexPath.row;
  // A row outside the code list gives an empty code; the page is opened all the same.
  const QString code = r >= 0 && r < _stockCode.size() ? _stockCode.at(r) : QString();
  // Without a code the sector tapped before stays the page's sector.
  if (!code.isEmpty()) QX_UI_Public_Proxy::SetPublicValue(QString::fromLatin1(kVZSectorCodeValue), code);
  QX_UI_Public_Proxy::GogoPageWithId(kPageSector, code);
  QX_UI_Public_Proxy::SetScrollableTitlesWithFocus(r, _stockName, _stockCode);
}

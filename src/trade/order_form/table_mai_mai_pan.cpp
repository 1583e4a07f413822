/*
 * Holds one small table's contents as two parallel lists, texts and colours per row, and draws
 * five fixed rows from them. Contents arrive as a server text through setAryData, which parse cuts
 * up from the front, or ready-made through setRows; both replace the lists, show the widget and
 * then ask the table view to reload. The reload comes back through cellForRowAtIndexPath, which
 * builds or reuses a cell and fills its three labels. The two lists must keep the same shape,
 * because a cell takes its text and its colour by the same row and column.
 */
#include "trade/order_form/table_mai_mai_pan.h"

#include <memory>

#include "app/public_proxy.h"
#include "kit/bridges.h"
#include "kit/vz_trace.h"
#include "pages/quote/quote_head.h"
#include "ui/frame_work.h"

namespace {

constexpr int kBlackId = 255;
constexpr const char* kNullCell = "null";
constexpr const char* kMissingCell = "-";

// The field before the next sep: its text (empty when sep is first or missing); cut after sep when found.
QString TakeField(QString& text, QChar sep, bool& found) {
  const qsizetype at = text.indexOf(sep);
  found = at >= 0;
  if (!found) return QString("");
  QString field = text.left(at);
  text.remove(0, at + 1);
  return field;
}

// A count ended by a line feed after its first character; 0, and nothing cut, otherwise.
int TakeCount(QString& text) {
  const qsizetype at = text.indexOf(QLatin1Char('\n'));
  // Refuses a missing feed and a leading one alike, so parse sees 0 and stops. A line that is not
  // a number also gives 0, but that line has already been cut.
  if (at < 1) return 0;
  const int count = text.left(at).trimmed().toInt();
  text.remove(0, at + 1);
  return count;
}

void ShowCell(QLabel* label, const QStringList& texts, const QList<QColor>& colours, int column) {
  if (!label) return;
  // A row may have fewer than three cells. The missing one shows "-" and the label keeps whatever
  // colour it had.
  if (column >= texts.size() || column >= colours.size()) {
    label->setText(QString::fromLatin1(kMissingCell));
    return;
  }
  label->setText(texts[column]);
  VZSetLabelColour(label, colours[column]);
}

}  // namespace

QColor VZTradeBookColour(int colourId) {
  if (colourId == kBlackId) return QColor(Qt::black);
  return QX_Middle_Public_Proxy::GetColorAtIndex(colourId);
}

// ---- TableCellMaiMaiPan

TableCellMaiMaiPan::TableCellMaiMaiPan(QWidget* parent) : VZTableViewCell(parent) {}

void TableCellMaiMaiPan::awakeFromNib(const VZNib& nib) {
  if (!LabelIndex) LabelIndex = nib.Find<QLabel>(QStringLiteral("LabelIndex"));
  if (!LabelPrice) LabelPrice = nib.Find<QLabel>(QStringLiteral("LabelPrice"));
  if (!LabelAmount) LabelAmount = nib.Find<QLabel>(QStringLiteral("LabelAmount"));
}

// ---- TableMaiMaiPan

TableMaiMaiPan::TableMaiMaiPan(QWidget* parent) : CompView(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

TableMaiMaiPan::TableMaiMaiPan(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TableMaiMaiPan::awakeFromNib(const VZNib& nib) {
  if (m_tableView) return;
  auto* table = findChild<VZTableView*>();
  setTableView(table);
  (void)nib;
}

void TableMaiMaiPan::setTableView(VZTableView* table) {
  m_tableView = table;
  if (!table) return;
  table->setDataSource(this);
  table->setDelegate(this);
  table->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TableMaiMaiPan::onFinishInflate() {
  rowNumber = 5;
  rowHeight = 20;
  if (!m_tableView) setTableView(findChild<VZTableView*>());
}

void TableMaiMaiPan::setAryData(const CVZString16* text) {
  if (!text) {
    m_pDataAry.clear();
    m_pClrAry.clear();
    show();
    return;
  }
  setAryData(CopyVZStringToNsString(text));
}

void TableMaiMaiPan::setAryData(const QString& text) {
  m_pDataAry.clear();
  m_pClrAry.clear();
  // Must come before the reload: cellForRowAtIndexPath hides the widget when a row has no data,
  // and showing it afterwards would undo that.
  show();
  parse(text);
  if (m_tableView) m_tableView->reloadData();
}

void TableMaiMaiPan::setRows(const QList<QStringList>& rows, const QList<QList<QColor>>& colours) {
  m_pDataAry = rows;
  m_pClrAry = colours;
  show();
  if (m_tableView) m_tableView->reloadData();
}

void TableMaiMaiPan::parse(QString text) {
  const int rows = TakeCount(text);
  const int columns = TakeCount(text);
  // For example "1\n2\n10.5\nff\tnull\nff\t" gives one row with "10.5" and an empty cell, both
  // black because hexadecimal ff is 255. A text that ends early still fills every promised cell,
  // since TakeField then returns empty text and the colour id reads as 0.
  if (rows <= 0 || columns <= 0) return;
  for (int r = 0; r < rows; ++r) {
    QStringList texts;
    QList<QColor> colours;
    for (int c = 0; c < columns; ++c) {
      bool found = false;
      QString cell = TakeField(text, QLatin1Char('\n'), found);
      const QString colourId = TakeField(text, QLatin1Char('\t'), found);
      if (cell == QLatin1String(kNullCell)) cell = QString("");
      colours.append(VZTradeBookColour(colourId.trimmed().toInt(nullptr, 16)));
      texts.append(cell);
    }
    m_pDataAry.append(texts);
    m_pClrAry.append(colours);
  }
}

void TableMaiMaiPan::clearData() {
  m_pDataAry.clear();
  m_pClrAry.clear();
  // With no rows left, the reload hides the table at the first row it asks for; setAryData or
  // setRows shows it again.
  if (m_tableView) m_tableView->reloadData();
}

int TableMaiMaiPan::numberOfRowsInSection(VZTableView*, int) {
  return rowNumber;
}

VZTableViewCell* TableMaiMaiPan::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  auto* cell = qobject_cast<TableCellMaiMaiPan*>(
      table->dequeueReusableCellWithIdentifier(QString::fromLatin1(kTradeBookCellId)));
  if (!cell) {
    std::unique_ptr<VZNib> nib = QXUIFrameWork::loadNib(QString::fromLatin1(kTradeBookCellNib));
    QWidget* first = nib ? nib->Take(0) : nullptr;
    cell = qobject_cast<TableCellMaiMaiPan*>(first);
    if (!cell) {
      VZ_ASSERT_FAIL();
      // A nib object of the wrong class was taken out of the nib and is of no use here, so it is
      // deleted and a plain cell without labels stands in.
      delete first;
      cell = new TableCellMaiMaiPan();
    }
    cell->setReuseIdentifier(QString::fromLatin1(kTradeBookCellId));
    cell->setTableCellDelegate(this);
  }
  const int row = indexPath.row;
  if (row >= rowNumber) {
    VZ_ASSERT_FAIL();
    return cell;
  }
  // Both lists are checked because fillCell indexes them without a test of its own.
  if (row >= m_pDataAry.size() || row >= m_pClrAry.size()) {
    hide();
    return cell;
  }
  fillCell(cell, row);
  return cell;
}

void TableMaiMaiPan::fillCell(TableCellMaiMaiPan* cell, int row) const {
  ShowCell(cell->LabelIndex, m_pDataAry[row], m_pClrAry[row], 0);
  ShowCell(cell->LabelPrice, m_pDataAry[row], m_pClrAry[row], 1);
  ShowCell(cell->LabelAmount, m_pDataAry[row], m_pClrAry[row], 2);
}

/*
 * Turns the share-transfer positions answer into coloured rows and hands a row's code and usable
 * amount to other components. The table keeps its data in _dataArray column by column, so
 * rowTapped and getUseableAmount both read column 0 and kXSBUsableColumn at the same row number.
 * For display, the colour is taken from the row's values, and cellForValues writes a copy of them
 * into a reused or newly loaded cell. textRows adds the reactions to server texts: logging in,
 * asking again, and showing a cancel text as an alert.
 */
#include "trade/transfer/xsb_position_table.h"

#include "comm/answer_structs.h"
#include "comm/trade_text_ids.h"
#include "kit/bridges.h"
#include "kit/vz_trace.h"
#include "platform/notification_center.h"
#include "services/ui_services.h"
#include "trade/transfer/xsb_comp_view.h"
#include "trade/transfer/xsb_trade_action.h"
#include "ui/elided_label.h"
#include "ui/frame_work.h"
#include "ui/look.h"

XSBPositionTableCell::XSBPositionTableCell(QWidget* parent) : VZTableViewCell(parent) {}

void XSBPositionTableCell::awakeFromNib(const VZNib&) {
  initLabelArray();
}

// Looks up label0 to label7 and keeps those already found, so it can run again from setText when
// the nib wake-up did not come first. A label the cell lacks stays null, and setText skips it.
void XSBPositionTableCell::initLabelArray() {
  for (int i = 0; i < 8; ++i)
    if (!_labels[size_t(i)]) _labels[size_t(i)] = findChild<QLabel*>(QStringLiteral("label%1").arg(i));
}

void XSBPositionTableCell::setText(const QStringList& values, const QColor& colour) {
  initLabelArray();
  for (int i = 0; i < 8; ++i) {
    QLabel* label = _labels[size_t(i)];
    if (!label) continue;
    // A short row gives empty texts instead of being skipped, because a reused cell still shows
    // its previous row. With five values, labels 0 to 3 show values 1 to 4 and labels 4 to 7 are
    // cleared.
    const QString text = i + 1 < values.size() ? values.at(i + 1) : QString();
    // The name ends with "…" when it is longer than its column; a figure shrinks rather than lose digits.
    if (i == 0) {
      VZSetElidedText(label, text);
    } else {
      label->setText(text);
      VZShrinkFontToFit(label);
    }
    VZSetLabelColour(label, colour);
  }
}

XSBPositionTable::XSBPositionTable(QWidget* parent) : TradeTypedTable(parent) {}
XSBPositionTable::XSBPositionTable(VZNibDecoding decoding, QWidget* parent)
    : TradeTypedTable(decoding, parent) {}

QStringList XSBPositionTable::tableTypeNames() const {
  return {QStringLiteral("xsbchicang")};
}

const std::vector<std::vector<int>>& XSBPositionTable::columnIds() const {
  // Static because the function returns a reference. The single inner list matches the single name
  // in tableTypeNames.
  static const std::vector<std::vector<int>> ids{
      std::vector<int>(std::begin(XSB_KeyID_For_Data), std::end(XSB_KeyID_For_Data))};
  return ids;
}

QString XSBPositionTable::tipText() const {
  return QString::fromUtf8(kXSBNoResults);
}

// The answer is a text as the server sent it, not a number. "0" also stands for a table without
// data and for a usable column shorter than the code column.
QString XSBPositionTable::getUseableAmount(const QString& code) const {
  if (_dataArray.size() <= kXSBUsableColumn) return QStringLiteral("0");
  const QStringList& codes = _dataArray.at(0);
  const QStringList& usable = _dataArray.at(kXSBUsableColumn);
  for (int r = 0; r < codes.size(); ++r)
    if (codes.at(r) == code) return r < usable.size() ? usable.at(r) : QStringLiteral("0");
  return QStringLiteral("0");
}

// Works on a copy, so the stored values stay without the added sign: "-3.2" is shown as "-3.2%",
// while "-3.2%" is left as it is.
QStringList XSBPositionTable::shownValues(const QStringList& values) {
  QStringList shown = values;
  if (shown.size() > kXSBPercentColumn && !shown.at(kXSBPercentColumn).contains(QLatin1Char('%')))
    shown[kXSBPercentColumn] += QLatin1Char('%');
  return shown;
}

QColor XSBPositionTable::rowColour(const QStringList& values) {
  // A row too short to have the percentage counts as 0 and so takes the rise colour, as does an
  // exact 0.
  const double percent =
      values.size() > kXSBPercentColumn ? VZLeadingNumber(values.at(kXSBPercentColumn)) : 0;
  return percent < 0 ? kVZTradeFallColour : kVZTradeRiseColour;
}

QColor XSBPositionTable::tbViewCellColor(int, const QStringList& values) const {
  return rowColour(values);
}

VZTableViewCell* XSBPositionTable::cellForValues(VZTableView* table, const QStringList& values,
                                                 const QColor& colour) {
  const QString id = QString::fromLatin1(kXSBPositionCellId);
  VZTableViewCell* reused = table ? table->dequeueReusableCellWithIdentifier(id) : nullptr;
  auto* cell = qobject_cast<XSBPositionTableCell*>(reused);
  if (!cell) {
    // A dequeued cell of another class cannot be filled by setText, so it is dropped and a new one
    // is loaded.
    delete reused;
    VZTableViewCell* made =
        QXUIFrameWork::takeFirstOfNib<VZTableViewCell>(QString::fromLatin1(kXSBPositionCellNib));
    cell = qobject_cast<XSBPositionTableCell*>(made);
    if (!cell) {
      delete made;
      VZ_ASSERT_FAIL();
      return nullptr;
    }
    // Without the identifier the table could not find this cell again under the id asked for
    // above.
    cell->setReuseIdentifier(id);
  }
  cell->setText(shownValues(values), colour);
  return cell;
}

void XSBPositionTable::rowTapped(int r) {
  // Every column keeps its rows (a null cell is an empty text), so the row's code and amount belong together.
  if (_dataArray.size() <= kXSBUsableColumn) return;
  // The two columns are checked separately, since the post below reads both at row r.
  if (r < 0 || r >= _dataArray.at(0).size() || r >= _dataArray.at(kXSBUsableColumn).size()) return;
  VZNotificationCenter::Default().Post(
      QString::fromLatin1(kXSBPositionPicked),
      {{QStringLiteral("stockcode"), _dataArray.at(0).at(r)},
       {QStringLiteral("useableAmount"), _dataArray.at(kXSBUsableColumn).at(r)}});
}

std::vector<TradeTextRow> XSBPositionTable::textRows() {
  std::vector<TradeTextRow> rows{VZTradeLoginAtOnceRow()};
  TradeTextRow again;
  again.textId = kTradeTextCancelled;
  again.step = [this](CVZStuffTextStruct&) { requestData(false); };
  rows.push_back(again);
  TradeTextRow cancel;
  cancel.textId = kTradeTextCancelConfirm;
  cancel.step = [](CVZStuffTextStruct& text) {
    const QString body = text.GetStrText() ? CopyVZStringToNsString(text.GetStrText()) : QString();
    if (body.isEmpty()) return;
    // Six spaces indent the first line, and the replacement indents each following one: "a\nb"
    // becomes two lines that start at the same place.
    QString message = QStringLiteral("      ") + body;
    message.replace(QLatin1Char('\n'), QStringLiteral("\n      "));
    // Either button only closes the alert.
    if (IVZUiServices* ui = VZGetUiServices())
      ui->ShowAlert(QString::fromUtf8(kXSBCancelTitle), message,
                    {QStringLiteral("确定"), QStringLiteral("取消")}, [](int) {});
  };
  rows.push_back(cancel);
  return rows;
}

QString XSBPositionTable::pageTitle() const {
  return VZXSBPageTitle(*this);
}

void VZRegisterXSBPositionNibClasses() {
  // The check keeps a repeated call from registering the cell's maker a second time.
  if (!VZNibClassRegistry::IsRegistered(QLatin1String(kXSBPositionCellNib)))
    VZNibClassRegistry::Register(QLatin1String(kXSBPositionCellNib), VZNibMakerOf<XSBPositionTableCell>());
  VZRegisterNibClass<XSBPositionTable>("XSBPositionTable");
}

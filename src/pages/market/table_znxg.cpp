/*
 * Runs the stock selection: two stored picker indices become a pair of codes, the codes become a
 * criterion text, and the answer is listed with the matching statistic. requestData compares the
 * codes with those of the last request and sets _bPageturn when they differ; the flag makes the
 * request start at row 0 and lets setData rename the titles and reloadData scroll to the top. A
 * full answer clears it as its last steps. Requests start from didAppear, not willAppear, and the
 * titles wait for the answer.
 */
#include "pages/market/table_znxg.h"

#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/data_ids.h"
#include "comm/request_ids.h"
#include "comm/request_text.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_trace.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "ui/custom_picker_view.h"

namespace {

constexpr int kTableTag = 4;

// An index that was never stored counts as 0, the first choice.
int StoredIndex(const char* name) {
  int value = 0;
  return QX_Setting_Vars_Proxy::GetVariableValue(name, value, kVZVarXuangguSegment) ? value : 0;
}

void StyleButton(VZButton* button, const char* normal, const char* pressed, int leftCap, int topCap) {
  if (!button) return;
  button->setBackgroundImage(
      UIImagePlus::imageNamed(QString::fromLatin1(normal)).stretchableImage(leftCap, topCap),
      VZControlState::Normal);
  button->setBackgroundImage(
      UIImagePlus::imageNamed(QString::fromLatin1(pressed)).stretchableImage(leftCap, topCap),
      VZControlState::Highlighted);
  button->setTitleColor(Qt::white, VZControlState::Normal);
  button->setTitleColor(Qt::black, VZControlState::Highlighted);
}

}  // namespace

TableZNXG::TableZNXG(QWidget* parent) : TableBaseView(parent) {
  initFields();
}

TableZNXG::TableZNXG(VZNibDecoding decoding, QWidget* parent) : TableBaseView(decoding, parent) {
  initFields();
}

// Shared by both constructors. onFinishInflate sets the codes, direction and _bupdate again once
// the base's set-up has run.
void TableZNXG::initFields() {
  _bPageturn = false;
  _bReal = false;
  _bChange = false;
  _bupdate = true;
  _firstRoller = kVZXuangguRise;
  _secondRoller = kVZXuangguFirstPeriod;
  _sortorder = 0;
}

void TableZNXG::awakeFromNib(const VZNib& nib) {
  TableBaseView::awakeFromNib(nib);
  // A button already connected is kept; the nib is searched by name just for a missing one.
  if (!_okBtn) _okBtn = nib.Find<VZButton>(QStringLiteral("okBtn"));
  if (!_cancelBtn) _cancelBtn = nib.Find<VZButton>(QStringLiteral("cancelBtn"));
  // The list's table is the nib's table tagged 4.
  VZTableView* table = tableView();
  // A differing tag is traced and nothing more; the table found is used anyway.
  if (table && VZTag(table) != kTableTag)
    Fun_Vz_Trace_ToFile("stock selection: table tag %d, not 4", VZTag(table));
}

void TableZNXG::onFinishInflate() {
  TableBaseView::onFinishInflate();
  _rows = kVZTableDefaultRows;
  _firstRoller = kVZXuangguRise;
  _secondRoller = kVZXuangguFirstPeriod;
  _sortorder = 0;
  _bupdate = true;
  // The codes must be set before this call, because setTitle derives the statistic's title from
  // them.
  setTitle();
  initOkAndCancelBtnStyle();
}

void TableZNXG::willAppear() {
  // Calls CompView directly and so skips TableBaseView's willAppear; the request is left to
  // didAppear.
  CompView::willAppear();
}

void TableZNXG::didAppear() {
  requestData(true);
}

void TableZNXG::setPageTitle(int typeIndex, int secondIndex) {
  QX_UI_Public_Proxy::SetCurTitle(VZXuangguTitle(typeIndex), VZXuangguSubtitle(typeIndex, secondIndex));
}

void TableZNXG::requestData(bool queued) {
  const int typeIndex = StoredIndex(kVZVarXuangguType);
  const int secondIndex = StoredIndex(kVZVarXuangguSecond);
  setPageTitle(typeIndex, secondIndex);
  const VZXuangguCodes codes = VZXuangguCodesOf(typeIndex, secondIndex);
  // The flag is raised here but not lowered, so a criterion whose answer has not come yet still
  // starts at row 0 on the next request. Example: at _startRow 40, a new second code sets the flag
  // and the request goes out with startrow 0; with the same codes and the flag down it stays 40.
  if (codes.type != _firstRoller || codes.second != _secondRoller) _bPageturn = true;
  _firstRoller = codes.type;
  _secondRoller = codes.second;
  if (_bPageturn) _startRow = 0;
  // By now the codes and _startRow are already updated, so they hold the new choice even when the
  // criterion is empty and nothing is sent.
  const QString criterion = VZXuangguCriterion(codes.type, codes.second);
  if (criterion.isEmpty()) {
    // Nothing goes out, so the page's spinner is not switched on either.
    Fun_Vz_Trace_ToFile("stock selection: no criterion for codes %d/%d, nothing sent", codes.type,
                        codes.second);
    VZ_ASSERT_FAIL();
    return;
  }
  const std::optional<QString> text = VZRequestText(getInstanceId(), kRequestIdSmartSelection)
                                          .line("startrow", _startRow)
                                          .line("rowcount", _rows)
                                          .line("xuangu", criterion)
                                          .text();
  if (text) sendRequest(queued, *text);
}

void TableZNXG::setTitle() {
  if (titleLabelMid) titleLabelMid->setText(VZNormalName(QStringLiteral("最新")));
  _titleRight2 = VZNormalName(QStringLiteral("涨幅"));
  // The first title belongs to _raises and the second to _change, the order in which setData fills
  // them: the statistic first, then the rise.
  _titleRight1 = VZXuangguStatisticTitle(_firstRoller, _secondRoller);
  if (titleLabelRight) titleLabelRight->setText(_titleRight1);
}

void TableZNXG::setData(CVZStuffBaseStruct* answer) {
  // An answer that is no table leaves the rows on show, since they are removed only after this
  // test.
  if (!answer || !answer->IsTableData()) return;
  removeTableContent();
  auto* table = static_cast<CVZStuffTableStruct*>(answer);
  _bReal = table->IsRealData() != 0;
  // New titles appear with the first full answer to the new criterion. Until then the old rows
  // keep their old titles, although requestData has already changed the codes.
  if (!_bReal && _bPageturn) {
    setTitle();
    _bChange = false;
  }
  fillColumn(table, kDataIdName, _stockName, &_stockNameColor);
  fillColumn(table, kDataIdCode, _stockCode, nullptr);
  fillColumn(table, kDataIdPrice, _last, &_stocklastColor);
  fillColumn(table, statisticId(), _raises, &_raisesColor);
  fillColumn(table, kDataIdRise, _change, &_changeColor);
  // Comes before _bPageturn is cleared, since reloadData needs the flag to know that the list must
  // return to the top.
  reloadData();
  if (_bReal) return;
  setPageTurnData(table->GetExIntText());
  if (pageturner) pageturner->stopRequestingState();
  _bupdate = false;
  _bPageturn = false;
  endPageTurnWait();
}

void TableZNXG::reloadData() {
  TableBaseView::reloadData();
  // Real-time updates and plain page turns keep the scroll position, and an empty list has no row
  // 0 to scroll to.
  if (_bReal || !_bPageturn || _stockName.isEmpty()) return;
  if (VZTableView* table = tableView())
    table->scrollToRowAtIndexPath({0, 0}, VZTableViewScrollPosition::Top, false);
}

VZTableViewCell* TableZNXG::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  TableBaseCellView* cell = dequeueCell(table);
  const int r = indexPath.row;
  // A row lacking a text or a colour still clears what the reused cell showed.
  fillCellTexts(cell, r);
  // _bChange picks the column shown: the rise from _change, otherwise the statistic from _raises.
  // A row beyond the column's end gets a null text.
  const QStringList& values = _bChange ? _change : _raises;
  setValueButton(cell, r >= 0 && r < values.size() ? values.at(r) : QString());
  return cell;
}

void TableZNXG::didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  openStockAtRow(indexPath.row);
}

void TableZNXG::initOkAndCancelBtnStyle() {
  const VZImage pressed = UIImagePlus::imageNamed(QString::fromLatin1(kPickerOkPressedImage));
  // The stretch caps are half the pressed OK image, cut to whole numbers, and serve all four
  // button images. Example: 61 by 30 gives 30 and 15. A missing image gives caps of 0.
  const int leftCap = pressed.isNull() ? 0 : static_cast<int>(pressed.size().width() / 2);
  const int topCap = pressed.isNull() ? 0 : static_cast<int>(pressed.size().height() / 2);
  StyleButton(_okBtn, kPickerOkImage, kPickerOkPressedImage, leftCap, topCap);
  StyleButton(_cancelBtn, kPickerCancelImage, kPickerCancelPressedImage, leftCap, topCap);
}

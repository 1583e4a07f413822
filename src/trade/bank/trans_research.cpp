/*
 * Shows a bank transfer history as three parallel columns of type, amount and state, each with its
 * own colour list. Appearing on screen or tapping the refresh button sends the history request,
 * and setData replaces the six lists with the answer and reloads the table. The table then reads
 * them back by row through the data source methods, with the type column deciding how many rows
 * there are.
 */
#include "trade/bank/trans_research.h"

#include <QLabel>

#include "app/public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "kit/bridges.h"
#include "kit/vz_color.h"
#include "platform/strings_table.h"
#include "platform/ui/button.h"
#include "platform/ui/screen.h"
#include "trade/kit/trade_confirm.h"
#include "trade/kit/trade_request.h"
#include "trade/transfer_form/bank_cells.h"
#include "ui/common_process.h"
#include "ui/elided_label.h"

namespace {

// The history from startRow on, with the device line.
VZRequestText HistoryRequest(int instanceId, int startRow) {
  return std::move(
      VZRequestText(instanceId, kRequestIdBankHistory).line("startrow", startRow).lines(VZTradeDeviceLine()));
}

// Applies the row's value only if the list reaches that far, so a colour or text column shorter
// than the type column is never read past its end. With two entries, row 1 is applied and row 2
// leaves the label as it is.
template <typename T>
void SetAt(QLabel* label, const QVector<T>& values, int row, void (*apply)(QLabel*, const T&)) {
  if (label && row < values.size()) apply(label, values[row]);
}

void SetText(QLabel* label, const QString& text) {
  label->setText(text);
}

}  // namespace

transResearch::transResearch(QWidget* parent) : CompView(parent) {}

transResearch::transResearch(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

// The table keeps plain callbacks into this object, so they are cut here, before the base
// destructors run and while the object is still whole.
transResearch::~transResearch() {
  if (_table) {
    _table->setDataSource(nullptr);
    _table->setDelegate(nullptr);
  }
}

void transResearch::awakeFromNib(const VZNib& nib) {
  m_propertyLabel = nib.Find<QLabel>(QStringLiteral("propertyLabel"));
  m_titleLabelLeft = nib.Find<QLabel>(QStringLiteral("titleLabelLeft"));
  m_titleLabelMid = nib.Find<QLabel>(QStringLiteral("titleLabelMid"));
  m_titleLabelRight = nib.Find<QLabel>(QStringLiteral("titleLabelRight"));
  _freshBtn = nib.Find<VZButton>(QStringLiteral("_freshBtn"));
  _table = nib.Find<VZTableView>(QStringLiteral("_table"));
}

void transResearch::onFinishInflate() {
  // A missing label or text that is not a number gives 0, and the reserve below lifts a negative
  // value to 0. The number only sizes the lists in advance; it does not limit the rows shown.
  _rows = m_propertyLabel ? m_propertyLabel->text().toInt() : 0;
  for (QStringList* list : {&_typeName, &_transMoney, &_zhuangTai}) list->reserve(std::max(_rows, 0));
  if (m_titleLabelLeft) m_titleLabelLeft->setText(VZNormalName("类型"));
  if (m_titleLabelMid) m_titleLabelMid->setText(VZNormalName("转账金额"));
  if (m_titleLabelRight) m_titleLabelRight->setText(VZNormalName("状态"));
  if (_freshBtn) {
    TradeConfirm::initBtnStyle(_freshBtn, QStringLiteral("refresh_btn_bg.png"),
                               QStringLiteral("refresh_btn_fg.png"));
    // The unique connection keeps one tap to one request even if this set-up runs again.
    connect(_freshBtn, &VZButton::clicked, this, &transResearch::onFreshData, Qt::UniqueConnection);
    if (VZMainScreen::isTall()) {
      QRectF frame = _freshBtn->frame();
      frame.moveTop(frame.top() + kTransResearchTallShift);
      _freshBtn->setFrame(frame);
    }
  }
  if (_table) {
    _table->setDataSource(this);
    _table->setDelegate(this);
  }
}

// The wait view goes up before the request leaves. The queue flag is passed on to the sender
// unchanged; both callers in this class use false.
void transResearch::requestData(bool queue) {
  setParentViewWaitViewActivity(true);
  VZSendTradeText(kTradeRequestBusiness, getPageId(), getInstanceId(), queue,
                  HistoryRequest(getInstanceId(), _startRow));
}

void transResearch::didAppear() {
  requestData(false);
}

void transResearch::onFreshData() {
  requestData(false);
}

void transResearch::willDisappear() {
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void transResearch::removeTableContent() {
  _typeName.clear();
  _transMoney.clear();
  _zhuangTai.clear();
  _typeNameColor.clear();
  _transMoneyColor.clear();
  _zhuangTaiColor.clear();
}

// Appends to the target instead of replacing it, so removeTableContent has to run first, as
// setData does. A column absent from the answer arrives as null and leaves its list empty.
void transResearch::setArrayData(CVZArrayPtr<CVZString16>* from, QStringList* to) {
  if (!from || !to) return;
  for (int i = 0; i < from->GetSize(); ++i)
    if (CVZString16* text = from->GetAt(i)) to->append(CopyVZStringToNsString(text));
}

void transResearch::setColorArrayData(CVZArray<unsigned long>* from, QVector<QColor>* to) {
  if (!from || !to) return;
  for (int i = 0; i < from->GetSize(); ++i) {
    // The packed colour is split into four channels given as fractions from 0 to 1, the form
    // fromRgbF expects, alpha included.
    const VZUIColor c = CVZColor(from->GetAt(i)).GetUIColor();
    to->append(QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a)));
  }
}

// The old lists are emptied before the answer is looked at, so a null answer or a text clears them
// as well. Texts go to the common trading handler and end there; only a table answer goes on to
// fill the columns and reload.
void transResearch::setData(CVZStuffBaseStruct* answer) {
  removeTableContent();
  if (!answer) return;
  if (answer->IsTextData()) {
    CCommonProcess::ProcessTipAndSwitchId(static_cast<CVZStuffTextStruct*>(answer), VZTextSource::Trading);
    return;
  }
  if (!answer->IsTableData()) return;
  auto* table = static_cast<CVZStuffTableStruct*>(answer);
  if (auto* texts = table->GetBodyText()) {
    setArrayData(texts->FindObj(kTradeFieldOperation), &_typeName);
    setArrayData(texts->FindObj(kTradeFieldMoneyMoved), &_transMoney);
    setArrayData(texts->FindObj(kTradeFieldState), &_zhuangTai);
    // Colours are optional and are read only alongside texts. Without them the colour lists stay
    // empty, and SetAt leaves the labels in the colour they already have.
    if (auto* colours = table->GetBodyTextClr()) {
      setColorArrayData(colours->FindObj(kTradeFieldOperation), &_typeNameColor);
      setColorArrayData(colours->FindObj(kTradeFieldMoneyMoved), &_transMoneyColor);
      setColorArrayData(colours->FindObj(kTradeFieldState), &_zhuangTaiColor);
    }
  }
  reloadData();
}

void transResearch::reloadData() {
  // Reloads the tables that are direct children of this view; one nested deeper would not be
  // found.
  for (QObject* child : children())
    if (auto* t = qobject_cast<VZTableView*>(child)) t->reloadData();
}

int transResearch::numberOfRowsInSection(VZTableView*, int) {
  return int(_typeName.size());
}

// Fills one cell from the lists at the row's index. The texts are copied into vectors on each call
// because SetAt takes a QVector, for texts and colours alike. Returns null when no cell can be
// had.
VZTableViewCell* transResearch::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  auto* cell =
      VZBankCell<transResearchCell>(table, kCellTransResearch, kTransResearchCellNib, __FILE__, __LINE__);
  if (!cell) return nullptr;
  const int i = indexPath.row;
  const QVector<QString> kinds(_typeName.begin(), _typeName.end());
  const QVector<QString> amounts(_transMoney.begin(), _transMoney.end());
  const QVector<QString> states(_zhuangTai.begin(), _zhuangTai.end());
  SetAt<QColor>(cell->typeName(), _typeNameColor, i, VZSetLabelColour);
  SetAt<QString>(cell->typeName(), kinds, i, SetText);
  SetAt<QColor>(cell->transMoney(), _transMoneyColor, i, VZSetLabelColour);
  SetAt<QString>(cell->transMoney(), amounts, i, SetText);
  SetAt<QString>(cell->zhuangtai(), states, i, SetText);
  SetAt<QColor>(cell->zhuangtai(), _zhuangTaiColor, i, VZSetLabelColour);
  return cell;
}

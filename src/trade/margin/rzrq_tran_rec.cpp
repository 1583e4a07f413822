/*
 * Fetches the credit account's bank transfer records and shows them as a three-column table.
 * onFinishInflate takes the column layout from a configured string once, and setData later uses
 * the same number to choose the data ids it reads, so titles and contents agree. An appearance or
 * a click on the refresh button sends the request. A table answer refills six parallel lists, a
 * text and a colour list per column, and the table callbacks draw from them by row index. Text
 * answers go to m_texts instead, so onFinishInflate or setTextEffects must have run before one
 * arrives.
 */
#include "trade/margin/rzrq_tran_rec.h"

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "config/string_table.h"
#include "kit/bridges.h"
#include "kit/vz_color.h"
#include "platform/strings_table.h"
#include "platform/ui/navigation_item.h"
#include "trade/kit/trade_back_button.h"
#include "trade/kit/trade_confirm.h"
#include "trade/kit/trade_request.h"
#include "trade/margin/rzrq_login_rows.h"
#include "trade/transfer_form/bank_cells.h"
#include "ui/elided_label.h"
#include "ui/frame_work.h"
#include "ui/qs_config_loader.h"

namespace {

// A column the answer lacks comes in as null and adds nothing, so its list stays empty while the
// other columns still fill.
void AppendTexts(const CVZArrayPtr<CVZString16>* from, QStringList& to) {
  if (!from) return;
  // A null cell stays an empty text, so the row keeps its place.
  for (int i = 0; i < from->GetSize(); ++i) {
    const QString text = CopyVZStringToNsString(from->GetAt(i));
    to.append(text.isNull() ? QStringLiteral("") : text);
  }
}

// Colours are stored in answer order, so index r here belongs to the same row as index r in the
// column's text list.
void AppendColours(const CVZArray<unsigned long>* from, QVector<QColor>& to) {
  if (!from) return;
  for (int i = 0; i < from->GetSize(); ++i) {
    const VZUIColor c = CVZColor(from->GetAt(i)).GetUIColor();
    to.append(QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a)));
  }
}

}  // namespace

RZRQTranRecLayout VZRZRQTranRecLayout(int display) {
  switch (display) {
    // The one layout whose left column takes its text and its colour from different ids; in the
    // others the two id arrays are equal.
    case 0:
      return {{"类型", "转账金额", "状态"},
              true,
              {kTradeFieldTransferKind, kTradeFieldMoneyMoved, kTradeFieldState},
              {kTradeFieldOperation, kTradeFieldMoneyMoved, kTradeFieldState}};
    case 1:
      return {{"时间", "金额", "银行"},
              false,
              {kTradeFieldOrderTime, kTradeFieldMoneyMoved, kTradeFieldBank},
              {kTradeFieldOrderTime, kTradeFieldMoneyMoved, kTradeFieldBank}};
    case 2:
      return {{"银行名称", "操作", "转帐金额"},
              false,
              {kTradeFieldBank, kTradeFieldOperation, kTradeFieldMoneyMoved},
              {kTradeFieldBank, kTradeFieldOperation, kTradeFieldMoneyMoved}};
    // An unknown number such as 7 gets usable titles too, but its left column reads the operation
    // field where layout 0 reads the transfer kind.
    default:
      return {{"类型", "转账金额", "状态"},
              true,
              {kTradeFieldOperation, kTradeFieldMoneyMoved, kTradeFieldState},
              {kTradeFieldOperation, kTradeFieldMoneyMoved, kTradeFieldState}};
  }
}

RZRQTranRec::RZRQTranRec(QWidget* parent) : CompView(parent) {}

RZRQTranRec::RZRQTranRec(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

// The table holds this object as data source and delegate. As a child widget it would be deleted
// only in the QWidget destructor, after this class's part is gone, so both links are cut first.
// The QPointer is null if the table went earlier.
RZRQTranRec::~RZRQTranRec() {
  if (_table) {
    _table->setDataSource(nullptr);
    _table->setDelegate(nullptr);
  }
}

void RZRQTranRec::awakeFromNib(const VZNib& nib) {
  _propertyLabel = nib.Find<QLabel>(QStringLiteral("_propertyLabel"));
  _titleLabelLeft = nib.Find<QLabel>(QStringLiteral("_titleLabelLeft"));
  _titleLabelMid = nib.Find<QLabel>(QStringLiteral("_titleLabelMid"));
  _titleLabelRight = nib.Find<QLabel>(QStringLiteral("_titleLabelRight"));
  _freshBtn = nib.Find<VZButton>(QStringLiteral("_freshBtn"));
  _table = nib.Find<VZTableView>(QStringLiteral("_table"));
}

void RZRQTranRec::onFinishInflate() {
  // A label text that is not a number gives 0. The number only presizes the text lists and doesn't
  // limit how many records are shown.
  _rows = _propertyLabel ? _propertyLabel->text().toInt() : 0;
  for (QStringList* list : {&_typeName, &_transMoney, &_zhuangTai}) list->reserve(std::max(_rows, 0));
  const CVZString16* layout = VZGetStringWithId(kRZRQTranRecLayoutString);
  const QString value = layout ? CopyVZStringToNsString(layout) : QString();
  // An absent, empty or non-numeric string ends as layout 0, and surrounding blanks are ignored: "
  // 2 " gives 2.
  m_queryDataDisplay = value.isEmpty() ? 0 : value.trimmed().toInt();
  const RZRQTranRecLayout l = VZRZRQTranRecLayout(m_queryDataDisplay);
  for (int i = 0; i < 3; ++i) {
    QLabel* label = titleLabel(i);
    if (!label) continue;
    const QString title = QString::fromUtf8(l.titles[i]);
    label->setText(l.localized ? VZNormalName(title) : title);
  }
  if (_freshBtn) {
    TradeConfirm::initBtnStyle(_freshBtn, QStringLiteral("refresh_btn_bg.png"),
                               QStringLiteral("refresh_btn_fg.png"));
    // The unique connection keeps a second run of this method from making one click send two
    // requests.
    connect(_freshBtn, &VZButton::clicked, this, &RZRQTranRec::onFreshData, Qt::UniqueConnection);
  }
  if (_table) {
    _table->setDataSource(this);
    _table->setDelegate(this);
  }
  if (!_pNaviBackBtn) _pNaviBackBtn = VZMakeTradeBackItem(this);
  // Effects set before inflation are kept; otherwise a handler with null effects is made, because
  // setData uses m_texts without checking it.
  if (!m_texts) setTextEffects(nullptr);
}

void RZRQTranRec::setTextEffects(std::shared_ptr<TradeTextEffects> effects) {
  m_texts = std::make_unique<TradeTextHandler>(VZRZRQLoginRows(), TradeTipStyle::Tip, std::move(effects));
}

void RZRQTranRec::didAppear() {
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(_pNaviBackBtn);
  const QSConfigLoader* config = QSConfigLoader::sharedInstance();
  const VZPageData& page = getPageData();
  // The page data may be null, in which case the title is looked up with an empty map.
  QX_UI_Public_Proxy::SetCurTitle(
      config->getPageTitle(config->rzrq(), page ? *page : QVariantMap(), getPageId()), QString());
  requestData(false);
}

void RZRQTranRec::willDisappear() {
  // Unregisters the same instance id that requestData sends with.
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void RZRQTranRec::requestData(bool queue) {
  setParentViewWaitViewActivity(true);
  VZSendTradeText(kTradeRequestBusiness, getPageId(), getInstanceId(), queue,
                  VZRequestText(int(getInstanceId()), kRequestIdCreditRecords));
}

void RZRQTranRec::onFreshData() {
  requestData(false);
}

void RZRQTranRec::removeTableContent() {
  for (QStringList* list : {&_typeName, &_transMoney, &_zhuangTai}) list->clear();
  for (QVector<QColor>* list : {&_typeNameColor, &_transMoneyColor, &_zhuangTaiColor}) list->clear();
}

// The old records are dropped before the answer is looked at, so a null or text answer empties the
// lists as well.
void RZRQTranRec::setData(CVZStuffBaseStruct* answer) {
  removeTableContent();
  if (!answer) return;
  if (answer->IsTextData()) {
    m_texts->ProcessTipAndSwitchId(static_cast<CVZStuffTextStruct*>(answer));
    return;
  }
  if (!answer->IsTableData()) return;
  auto* table = static_cast<CVZStuffTableStruct*>(answer);
  const RZRQTranRecLayout l = VZRZRQTranRecLayout(m_queryDataDisplay);
  QStringList* texts[3] = {&_typeName, &_transMoney, &_zhuangTai};
  QVector<QColor>* colours[3] = {&_typeNameColor, &_transMoneyColor, &_zhuangTaiColor};
  // Without a body all lists stay empty and the reload below shows no rows. Colours are read only
  // when there are texts, and each column is looked up by its own id, so one can be missing alone.
  if (auto* body = table->GetBodyText()) {
    for (int i = 0; i < 3; ++i) AppendTexts(body->FindObj(l.textIds[i]), *texts[i]);
    if (auto* clr = table->GetBodyTextClr())
      for (int i = 0; i < 3; ++i) AppendColours(clr->FindObj(l.colourIds[i]), *colours[i]);
  }
  reloadData();
}

void RZRQTranRec::reloadData() {
  // Reaches table views that are direct children of this widget; children() doesn't descend into
  // nested widgets.
  for (QObject* child : children())
    if (auto* t = qobject_cast<VZTableView*>(child)) t->reloadData();
}

// The left column alone sets the row count. With 5 types and 3 states there are 5 rows, and with 3
// types and 5 states the last two states are not shown.
int RZRQTranRec::numberOfRowsInSection(VZTableView*, int) {
  return int(_typeName.size());
}

VZTableViewCell* RZRQTranRec::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  auto* cell =
      VZBankCell<transResearchCell>(table, kCellTransResearch, kTransResearchCellNib, __FILE__, __LINE__);
  if (!cell) return nullptr;
  const int r = indexPath.row;
  // Index 0 to 2 means left, middle and right here, as in column() and colours(), so the three
  // must keep the same order.
  QLabel* labels[3] = {cell->typeName(), cell->transMoney(), cell->zhuangtai()};
  for (int i = 0; i < 3; ++i) {
    if (!labels[i]) continue;
    // The right column takes its text before its colour, the others after.
    if (i < 2 && r < colours(i).size()) VZSetLabelColour(labels[i], colours(i)[r]);
    // The columns come from separate answer fields and can differ in length, so each text and
    // colour index is checked against its own list.
    if (r < column(i).size()) labels[i]->setText(column(i)[r]);
    if (i == 2 && r < colours(i).size()) VZSetLabelColour(labels[i], colours(i)[r]);
  }
  return cell;
}

void VZRegisterRZRQTranRecNibClass() {
  VZRegisterNibClass<RZRQTranRec>(QStringLiteral("RZRQTranRec"));
}

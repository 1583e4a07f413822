#include "pages/quote/xiang_xi_bao_jia.h"

#include "app/app_frame.h"
#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/data_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_color.h"
#include "kit/vz_trace.h"
#include "pages/quote/quote_head.h"
#include "platform/ui/button.h"
#include "services/collect_user_behavior.h"
#include "ui/page_view.h"

namespace {

constexpr unsigned long kLow24Bits = 0xFFFFFF;

}  // namespace

// ---- XiangXiBaojiaView

void XiangXiBaojiaView::awakeFromNib(const VZNib& nib) {
  if (!m_closeDlg) m_closeDlg = nib.Find<VZButton>("_closeDlg");
  takeFields(&nib);
}

void XiangXiBaojiaView::takeFields(const VZNib* nib) {
  m_fields.clear();
  for (const auto& [dataId, name] : fieldTable()) {
    QLabel* label = nib ? nib->Find<QLabel>(name) : nullptr;
    if (!label) label = findChild<QLabel*>(QString::fromLatin1(name));
    m_fields.emplace_back(dataId, label);
  }
}

QLabel* XiangXiBaojiaView::field(const char* name) const {
  for (const auto& [dataId, label] : m_fields)
    if (label && label->objectName() == QLatin1String(name)) return label;
  return nullptr;
}

void XiangXiBaojiaView::willDisappear() {
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void XiangXiBaojiaView::requestData(bool queued) {
  if (m_fields.empty()) takeFields(nullptr);
  const int instanceId = getInstanceId();
  const QString code = QX_Setting_Vars_Proxy::GetStockCode();
  if (code.isNull()) {
    VZ_ASSERT_FAIL();
    return;
  }
  m_requestedCode = code;
  std::u16string units = VZQuoteRequestText(instanceId, detailRequestId(), code).toStdU16String();
  auto* text = reinterpret_cast<unsigned short*>(units.data());
  const int length = static_cast<int>(units.size());
  if (queued)
    QX_Middle_Public_Proxy::RequestWithWaitMode(0, 0, _pageId, instanceId, text, length, nullptr, 0);
  else
    QX_Middle_Public_Proxy::RequestWithImmediate(0, 0, _pageId, instanceId, text, length, nullptr, 0, 1);
}

void XiangXiBaojiaView::setData(CVZStuffBaseStruct* answer) {
  if (!answer || !answer->IsTableData()) return;
  auto* table = static_cast<CVZStuffTableStruct*>(answer);
  if (!table->GetBodyText()) return;
  // The dialog page is reused: a late answer for the code shown before must not fill the new one.
  const QString code = VZQuoteAnswerCode(table);
  if (!code.isNull() && !m_requestedCode.isNull() && code != m_requestedCode) return;
  if (m_fields.empty()) takeFields(nullptr);
  showTexts(table);
  if (table->GetBodyTextClr()) showColours(table);
}

void XiangXiBaojiaView::showTexts(CVZStuffTableStruct* table) {
  auto* texts = table->GetBodyText();
  for (const auto& [dataId, label] : m_fields) {
    CVZArrayPtr<CVZString16>* column = texts->FindObj(dataId);
    if (!label || !column || column->GetSize() == 0) continue;
    const CVZString16* cell = column->GetAt(0);
    if (!cell || !cell->Ptr()) continue;
    label->setText(VZQuoteText(cell));
  }
}

void XiangXiBaojiaView::showColours(CVZStuffTableStruct* table) {
  auto* colours = table->GetBodyTextClr();
  for (const auto& [dataId, label] : m_fields) {
    CVZArray<unsigned long>* column = colours->FindObj(dataId);
    if (!label || !column || column->GetSize() == 0) continue;
    const unsigned long packed = column->GetAt(0);
    // No colour: the label keeps the nib's or the last one given.
    if ((packed & kLow24Bits) == 0) continue;
    const CVZColor colour(packed);
    VZSetLabelColour(label, QColor(colour.GetRed(), colour.GetGreen(), colour.GetBlue()));
  }
}

void XiangXiBaojiaView::pressButton() {
  pressButtonFrom(sender());
}

void XiangXiBaojiaView::pressButtonFrom(QObject* sender) {
  if (!sender || sender != m_closeDlg.data()) return;
  CVZAppFrame* frame = VZGetAppFrame();
  CCollectUserBehavior* collector = frame ? frame->GetCollectUserBehavior() : nullptr;
  if (collector && collector->GetOnOff() == 1) {
    collector->ClearObject();
    collector->SetActionTime();
    collector->AddSubActionObj(m_closeDlg->tag());
    collector->AddSubActionObj(g_curPageid);
    collector->SetActionType(BehaviorType_Tap);
    collector->AddUserBehavior();
    collector->ReSetData();
  }
  QX_UI_Public_Proxy::CloseHqDlg();
}

// ---- GeGuXiangXiBaojia

GeGuXiangXiBaojia::GeGuXiangXiBaojia(QWidget* parent) : XiangXiBaojiaView(parent) {}

GeGuXiangXiBaojia::GeGuXiangXiBaojia(VZNibDecoding decoding, QWidget* parent)
    : XiangXiBaojiaView(decoding, parent) {}

std::vector<std::pair<int, const char*>> GeGuXiangXiBaojia::fieldTable() const {
  return {{kDataIdLimitUp, "_zhangTingValue"},
          {kDataIdVolumeRatio, "_liangBiValue"},
          {kDataIdTurnoverRate, "_huanShouValue"},
          {kDataIdAmplitude, "_zhenFuValue"},
          {kDataIdOrderRatio, "_weiBiValue"},
          {kDataIdVolume, "_zongShouValue"},
          {kDataIdAmount, "_jinEValue"},
          {kDataIdCirculatingShares, "_liuTongGuValue"},
          {kDataIdTotalShares, "_zongGuBenValue"},
          {kDataIdDynamicPE, "_shiYingLvValue"},
          {kDataIdLimitDown, "_dieTingValue"},
          {kDataIdAveragePrice, "_junJiaValue"},
          {kDataIdOpen, "_kaiPanValue"},
          {kDataIdHigh, "_zuiGaoValue"},
          {kDataIdLow, "_zuiDiValue"},
          {kDataIdOuterVolume, "_waiPanValue"},
          {kDataIdInnerVolume, "_neiPanValue"},
          {kDataIdFloatMarketValue, "_liuTongZhiValue"},
          {kDataIdTotalMarketValue, "_zongShiZhiValue"},
          {kDataIdPriceBookRatio, "_shiJingLvValue"}};
}

void GeGuXiangXiBaojia::didAppear() {
  clearData();
  requestData(true);
}

void GeGuXiangXiBaojia::clearData() {
  if (fields().empty()) takeFields(nullptr);
  for (const auto& [dataId, label] : fields())
    if (label) label->setText(QString::fromLatin1(kVZQuoteEmptyText));
}

// ---- GuZhiXiangXiBaojia

GuZhiXiangXiBaojia::GuZhiXiangXiBaojia(QWidget* parent) : XiangXiBaojiaView(parent) {}

GuZhiXiangXiBaojia::GuZhiXiangXiBaojia(VZNibDecoding decoding, QWidget* parent)
    : XiangXiBaojiaView(decoding, parent) {}

std::vector<std::pair<int, const char*>> GuZhiXiangXiBaojia::fieldTable() const {
  return {{kDataIdPrice, "_zuixinValue"},
          {kDataIdRisePercent, "_zhangdieValue"},
          {kDataIdPriceChange, "_zhangfuValue"},
          {kDataIdVolumeRatio, "_liangBiValue"},
          {kDataIdTurnoverRate, "_huanShouValue"},
          {kDataIdAmplitude, "_zhenFuValue"},
          {kDataIdPreClose, "_zuoshouValue"},
          {kDataIdAskVolume, "_weimai_sell_Value"},
          {kDataIdBidVolume, "_weimai_buy_Value"},
          {kDataIdIndexFloatValue, "_liuTongZhiValue"},
          {kDataIdIndexTotalValue, "_zongShiZhiValue"},
          {kDataIdOpen, "_kaiPanValue"},
          {kDataIdHigh, "_zuiGaoValue"},
          {kDataIdLow, "_zuiDiValue"},
          {kDataIdRisingCount, "_shangzhangValue"},
          {kDataIdFlatCount, "_pingPanValue"},
          {kDataIdFallingCount, "_xiadieValue"},
          {kDataIdIndexPE, "_shiyingdongValue"}};
}

void GuZhiXiangXiBaojia::didAppear() {
  requestData(true);
}

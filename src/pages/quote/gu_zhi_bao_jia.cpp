/*
 * Shows the quote figures of the page's current code in labels taken from a nib, with a button for
 * the user's own stock list and a way into the detail dialog. The outlets are found by name and
 * captioned while the view loads; appearing then starts following the list and requests data.
 * Answers arrive in setData, which turns away those for another code and passes the rest to
 * fillTexts and fillColours. Both walk the same figureLabels pairs, so a figure's text and colour
 * reach the same label.
 */
#include "pages/quote/gu_zhi_bao_jia.h"

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/data_ids.h"
#include "config/page_ids.h"
#include "platform/strings_table.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"

namespace {

constexpr const char* kDetailButtonImage = "JianBaoJiaBg.png";

}  // namespace

GuZhiBaoJia::GuZhiBaoJia(QWidget* parent) : QuoteHeadView(parent) {}

GuZhiBaoJia::GuZhiBaoJia(VZNibDecoding decoding, QWidget* parent) : QuoteHeadView(decoding, parent) {}

void GuZhiBaoJia::awakeFromNib(const VZNib& nib) {
  // An outlet that is already set is kept; the nib is searched only for the others.
  auto label = [&](QPointer<QLabel>& outlet, const char* name) {
    if (!outlet) outlet = nib.Find<QLabel>(name);
  };
  label(zjz, "zjz"), label(zyl, "zyl"), label(high, "high"), label(low, "low"), label(open, "open");
  label(zongs, "zongs"), label(huans, "huans"), label(liangb, "liangb"), label(up, "up"), label(flat, "flat");
  label(chengjiao, "chengjiao"), label(down, "down");
  label(stockNameLabel, "stockNameLabel"), label(stockCodeLabel, "stockCodeLabel");
  label(stockLastLabel, "stockLastLabel"), label(stockRaiseLabel, "stockRaiseLabel");
  label(stockchangeLabel, "stockchangeLabel"), label(highPriceLabel, "highPriceLabel");
  label(lowPriceLabel, "lowPriceLabel"), label(openPriceLabel, "openPriceLabel"),
      label(totalLabel, "totalLabel");
  label(huanShouLabel, "huanShouLabel"), label(liangBiLabel, "liangBiLabel"), label(MoneyLabel, "MoneyLabel");
  label(yingDongLabel, "yingDongLabel"), label(volumnLabel, "volumnLabel"), label(upNumLabel, "upNumLabel");
  label(flatNumLabel, "flatNumLabel"), label(downNumLabel, "downNumLabel");
  if (!RiseOrFallTip) RiseOrFallTip = nib.Find<VZImageView>("RiseOrFallTip");
  if (!btnAddStock) btnAddStock = nib.Find<VZButton>("btnAddStock");
  if (!btnBaojia) btnBaojia = nib.Find<VZButton>("btnBaojia");
}

void GuZhiBaoJia::onFinishInflate() {
  // The captions go into outlets found by awakeFromNib, so this has to run after it; an outlet
  // still null is passed over.
  setCaptions();
  if (btnBaojia) {
    const VZImage background = UIImagePlus::stretchableImageNamed(kDetailButtonImage);
    if (!background.isNull()) btnBaojia->setBackgroundImage(background, VZControlState::Normal);
  }
}

void GuZhiBaoJia::setCaptions() {
  const std::pair<QLabel*, const char*> captions[] = {{high, "最高"},  {low, "最低"},   {open, "开盘"},
                                                      {zongs, "总手"}, {huans, "换手"}, {liangb, "量比"},
                                                      {zjz, "总市值"}, {zyl, "市盈动"}, {chengjiao, "成交额"},
                                                      {up, "上涨"},    {flat, "平盘"},  {down, "下跌"}};
  for (const auto& [caption, key] : captions) {
    if (!caption) continue;
    // A key without a text leaves the caption as the nib has it.
    const QString text = VZNormalName(key);
    if (!text.isEmpty()) caption->setText(text);
  }
}

// Holds the value labels without the captions, and leaves out outlets that are null. A new figure
// needs an entry here as well as in figureLabels.
QList<QLabel*> GuZhiBaoJia::valueLabels() const {
  QList<QLabel*> labels;
  for (QLabel* label : {stockLastLabel.data(), stockRaiseLabel.data(), stockchangeLabel.data(),
                        stockNameLabel.data(), stockCodeLabel.data(), MoneyLabel.data(), yingDongLabel.data(),
                        volumnLabel.data(), highPriceLabel.data(), lowPriceLabel.data(),
                        openPriceLabel.data(), totalLabel.data(), liangBiLabel.data(), huanShouLabel.data(),
                        upNumLabel.data(), downNumLabel.data(), flatNumLabel.data()})
    if (label) labels << label;
  return labels;
}

// A code change empties the labels only; the tip keeps its picture until the next answer.
void GuZhiBaoJia::clearBeforeRequest() {
  clearAllLabelDate();
}

void GuZhiBaoJia::willAppear() {
  // The button is set at once from the list as it stands, and again on each notice from the list.
  // The callback looks the code up when it runs, so it follows a change of the page's code. It
  // captures this, which is why willDisappear stops the following.
  reFreshAddOrDelBtn(isSelfStockCode());
  followSelfList([this] { reFreshAddOrDelBtn(isSelfStockCode()); });
  requestData(true);
}

void GuZhiBaoJia::willDisappear() {
  stopFollowingSelfList();
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void GuZhiBaoJia::setData(CVZStuffBaseStruct* answer) {
  if (!answer || !answer->IsTableData()) return;
  auto* table = static_cast<CVZStuffTableStruct*>(answer);
  const QString code = VZQuoteAnswerCode(table);
  const QString pageCode = getStockCode();
  // An answer to an earlier request can arrive after the page has moved to another code, and its
  // figures must not land under the new one. The null tests are needed because two null strings
  // compare equal and would pass as a match.
  if (code.isNull() || pageCode.isNull() || code != pageCode) return;
  if (stockCodeLabel) stockCodeLabel->setText(code);
  // Colours are applied only along with texts; an answer without body text changes no more than
  // the code label.
  if (table->GetBodyText()) {
    fillTexts(table);
    VZQuoteShowRiseOrFallTip(RiseOrFallTip, table);
    if (table->GetBodyTextClr()) fillColours(table);
  }
  // Answers flagged as real data leave the button alone, since list membership does not depend on
  // the quote.
  if (!answer->IsRealData()) reFreshAddOrDelBtn(isSelfStockCode());
}

// Go by the data ID here and not by the outlet's name: MoneyLabel shows the total value,
// totalLabel the volume and volumnLabel the amount. The name and code labels are missing because
// they are filled separately.
std::vector<std::pair<int, QLabel*>> GuZhiBaoJia::figureLabels() const {
  return {{kDataIdPrice, stockLastLabel},        {kDataIdHigh, highPriceLabel},
          {kDataIdLow, lowPriceLabel},           {kDataIdOpen, openPriceLabel},
          {kDataIdPriceChange, stockRaiseLabel}, {kDataIdRisePercent, stockchangeLabel},
          {kDataIdVolumeRatio, liangBiLabel},    {kDataIdIndexTotalValue, MoneyLabel},
          {kDataIdTurnoverRate, huanShouLabel},  {kDataIdIndexPE, yingDongLabel},
          {kDataIdVolume, totalLabel},           {kDataIdRisingCount, upNumLabel},
          {kDataIdFlatCount, flatNumLabel},      {kDataIdFallingCount, downNumLabel},
          {kDataIdAmount, volumnLabel}};
}

void GuZhiBaoJia::fillTexts(CVZStuffTableStruct* table) {
  auto* texts = table->GetBodyText();
  setLabelData(texts->FindObj(kDataIdName), stockNameLabel);
  for (const auto& [dataId, label] : figureLabels()) setLabelData(texts->FindObj(dataId), label);
}

void GuZhiBaoJia::fillColours(CVZStuffTableStruct* table) {
  auto* colours = table->GetBodyTextClr();
  // The code label has no colour entry of its own and shares the one of the name.
  CVZArray<unsigned long>* nameColour = colours->FindObj(kDataIdName);
  setColorData(nameColour, stockNameLabel);
  setColorData(nameColour, stockCodeLabel);
  for (const auto& [dataId, label] : figureLabels()) setColorData(colours->FindObj(dataId), label);
}

bool GuZhiBaoJia::isSelfStockCode() const {
  return VZQuoteIsSelfStock(getStockCode());
}

void GuZhiBaoJia::reFreshAddOrDelBtn(bool inList) {
  VZQuoteShowAddOrDel(btnAddStock, inList);
}

void GuZhiBaoJia::onAddOrDelSelfStockButtonUp() {
  // This changes only the list; the button's look is refreshed by the callback set in willAppear.
  VZQuoteToggleSelfStock(getStockCode());
}

void GuZhiBaoJia::onDetailBaoJiaButtonUp() {
  showDialog();
}

void GuZhiBaoJia::showDialog() {
  const QString code = getStockCode();
  // Without a code there is nothing to show, so no dialog opens.
  if (code.isEmpty()) return;
  QX_UI_Public_Proxy::ShowHqDlg(kPageIndexDetailQuoteDialog, code);
}

bool GuZhiBaoJia::touchesBegan(const QPointF& point) {
  QuoteHeadView::touchesBegan(point);
  // Taken, so the end of the touch comes back here.
  return true;
}

// Only the point where the finger lifts decides: a touch that began elsewhere or moved on the way
// still opens the dialog if it ends in the top area. A point exactly at the tap width or height is
// already outside.
bool GuZhiBaoJia::touchesEnded(const QPointF& point) {
  QuoteHeadView::touchesEnded(point);
  // The far edges belong to the area's neighbours.
  const bool inTopArea = point.x() >= 0 && point.x() < kVZIndexHeadTapWidth && point.y() >= 0 &&
                         point.y() < kVZIndexHeadTapHeight;
  if (inTopArea) showDialog();
  return true;
}

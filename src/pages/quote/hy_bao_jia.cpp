#include "pages/quote/hy_bao_jia.h"

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/data_ids.h"
#include "comm/request_ids.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_trace.h"
#include "pages/quote/book_rules.h"
#include "ui/tab_frame.h"

namespace {

constexpr const char* kSegmentDefault = "default";

}  // namespace

hyBaoJia::hyBaoJia(QWidget* parent) : CompView(parent) {}

hyBaoJia::hyBaoJia(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

void hyBaoJia::awakeFromNib(const VZNib& nib) {
  if (!_hyNameLabel) _hyNameLabel = nib.Find<QLabel>("hyNameLabel");
  if (!_rateLabel) _rateLabel = nib.Find<QLabel>("rateLabel");
  if (!_hyNameLabel) _hyNameLabel = findChild<QLabel*>("hyNameLabel");
  if (!_rateLabel) _rateLabel = findChild<QLabel*>("rateLabel");
}

void hyBaoJia::willAppear() {
  CompView::willAppear();
  int down = -1;
  if (QX_Setting_Vars_Proxy::GetVariableValue(kVZNewsStockNameDown, down, kSegmentDefault))
    setUserInteractionEnabled(down != 1);
  requestData(true);
}

void hyBaoJia::setUserInteractionEnabled(bool on) {
  // Off, touches go to whatever lies under the strip, its arrow included.
  setAttribute(Qt::WA_TransparentForMouseEvents, !on);
  for (QWidget* child : findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents, !on);
}

bool hyBaoJia::isUserInteractionEnabled() const {
  return !testAttribute(Qt::WA_TransparentForMouseEvents);
}

void hyBaoJia::willDisappear() {
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void hyBaoJia::requestData(bool queued) {
  QString code = getStockCode();
  if (code.isNull()) code = QString::fromLatin1(kVZBookDefaultCode);
  if (VZQuoteHeadMustClear(_curCodeRequest, code)) clearAllLabelDate();
  _curCodeRequest = code;
  VZBookSendRequest(queued, getPageId(), getInstanceId(), kRequestIdSectorStrip, code);
}

void hyBaoJia::setData(CVZStuffBaseStruct* answer) {
  if (!answer || !answer->IsTableData()) return;
  auto* table = static_cast<CVZStuffTableStruct*>(answer);
  if (!table->GetBodyText()) return;
  // A late answer for the stock shown before must not arm the arrow with that stock's sector.
  const QString owner = VZQuoteAnswerCode(table);
  if (!owner.isNull() && owner != _curCodeRequest) {
    Fun_Vz_Trace_ToFile("sector strip: an answer for %s while showing %s, dropped",
                        owner.toUtf8().constData(), _curCodeRequest.toUtf8().constData());
    return;
  }
  auto* texts = table->GetBodyText();
  QString text;
  if (VZBookFirstText(texts->FindObj(kDataIdCode), text)) _strHyCode = text;
  if (_hyNameLabel && VZBookFirstText(texts->FindObj(kDataIdName), text))
    _hyNameLabel->setText(text.left(kVZSectorNameMaxChars));
  if (_rateLabel && VZBookFirstText(texts->FindObj(kDataIdRise), text))
    VZSetFittedLabelText(_rateLabel, text);
  auto* colours = table->GetBodyTextClr();
  if (!colours) return;
  QColor colour;
  if (VZBookFirstColour(colours->FindObj(kDataIdName), colour)) VZSetLabelColour(_hyNameLabel, colour);
  if (VZBookFirstColour(colours->FindObj(kDataIdRise), colour)) VZSetLabelColour(_rateLabel, colour);
}

void hyBaoJia::clearAllLabelDate() {
  VZBookEmptyLabel(_hyNameLabel);
  VZBookEmptyLabel(_rateLabel);
  _strHyCode = QString();
}

void hyBaoJia::onPressArrowButtonUp() {
  if (_strHyCode.isNull()) return;
  QX_UI_Public_Proxy::SetPublicValue(QString::fromLatin1(kVZSectorCodeKey), _strHyCode);
  VZGoToPageAboveCurPage(kPageSector, _strHyCode);
}

#include "trade/bank/dyh_data_grid.h"

#include <QRegularExpression>

#include <algorithm>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "kit/vz_containers.h"
#include "kit/vz_trace.h"
#include "platform/notification_center.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/view.h"
#include "platform/ui/view_animation.h"
#include "trade/kit/trade_decimal.h"
#include "trade/kit/trade_request.h"
#include "ui/frame_work.h"
#include "ui/qs_config_loader.h"

namespace {

constexpr const char* kFundCodeKey = "fundCode";
constexpr const char* kFundCompanyKey = "fundCompany";
constexpr int kSessionLostDelayMs = 1000;

QString Cell(const CVZString16* text) {
  if (!text || !text->Ptr()) return QString("");
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text->Ptr()), text->GetLength());
}

// The column's cells row by row; a null cell keeps its row as an empty text. Null without the column.
std::optional<QStringList> ColumnTexts(CVZStuffTableStruct* table, int dataId) {
  auto* body = table->GetBodyText();
  const CVZArrayPtr<CVZString16>* column = body ? body->FindObj(dataId) : nullptr;
  if (!column) return std::nullopt;
  QStringList texts;
  const int rows = std::min(std::max(0, table->GetRow()), column->GetSize());
  for (int r = 0; r < rows; ++r) texts.append(Cell(column->GetAt(r)));
  return texts;
}

// The number a text starts with ("[+-]digits[.digits]" after blanks), 0 without one; places beyond
// the decimal's four are dropped.
TradeDecimal LeadingDecimal(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^\\s*([+-]?[0-9]*(?:\\.[0-9]{1,4})?)"));
  const QString found = number.match(text).captured(1);
  return TradeDecimal::Parse(found).value_or(TradeDecimal());
}

}  // namespace

int VZDYHGridTypeOfPage(int pageId) {
  switch (pageId) {
    case 2905:
      return kDYHGridFunds;
    case 2906:
      return kDYHGridTransfers;
    case 2907:
      return kDYHGridInnerTransfers;
    case 2908:
      return kDYHGridFundFlow;
    default:
      return -1;
  }
}

QString VZDYHGridSum(const QStringList& texts) {
  TradeDecimal sum;
  for (const QString& text : texts) sum = sum + LeadingDecimal(text);
  return sum.Format(3);
}

DYHDataGridComponent::DYHDataGridComponent(QWidget* parent)
    : TradeFixedDataGrid(TradeFixedGridFill::SpreadColumns, parent) {}

DYHDataGridComponent::DYHDataGridComponent(VZNibDecoding decoding, QWidget* parent)
    : TradeFixedDataGrid(TradeFixedGridFill::SpreadColumns, decoding, parent) {}

DYHDataGridComponent::~DYHDataGridComponent() {
  observeTexts(false);
  observeFilters(false);
}

void DYHDataGridComponent::onFinishInflate() {
  TradeFixedDataGrid::onFinishInflate();
  _bHuiZong = _protocalId == kDYHGridFundsRequestId;
  if (m_tips) m_tips->setText(QString::fromUtf8(kDYHGridNoRowsText));
}

void DYHDataGridComponent::setPageType() {
  const int type = VZDYHGridTypeOfPage(getPageId());
  if (type >= 0) m_Grid_Type = type;
}

// ---- requests

QString DYHDataGridComponent::getRequestText() {
  if (_fundCode.isNull()) _fundCode = QString("");
  if (_fundCompany.isNull()) _fundCompany = QString("");
  const int id = getDataGridInstanceId();
  const int requestId = VZTradeGridLabelInt(_propertyProtocalId);
  std::optional<QString> text;
  switch (m_Grid_Type) {
    case kDYHGridFunds:
      // The label's text goes out as it is; one carrying a line end is refused by the template.
      text = VZFillTradeTemplate("[%d]\r\nid=%@\r\n",
                                 {id, _propertyProtocalId ? _propertyProtocalId->text() : QString("")});
      break;
    case kDYHGridTransfers:
    case kDYHGridInnerTransfers:
    case kDYHGridFundFlow:
      if (_bQueryHistory) {
        const int historyId = m_Grid_Type == kDYHGridFundFlow ? requestId + 1 : requestId;
        text = VZFillTradeTemplate(
            "[%d]\r\nid=%d\r\nreqctrl=5100\r\nctrlcount=3\r\nctrlid_0=%d\r\nctrlvalue_0=%d\r\nctrlid_1=%d\r\n"
            "ctrlvalue_1=%d\r\nctrlid_2=%d\r\nctrlvalue_2=%d\r\n",
            {id, historyId, kDYHCtrlStartRow, _startRow, kDYHCtrlRowCount, _rows, kDYHCtrlHistoryPaging, 1});
      } else {
        text = VZFillTradeTemplate(
            "[%d]\r\nid=%d\r\nctrlcount=5\r\nctrlid_0=3619\r\nctrlvalue_0=\r\nctrlid_1=3620\r\nctrlvalue_1="
            "\r\n"
            "ctrlid_2=36722\r\nctrlvalue_2=%d\r\nctrlid_3=36723\r\nctrlvalue_3=%d\r\nctrlid_4=36717\r\n"
            "ctrlvalue_4=%d\r\n",
            {id, requestId, _startRow, _rows, 0});
      }
      break;
    default:
      break;
  }
  return text.value_or(QString());
}

void DYHDataGridComponent::requestData(bool wait) {
  setParentViewWaitViewActivity(true);
  const QString text = getRequestText();
  if (text.isEmpty()) return;
  TradeRequest request;
  request.pageId = getPageId();
  request.instanceId = getDataGridInstanceId();
  request.text = text;
  request.queue = wait;
  VZSendTradeRequest(request);
}

void DYHDataGridComponent::requestDataWithPara(const QVariant& object) {
  if (object.typeId() != QMetaType::QString) return;
  sendOwnText(QStringLiteral("[%1]\r\n").arg(getDataGridInstanceId()) + object.toString());
}

void DYHDataGridComponent::requestDataWithFilter(const QVariant& object) {
  if (object.typeId() != QMetaType::QVariantMap) return;
  const QVariantMap filter = object.toMap();
  _fundCode = filter.value(QLatin1String(kFundCodeKey)).toString();
  _fundCompany = filter.value(QLatin1String(kFundCompanyKey)).toString();
  if (_fundCode.isNull()) _fundCode = QString("");
  if (_fundCompany.isNull()) _fundCompany = QString("");
  const std::optional<QString> text = VZFillTradeTemplate(
      "[%d]\r\nid=%d\r\nreqctrl=2027\r\nctrlcount=2\r\nctrlid_0=36676\r\nctrlvalue_0=%@\r\nctrlid_1=36685\r\n"
      "ctrlvalue_1=%@\r\n",
      {static_cast<int>(getDataGridInstanceId()), VZTradeGridLabelInt(_propertyProtocalId), _fundCode,
       _fundCompany});
  if (text) sendOwnText(*text);
}

void DYHDataGridComponent::freshData(QObject* sender) {
  if (!qobject_cast<VZBarButtonItem*>(sender)) {
    Fun_Vz_Trace_ToFile("DYHDataGrid: refresh from a sender that is no bar button item, ignored");
    return;
  }
  QX_UI_Public_Proxy::SetCurPageNeedRequest();
}

// ---- answers

std::vector<TradeTextRow> DYHDataGridComponent::textRows() {
  TradeTextRow lost;
  lost.textId = kTradeTextSessionLost;
  lost.action = TradeTextAction::LoginAfterTip;
  lost.pageId = kTradeLoginPageId;
  lost.delayMs = kSessionLostDelayMs;
  lost.clearsLogin = true;
  std::vector<TradeTextRow> rows{lost};
  for (int id : {kTradeTextRequestAgain, kTradeTextRequestAgainToo})
    rows.push_back({id, TradeTextAction::Refresh, false, kTradeLoginPageId, nullptr});
  TradeTextRow credit;
  credit.textId = kTradeTextQuiet;
  credit.silent = true;
  credit.step = [this](CVZStuffTextStruct&) { textEffects()->OpenPage(kTradeSettingsPageId); };
  rows.push_back(credit);
  return rows;
}

bool DYHDataGridComponent::pageWantsTotals() const {
  const QVariantMap entry =
      QSConfigLoader::sharedInstance()->mutiBank().value(QString::number(getPageId())).toMap();
  const QString value = entry.value(QLatin1String(kDYHGridTotalsKey)).toString();
  return !value.isEmpty() && value.toInt() != 0;
}

void DYHDataGridComponent::tableTaken(CVZStuffTableStruct* table, bool direct) {
  takeSortEcho(table);
  _arrayStockCode = ColumnTexts(table, kDYHGridCodeId).value_or(QStringList());
  if (!table->GetBodyText() || !_bHuiZong || !pageWantsTotals() || !m_dataSource) return;
  appendTotals(table);
  if (direct) layoutContentSubView(static_cast<int>(m_dataSource->data.size()));
}

void DYHDataGridComponent::appendTotals(CVZStuffTableStruct* table) {
  const int columns = static_cast<int>(std::min(m_dataSource->titles.size(), _arrayPreId.size()));
  QStringList row;
  QList<QColor> colours;
  for (int c = 0; c < columns; ++c) {
    const int id = _arrayPreId[c].toInt();
    QString text("");
    if (id == kDYHGridTotalsTitleId) {
      text = QString::fromUtf8(kDYHGridTotalsTitle);
    } else if (id == kDYHGridBalanceId || id == kDYHGridAvailableId) {
      const QStringList cells = ColumnTexts(table, id).value_or(QStringList());
      if (!cells.isEmpty()) text = VZDYHGridSum(cells);
    }
    row.append(text);
    colours.append(QColor(Qt::black));
  }
  m_dataSource->data.append(row);
  m_dataSource->dataColor.append(colours);
}

// ---- rows and arrows

void DYHDataGridComponent::didSelectRowAtIndexEnd(int row, QXDataGridScrollView*) {
  _bNeedScrollToTop = false;
  if (row < 0 || row >= _arrayStockCode.size()) return;
  QX_UI_Public_Proxy::SetPublicValue(QLatin1String(kDYHGridFundCodePublic), _arrayStockCode[row]);
}

void DYHDataGridComponent::scrollViewDidEndDecelerating(VZScrollView* view) {
  TradeFixedDataGrid::scrollViewDidEndDecelerating(view);
  if (view == vRight_) setArrows();
}

void DYHDataGridComponent::setArrows() {
  if (!vRight_) return;
  const VZTradeGridArrows arrows =
      VZTradeFixedGridArrowsAt(_rightPoint.x(), vRight_->frame().width(), vRight_->contentSize().width());
  if (_btnRightArrow) VZSetAlpha(_btnRightArrow, arrows.right);
  if (_btnLeftArrow) VZSetAlpha(_btnLeftArrow, arrows.left);
}

// ---- lifecycle

void DYHDataGridComponent::observeTexts(bool on) {
  VZNotificationCenter& centre = VZNotificationCenter::Default();
  if (m_textObserver) centre.RemoveObserver(m_textObserver);
  m_textObserver = 0;
  if (!on) return;
  m_textObserver = centre.AddObserver(QLatin1String(kDYHGridRequestNotification), this,
                                      [this](const QString&, const QVariantMap& info) {
                                        requestDataWithPara(info.value(kVZNotificationObjectKey));
                                      });
}

void DYHDataGridComponent::observeFilters(bool on) {
  VZNotificationCenter& centre = VZNotificationCenter::Default();
  if (m_filterObserver) centre.RemoveObserver(m_filterObserver);
  m_filterObserver = 0;
  if (!on) return;
  m_filterObserver = centre.AddObserver(QLatin1String(kDYHGridFilterNotification), this,
                                        [this](const QString&, const QVariantMap& info) {
                                          requestDataWithFilter(info.value(kVZNotificationObjectKey));
                                        });
}

void DYHDataGridComponent::willAppear() {
  CompView::willAppear();
  _fundCode = QString("");
  _fundCompany = QString("");
  _bQueryHistory = false;
  setPageType();
  observeTexts(true);
  _startRow = 0;
}

void DYHDataGridComponent::didAppear() {
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(_pNaviBackBtn);
  const QSConfigLoader* config = QSConfigLoader::sharedInstance();
  const VZPageData& page = getPageData();
  const QString title = config->getPageTitle(config->openFund(), page ? *page : QVariantMap(), getPageId());
  QX_UI_Public_Proxy::SetCurTitle(title, QString());
  observeFilters(true);
  requestData(true);
}

void DYHDataGridComponent::willDisappear() {
  removeTableContent();
  fillData();
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(nullptr);
  observeTexts(false);
}

void DYHDataGridComponent::didDisappear() {
  TradeFixedDataGrid::didDisappear();
  observeFilters(false);
}

/*
 * Asks the analysis service about one account and shows its XML reply as a sentence and a gauge.
 * Appearing on screen starts the request, built from the page data; without a user or fund account
 * nothing is sent. The answer goes through setData, which parses the whole document first and
 * touches the label and the gauge only when parsing succeeds. The rate taken from YLL is kept in
 * the object, because the gauge falls back on it when the page was opened without a return of its
 * own.
 */
#include "pages/selfstock/holdings/profit_table.h"

#include <QPainterPath>
#include <QRegion>
#include <QXmlStreamReader>

#include "app/public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/request_ids.h"
#include "comm/request_text.h"
#include "config/page_ids.h"
#include "kit/vz_trace.h"
#include "pages/selfstock/holdings/holdings_exchange.h"
#include "pages/selfstock/holdings/holdings_money.h"
#include "pages/selfstock/holdings/holdings_records.h"
#include "platform/strings_table.h"
#include "platform/ui/scroll_view.h"
#include "ui/look.h"

namespace {

constexpr double kCornerRadius = 10;
constexpr int kGaugeTop = 30;
constexpr int kGaugeBottom = -30;
constexpr int kGaugeBands = 8;
constexpr VZDecimal kUpFrom = VZDecimal::FromInt(50);  // percent
inline constexpr const char* kAnalysisHost = "ylfx_mobile";

// The mask is cut from the size the view has at this moment, so the call belongs after the layout
// is known; a view without an area is left unmasked.
void RoundCorners(QWidget* view) {
  if (!view || view->width() <= 0 || view->height() <= 0) return;
  QPainterPath path;
  path.addRoundedRect(QRectF(view->rect()), kCornerRadius, kCornerRadius);
  view->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

// Absent page data and an absent key look the same to the caller: an empty text.
QString PageText(const VZPageData& data, const char* key) {
  return data ? data->value(QString::fromLatin1(key)).toString() : QString();
}

}  // namespace

// Walks the tokens and remembers the element opened last; text counts only while that element is
// YLL or TJSTR. A later element of the same name replaces the earlier value.
std::optional<VZProfitAnalysis> VZReadProfitAnalysis(const QByteArray& xml) {
  VZProfitAnalysis analysis;
  QXmlStreamReader reader(xml);
  reader.setNamespaceProcessing(true);
  QString current;
  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    // The raised error ends the loop, since atEnd() is true after an error, and makes the whole
    // result nothing.
    if (token == QXmlStreamReader::DTD && !reader.entityDeclarations().isEmpty()) {
      reader.raiseError(QStringLiteral("entity declarations"));
    } else if (token == QXmlStreamReader::StartElement) {
      current = reader.name().toString();
    } else if (token == QXmlStreamReader::EndElement) {
      current.clear();
    } else if (token == QXmlStreamReader::Characters && current == QLatin1String("YLL")) {
      analysis.yll = reader.text().toString().trimmed();
    } else if (token == QXmlStreamReader::Characters && current == QLatin1String("TJSTR")) {
      QStringList values;
      // "1, 2,,3" gives the three values 1, 2 and 3. A text of blanks and commas alone still sets
      // the field, to an empty list.
      for (const QString& v : reader.text().toString().split(','))
        if (!v.trimmed().isEmpty()) values.append(v.trimmed());
      analysis.tjstr = values;
    }
  }
  // Values read before the damage are dropped too, so a caller never sees half a document.
  if (reader.hasError()) return std::nullopt;
  return analysis;
}

// The bound belongs to the upper sentence: 50 gives "chicangrateUp", 49.99 "chicangrateDown".
const char* VZProfitSentenceKey(const QString& yll) {
  return VZHoldingsNumber(yll) >= kUpFrom ? "chicangrateUp" : "chicangrateDown";
}

std::optional<QString> VZProfitRequestText(int instanceId, const QString& usrid, const QString& zjzh,
                                           const QString& hblx, const QString& wtid) {
  if (usrid.isEmpty() || zjzh.isEmpty()) return std::nullopt;
  // For user u1 and account 88 with the rest missing, the list "' ',u1,'88','0',0" becomes
  // "'%20',u1,'88','0',0": quotes and commas pass, the blank is escaped.
  const QString params = VZHoldingsEscape(VZHoldingsParamList(usrid, zjzh, hblx, wtid));
  return VZRequestText(instanceId, kRequestIdHoldingsRelay)
      .line("host", QString::fromLatin1(kAnalysisHost))
      .line("url", QStringLiteral("?param=") + params)
      .text();
}

profitTable::profitTable(QWidget* parent) : CompView(parent) {}

profitTable::profitTable(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

void profitTable::awakeFromNib(const VZNib& nib) {
  _bgView = nib.Find<QWidget>(QStringLiteral("_bgView"));
  _bgView1 = nib.Find<levelView>(QStringLiteral("_bgView1"));
  _profitLabel = nib.Find<QLabel>(QStringLiteral("_profitLabel"));
}

void profitTable::onFinishInflate() {
  RoundCorners(_bgView);
  RoundCorners(_bgView1);
  if (auto* scroll = qobject_cast<VZScrollView*>(parentWidget())) {
    scroll->setBackgroundColor(kVZPageGround);
    scroll->setContentSize(frame().size());
    scroll->setScrollEnabled(true);
  }
  // Until an answer arrives the gauge shows eight bands of zero on a scale from -30 to 30.
  if (_bgView1) {
    _bgView1->setNMax(kGaugeTop);
    _bgView1->setNMin(kGaugeBottom);
    _bgView1->setArray(QStringList(kGaugeBands, QStringLiteral("0")));
  }
}

void profitTable::requestData(bool wait) {
  const std::optional<QString> request =
      VZProfitRequestText(getInstanceId(), PageText(_pageData, "usrid"), PageText(_pageData, "zjzh"),
                          PageText(_pageData, "hblx"), PageText(_pageData, "wtid"));
  if (!request) {
    Fun_Vz_Trace_ToFile("profitTable: no account in the page data, no analysis asked");
    return;
  }
  // The proxy takes a pointer to modifiable UTF-16 units, hence the local copy. The pointer is
  // good only while this string lives, that is until the method returns.
  QString text = *request;
  auto* data = reinterpret_cast<unsigned short*>(text.data());
  const int length = static_cast<int>(text.size());
  if (wait) {
    QX_Middle_Public_Proxy::RequestWithWaitMode(0, 0, kPageHoldingsAccount, getInstanceId(), data, length,
                                                nullptr, 0);
  } else {
    QX_Middle_Public_Proxy::RequestWithImmediate(0, 0, kPageHoldingsAccount, getInstanceId(), data, length,
                                                 nullptr, 0, 1);
  }
}

// An answer that is refused at any of the tests leaves the former sentence, rate and gauge as they
// were.
void profitTable::setData(CVZStuffBaseStruct* answer) {
  if (!answer || !answer->IsXmlData()) return;
  const std::optional<QByteArray> bytes = VZHoldingsAnswerBytes(answer);
  if (!bytes) return;
  const std::optional<VZProfitAnalysis> analysis = VZReadProfitAnalysis(*bytes);
  if (!analysis) {
    Fun_Vz_Trace_ToFile("profitTable: analysis document refused");
    return;
  }
  if (analysis->yll) {
    // The decimal is held in whole units, so dividing by kUnit gives the plain number. This runs
    // before the gauge part, which may read _rate.
    _rate = static_cast<float>(VZHoldingsNumber(*analysis->yll).Units()) / float(VZDecimal::kUnit);
    const QString format = VZNormalName(VZProfitSentenceKey(*analysis->yll));
    if (_profitLabel) _profitLabel->setText(QString(format).replace(QStringLiteral("%@"), *analysis->yll));
  }
  if (analysis->tjstr && _bgView1) {
    // The bands are ranges of returns: the account's own return marks its band (the share it beat only
    // where the page was opened without one).
    const QString shown = PageText(_pageData, kVZProfitReturnKey);
    _bgView1->setRate(shown.isEmpty()
                          ? _rate
                          : static_cast<float>(VZHoldingsNumber(shown).Units()) / float(VZDecimal::kUnit));
    _bgView1->setArray(*analysis->tjstr);
  }
}

void profitTable::didAppear() {
  requestData(false);
}

// Requests carry this instance id, and it is given up on leaving; didAppear sends a new request on
// return.
void profitTable::willDisappear() {
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

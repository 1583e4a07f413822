/*
 * Shows one sector as a header strip above the list of its stocks. Both components ask
 * VZSectorCodeOf for the sector each time they request, and the header writes the code from its
 * answer back to the public value, so later requests of either one use it. The header talks to the
 * middle layer directly and keeps the answered code for the tap that opens the index page. The
 * list leaves paging and drawing to TableBaseView and adds the sector code, its own spinner and
 * the jump to the top when the sector changes.
 */
#include "pages/market/sector_page.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/data_ids.h"
#include "comm/request_ids.h"
#include "comm/request_text.h"
#include "config/page_ids.h"
#include "kit/vz_color.h"
#include "kit/vz_containers.h"
#include "kit/vz_string.h"
#include "pages/market/table_hypm.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/image_view.h"
#include "ui/look.h"

namespace {

// Returns false, leaving text untouched, when the column is missing, has no rows or has a null
// first cell. A cell without characters still succeeds with an empty text, so callers that need a
// value must test for that too.
bool FirstText(CVZStuffTableStruct* table, int dataId, QString& text) {
  auto* texts = table->GetBodyText();
  const CVZArrayPtr<CVZString16>* column = texts ? texts->FindObj(dataId) : nullptr;
  if (!column || column->GetSize() < 1 || !column->GetAt(0)) return false;
  const CVZString16* cell = column->GetAt(0);
  text = cell->Ptr() ? QString::fromUtf16(reinterpret_cast<const char16_t*>(cell->Ptr()), cell->GetLength())
                     : QString("");
  return true;
}

// On failure the caller's colour keeps its old value, so it may be used only after a true result.
bool FirstColour(CVZStuffTableStruct* table, int dataId, QColor& colour) {
  auto* colours = table->GetBodyTextClr();
  const CVZArray<unsigned long>* column = colours ? colours->FindObj(dataId) : nullptr;
  if (!column || column->GetSize() < 1) return false;
  const CVZColor c(column->GetAt(0));
  colour = QColor(c.GetRed(), c.GetGreen(), c.GetBlue());
  return true;
}

void SectorPageSendText(CompView* component, bool queued, const QString& text) {
  // The send calls take a writable pointer, so the text is copied into a local string that lives
  // until the call returns. The length counts UTF-16 units, not bytes.
  QString units = text;
  auto* data = reinterpret_cast<unsigned short*>(units.data());
  const int length = static_cast<int>(units.size());
  const int instance = component->getInstanceId();
  if (queued) {
    QX_Middle_Public_Proxy::RequestWithWaitMode(0, 0, component->getPageId(), instance, data, length, nullptr,
                                                0);
  } else {
    QX_Middle_Public_Proxy::RequestWithImmediate(0, 0, component->getPageId(), instance, data, length,
                                                 nullptr, 0, 1);
  }
}

}  // namespace

QString VZSectorCodeOf(const CompView* component) {
  const QVariant value = QX_UI_Public_Proxy::GetPublicValue(QString::fromLatin1(kVZSectorCodeValue));
  // An empty public value counts as unset and lets the page parameter decide.
  if (value.isValid() && !value.toString().isEmpty()) return value.toString();
  const QString code = component->getStockCode();
  // An empty code is turned into a null string, which lets callers test isNull() alone.
  return code.isEmpty() ? QString() : code;
}

// ---- Tablebkt

Tablebkt::Tablebkt(QWidget* parent) : CompView(parent) {}

Tablebkt::Tablebkt(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

void Tablebkt::awakeFromNib(const VZNib& nib) {
  if (!m_stockName) m_stockName = nib.Find<QLabel>("stockName");
  if (!m_stockRate) m_stockRate = nib.Find<QLabel>("stockRate");
  if (!m_backgroundView) m_backgroundView = nib.Find<VZImageView>("backgroundView");
  // Touches on the labels belong to the strip.
  for (QLabel* label : {m_stockName.data(), m_stockRate.data()})
    if (label) label->setAttribute(Qt::WA_TransparentForMouseEvents);
  if (m_backgroundView) m_backgroundView->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Puts the strip back to its unloaded state before asking again. The placeholder name keeps
// touchesBegan from highlighting and the empty code keeps touchesEnded from opening a page until
// the answer is in. The highlight of the last tap is also taken back here, as touchesEnded leaves
// it on.
void Tablebkt::willAppear() {
  CompView::willAppear();
  for (QLabel* label : {m_stockName.data(), m_stockRate.data()})
    if (label) label->setText(QString::fromLatin1(kVZSectorPlaceholder));
  if (m_backgroundView) VZSetHidden(m_backgroundView, false);
  m_bHighlighted = false;
  update();
  _stockCode = QString();
  requestData(true);
}

void Tablebkt::willDisappear() {
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void Tablebkt::requestData(bool queued) {
  const QString code = VZSectorCodeOf(this);
  if (code.isNull()) return;
  const std::optional<QString> text =
      VZRequestText(getInstanceId(), kRequestIdSectorHead).line("stockcode", code).text();
  if (text) SectorPageSendText(this, queued, *text);
}

QColor VZReadableOnSlate(const QColor& colour) {
  // Colours the server gives for the white lists: black reads as white on the slate, a dark red or green
  // as a light one of its hue, so a rise stays red and a fall green.
  constexpr int kDarkestOnSlate = 110;
  constexpr int kLightOnSlate = 165;
  // Pure red (255, 0, 0) has lightness 127 and passes unchanged. Dark red (139, 0, 0) has about
  // 69, so it keeps its hue and saturation and is raised to 165, roughly (255, 75, 75).
  if (colour.lightness() >= kDarkestOnSlate) return colour;
  // Near-greys are settled before the hue is used, since a grey has no hue to keep.
  if (colour.hslSaturation() < 40) return QColor(Qt::white);
  return QColor::fromHsl(colour.hslHue(), colour.hslSaturation(), kLightOnSlate);
}

void Tablebkt::setData(CVZStuffBaseStruct* answer) {
  if (!answer || !answer->IsTableData()) return;
  auto* table = static_cast<CVZStuffTableStruct*>(answer);
  QString text;
  if (m_stockName && FirstText(table, kDataIdName, text)) m_stockName->setText(text);
  // An answer without a code leaves both the member and the public value as they were.
  if (FirstText(table, kDataIdCode, text) && !text.isEmpty()) {
    _stockCode = text;
    QX_UI_Public_Proxy::SetPublicValue(QString::fromLatin1(kVZSectorCodeValue), text);
  }
  if (m_stockRate && FirstText(table, kDataIdRise, text)) m_stockRate->setText(text);
  QColor colour;
  if (FirstColour(table, kDataIdName, colour)) VZSetLabelColour(m_stockName, VZReadableOnSlate(colour));
  if (FirstColour(table, kDataIdRise, colour)) VZSetLabelColour(m_stockRate, VZReadableOnSlate(colour));
}

void Tablebkt::touchesBegan() {
  if (!m_stockName || m_stockName->text() == QLatin1String(kVZSectorPlaceholder)) return;
  // The picture is a child and would cover the highlight that paintEvent fills on the strip
  // itself.
  if (m_backgroundView) VZSetHidden(m_backgroundView, true);
  m_bHighlighted = true;
  update();
}

void Tablebkt::touchesEnded() {
  if (_stockCode.isEmpty()) return;
  QX_UI_Public_Proxy::GogoPageWithId(kPageIndexTrend, _stockCode);
}

void Tablebkt::mousePressEvent(QMouseEvent* event) {
  touchesBegan();
  // Accepted so that the press does not travel on to the parent widget.
  event->accept();
}

void Tablebkt::mouseReleaseEvent(QMouseEvent* event) {
  touchesEnded();
  event->accept();
}

void Tablebkt::paintEvent(QPaintEvent* event) {
  // Filled before the base class paints, so anything it draws lies on top of the highlight.
  if (m_bHighlighted) {
    QPainter painter(this);
    painter.fillRect(rect(), kVZSectorHeadHighlight);
  }
  CompView::paintEvent(event);
}

// ---- Tablebk

Tablebk::~Tablebk() {
  setWaitViewActivity(false);
}

void Tablebk::onFinishInflate() {
  TableBaseView::onFinishInflate();
  // baseRequestText reads this id, so the base class's paging asks for sector stocks without
  // further change.
  _kProtocol = kRequestIdSectorStocks;
}

void Tablebk::willAppear() {
  // Clearing has to come before the reload, because the table takes its row count from the emptied
  // name list. The base call comes last and sends the request.
  removeTableContent();
  // The previous sector's stocks go at once.
  if (VZTableView* table = tableView()) table->reloadData();
  TableBaseView::willAppear();
}

void Tablebk::requestData(bool queued) {
  const QString code = VZSectorCodeOf(this);
  // Without a sector nothing goes out, and nothing spins for an answer that cannot come.
  if (code.isNull()) return;
  setWaitViewActivity(true);
  // The last argument turns off the parent view's spinner, as this list shows its own.
  sendRequest(queued, baseRequestText().line("stockcode", code).text().value_or(QString()), false);
}

void Tablebk::setData(CVZStuffBaseStruct* answer) {
  // Stopped before the answer is looked at, so an unusable answer ends the spinning too.
  setWaitViewActivity(false);
  TableBaseView::setData(answer);
  const QString code = getStockCode();
  // Checked after the base call, which sets _bReal from this answer. Live updates never move the
  // list; a full answer moves it to the top only when the code differs from the last one.
  if ((_curCode.isNull() || _curCode != code) && !_bReal) {
    if (VZTableView* table = tableView()) table->setContentOffset(QPointF(0, 0));
  }
  // Null is kept for "no answer yet". QString treats null and empty as equal, so a page without a
  // code jumps to the top for its first full answer and not again.
  _curCode = code.isNull() ? QString("") : code;
}

bool Tablebk::isSpinning() const {
  return _waitActivityView && _waitActivityView->isAnimating();
}

// Repeated calls with the same value are harmless: showing twice keeps the one spinner, and hiding
// without a spinner returns at once.
void Tablebk::setWaitViewActivity(bool show) {
  if (!show) {
    if (!_waitActivityView) return;
    _waitActivityView->stopAnimating();
    delete _waitActivityView;
    // The pointer is the only sign that a spinner exists, for isSpinning as well as for the next
    // call here.
    _waitActivityView = nullptr;
    return;
  }
  if (!_waitActivityView) {
    _waitActivityView = new VZActivityIndicator(this);
    QSizeF size = frame().size();
    const int orientation = QX_UI_Public_Proxy::GetPagesOrientation();
    if (VZIsLandscapeOrientation(orientation)) size.transpose();
    const double side = VZActivityIndicator::kSize;
    _waitActivityView->setFrame(QRectF((size.width() - side) / 2, (size.height() - side) / 2, side, side));
    _waitActivityView->show();
  }
  if (!_waitActivityView->isAnimating()) _waitActivityView->startAnimating();
}

void Tablebk::didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  openStockAtRow(indexPath.row);
}

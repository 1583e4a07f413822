/*
 * Carries a quote head from request to display: the code asked for is remembered, an answer is
 * checked against it, and its columns are written into labels and images. The free functions do
 * the text, number, image and fitting work, and QuoteHeadView's methods build on several of them.
 * State that outlives a call sits in the view's remembered code and in dynamic properties on the
 * labels and image views themselves. The remembered code has to be set, normally by requestData,
 * before tableOfOwnCode can accept an answer.
 */
#include "pages/quote/quote_head.h"

#include <QFontMetricsF>
#include <QPalette>
#include <QRegularExpression>

#include <cmath>

#include "app/public_proxy.h"
#include "app/sql_public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_resolver.h"
#include "comm/answer_structs.h"
#include "comm/data_ids.h"
#include "comm/request_text.h"
#include "kit/vz_color.h"
#include "kit/vz_string.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "ui/elided_label.h"
#include "ui/ui_view_plus.h"

namespace {

constexpr const char* kImageName = "vzImageName";

}  // namespace

// The test is a substring one: after "SH600000" a request for "600000" keeps the values, while one
// for "000001" clears them. An empty new code is held by any non-null last code, so it clears
// nothing.
bool VZQuoteHeadMustClear(const QString& lastCode, const QString& newCode) {
  return lastCode.isNull() || !lastCode.contains(newCode);
}

QString VZQuoteRequestText(int instanceId, int requestId, const QString& code) {
  return VZRequestText(instanceId, requestId).line("stockcode", code).text().value_or(QString());
}

QString VZQuoteText(const CVZString16* text) {
  if (!text || !text->Ptr()) return QString();
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text->Ptr()), text->GetLength());
}

double VZQuoteLeadingNumber(const QString& text) {
  // The match stops at the first character that is not part of a number: "-1.25%" gives -1.25,
  // while "--" has no digit and gives 0. The captured text may hold leading blanks, hence the
  // trim.
  static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)"));
  const QRegularExpressionMatch m = number.match(text);
  return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

bool VZQuoteIsSelfStock(const QString& code) {
  if (code.isNull()) return false;
  CVZString8 code8;
  code8 = code.toUtf8().constData();
  return QX_Sql_Public_Proxy::IsSelfStock(code8) != 0;
}

void VZQuoteToggleSelfStock(const QString& code) {
  if (code.isNull()) return;
  if (VZQuoteIsSelfStock(code))
    QX_Middle_Public_Proxy::DelSelfStock(code);
  else
    QX_Middle_Public_Proxy::AddSelfStock(code);
  QX_UI_Public_Proxy::RefreshCurPage();
}

void VZQuoteShowAddOrDel(VZButton* button, bool inList) {
  if (!button) return;
  button->setImageName(inList ? "DelSelfStockNormal.png" : "AddSelfStockNormal.png");
  button->setHighlightedImageName(inList ? "DelSelfStockSelect.png" : "AddSelfStockSelect.png");
}

void VZQuoteShowRiseOrFallTip(QWidget* tip, CVZStuffTableStruct* table) {
  auto* view = qobject_cast<VZImageView*>(tip);
  if (!view || !table || !table->GetBodyText()) return;
  CVZArrayPtr<CVZString16>* column = table->GetBodyText()->FindObj(kDataIdRisePercent);
  if (!column || column->GetSize() == 0) return;
  const double rise = VZQuoteLeadingNumber(VZQuoteText(column->GetAt(0)));
  if (rise > 0) {
    VZSetNamedImage(view, kVZRiseTipImage);
  } else if (rise < 0) {
    VZSetNamedImage(view, kVZFallTipImage);
  } else {
    VZSetNamedImage(view, QString());
    view->setBackgroundColor(Qt::transparent);
  }
}

QString VZQuoteAnswerCode(const CVZStuffTableStruct* table) {
  if (!table || !table->GetExStringText()) return QString();
  const CVZString16* code = table->GetExStringText()->FindObj(kVZQuoteExCode);
  if (!code) return QString();
  const QString text = VZQuoteText(code);
  // An empty item still names a code (none), unlike a missing one.
  return text.isNull() ? QString("") : text;
}

namespace {

constexpr const char* kLabelFitPx = "vzLabelFitPx";
constexpr const char* kLabelFullPx = "vzLabelFullPx";
// A fitted text gets no smaller than this share of the nib's size.
constexpr double kSmallestFit = 0.6;
// The head's labels sit end to end: a value that filled its label would run into the caption after it.
constexpr double kRoomBeforeNeighbour = 2;

// The fitted size, written after the rest of the label's style (a later size wins over the nib's).
QString FitDeclaration(int px) {
  return QStringLiteral(" font-size: %1px;").arg(px);
}

}  // namespace

// Looks for the largest pixel size at which the text fits, between the full size and a floor: a
// full size of 20 gives floor(20 * 0.6) = 12. The result goes to the end of the style sheet as a
// font-size rule, and its value is kept on the label so the next call can take that rule out
// again.
void VZSetFittedLabelText(QLabel* label, const QString& text) {
  if (!label) return;
  label->setText(text);
  label->ensurePolished();
  // The full size is taken once, before the first fitting. Read on a later call, the font could
  // already be the reduced one, and the text would shrink step by step and not grow back. A size
  // in points is turned into pixels by 4/3, so 12 points become 16.
  if (!label->property(kLabelFullPx).isValid()) {
    const QFont nib = label->font();
    label->setProperty(kLabelFullPx,
                       nib.pixelSize() > 0 ? nib.pixelSize() : qRound(nib.pointSizeF() * 4 / 3));
  }
  const int full = label->property(kLabelFullPx).toInt();
  // A negative indent, QLabel's default, must not widen the room, so it is multiplied by 0.
  const double room = label->contentsRect().width() - 2 * label->margin() -
                      label->indent() * (label->indent() > 0) - kRoomBeforeNeighbour;
  QFont font = label->font();
  const auto widthAt = [&](int px) {
    font.setPixelSize(px);
    return QFontMetricsF(font).horizontalAdvance(text);
  };
  const int px =
      VZLargestFittingPixels(full, static_cast<int>(std::floor(full * kSmallestFit)), room, widthAt);
  // 0 stands for the full size. An unset property also reads as 0, so a text that fits from the
  // start leaves the style sheet alone.
  const int fit = px < full ? px : 0;
  const int was = label->property(kLabelFitPx).toInt();
  if (was == fit) return;
  label->setProperty(kLabelFitPx, fit);
  // Only the size written before gives way: the nib's style and the colour stay.
  QString style = label->styleSheet();
  if (was > 0) {
    const QString written = FitDeclaration(was);
    if (const qsizetype at = style.lastIndexOf(written); at >= 0) style.remove(at, written.size());
  }
  if (fit > 0) style += FitDeclaration(fit);
  label->setStyleSheet(style);
}

void VZSetNamedImage(QWidget* imageView, const QString& name) {
  auto* view = qobject_cast<VZImageView*>(imageView);
  if (!view) return;
  view->setImage(name.isEmpty() ? VZImage() : UIImagePlus::imageNamed(name));
  view->setProperty(kImageName, name);
}

QString VZNamedImage(const QWidget* imageView) {
  return imageView ? imageView->property(kImageName).toString() : QString();
}

void QuoteHeadView::requestData(bool queued) {
  if (showsWaitIndicator()) setParentViewWaitViewActivity(true);
  QString code = getStockCode();
  if (code.isNull()) code = defaultCode();
  // The comparison needs the code of the previous request, so it runs before m_curCodeRequest is
  // overwritten.
  if (VZQuoteHeadMustClear(m_curCodeRequest, code)) clearBeforeRequest();
  m_curCodeRequest = code;

  const int instanceId = getInstanceId();
  // The request is passed as a pointer into units, which therefore has to stay alive and unchanged
  // until the call returns.
  std::u16string units = VZQuoteRequestText(instanceId, quoteRequestId(), code).toStdU16String();
  auto* text = reinterpret_cast<unsigned short*>(units.data());
  const int length = static_cast<int>(units.size());
  if (queued)
    QX_Middle_Public_Proxy::RequestWithWaitMode(0, 0, _pageId, instanceId, text, length, nullptr, 0);
  else
    QX_Middle_Public_Proxy::RequestWithImmediate(0, 0, _pageId, instanceId, text, length, nullptr, 0, 1);
}

void QuoteHeadView::clearBeforeRequest() {
  clearStarImage();
  clearAllLabelDate();
}

void QuoteHeadView::setLabelData(CVZArrayPtr<CVZString16>* column, QLabel* label) {
  if (!label || !column || column->GetSize() == 0 || !column->GetAt(0)) return;
  VZSetFittedLabelText(label, VZQuoteText(column->GetAt(0)));
}

void QuoteHeadView::setColorData(CVZArray<unsigned long>* column, QLabel* label) {
  if (!label || !column || column->GetSize() == 0) return;
  const CVZColor colour(column->GetAt(0));
  VZSetLabelColour(label, QColor(colour.GetRed(), colour.GetGreen(), colour.GetBlue()));
}

void QuoteHeadView::clearAllLabelDate() {
  for (QLabel* label : valueLabels()) {
    if (!label) continue;
    VZSetLabelColour(label, Qt::black);
    VZSetFittedLabelText(label, QString::fromLatin1(kVZQuoteEmptyText));
  }
}

void QuoteHeadView::clearStarImage() {
  for (int tag = kVZQuoteFirstStarTag; tag < kVZQuoteFirstStarTag + kVZQuoteStarCount; ++tag) {
    if (auto* star = qobject_cast<VZImageView*>(UIViewplus::viewWithTagWithoutSelf(this, tag)))
      VZSetNamedImage(star, QString());
  }
}

// The page's code must be the one last asked for, so after the page moves from 600000 to 000001
// nothing is accepted until the new request has been made. The code inside the answer must match
// too, which drops a late answer for 600000. IsTableData comes before the cast, since static_cast
// checks nothing itself.
CVZStuffTableStruct* QuoteHeadView::tableOfOwnCode(CVZStuffBaseStruct* answer) const {
  const QString pageCode = getStockCode();
  if (pageCode.isNull() || pageCode != m_curCodeRequest || !answer || !answer->IsTableData()) return nullptr;
  auto* table = static_cast<CVZStuffTableStruct*>(answer);
  const QString code = VZQuoteAnswerCode(table);
  if (code.isNull() || code != pageCode) return nullptr;
  return table;
}

// The notice's own data is ignored, so refresh has to read the list itself. It can run until
// stopFollowingSelfList, and whatever it captures must live that long.
void QuoteHeadView::followSelfList(std::function<void()> refresh) {
  m_selfListNotices.observe(
      QString::fromLatin1(kNoticeAddStockResult),
      [refresh = std::move(refresh)](const QString&, const QVariantMap&) { refresh(); });
}

void QuoteHeadView::stopFollowingSelfList() {
  m_selfListNotices.clear();
}

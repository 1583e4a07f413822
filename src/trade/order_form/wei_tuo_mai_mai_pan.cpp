/*
 * Asks for the order book of the form's code, fills the ten levels from the answer and turns a
 * finger position into a price. requestData records the code and sends; setData checks the answer
 * against m_curCode, then writes the texts and after them the colours. A touch goes through
 * placeHighlight to getRect, which leaves the price it finds in m_priceCode for touchesEnded.
 * willAppear has to run before touches count, since it makes the highlight and sets m_rectSelf.
 */
#include "trade/order_form/wei_tuo_mai_mai_pan.h"

#include <QLineEdit>

#include "comm/answer_structs.h"
#include "comm/request_ids.h"
#include "config/page_ids.h"
#include "pages/quote/book_rules.h"
#include "pages/quote/quote_head.h"
#include "platform/notification_center.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "trade/kit/trade_request.h"
#include "ui/elided_label.h"
#include "ui/look.h"

namespace {

VZRequestText BookRequest(int instance, const QString& code) {
  return VZRequestText(instance, kRequestIdOrderBook).line("stockcode", code).lines(VZTradeDeviceLine());
}
// The answer fills ask 1 up to ask 5, then bid 1 down to bid 5 (levels as the base numbers them).
constexpr int kFillOrder[10] = {4, 3, 2, 1, 0, 5, 6, 7, 8, 9};
// touchesEnded refuses a label with this text, so a tap on a level without a price leaves the
// price field as it was.
constexpr const char* kNoPrice = "--";

// A missing label counts as top 0: a band ending at it is empty, and one starting at it is turned
// away by getRect's null check.
double Top(const QLabel* label) {
  return label ? label->geometry().top() : 0;
}

}  // namespace

WeiTuoMaiMaiPan::WeiTuoMaiMaiPan(QWidget* parent) : maiMaiPan(parent) {}

WeiTuoMaiMaiPan::WeiTuoMaiMaiPan(VZNibDecoding decoding, QWidget* parent) : maiMaiPan(decoding, parent) {}

WeiTuoMaiMaiPan::~WeiTuoMaiMaiPan() = default;

void WeiTuoMaiMaiPan::awakeFromNib(const VZNib& nib) {
  maiMaiPan::awakeFromNib(nib);
  if (!m_textCodePrice) m_textCodePrice = nib.Find<QLineEdit>(QStringLiteral("m_pPrice"));
}

void WeiTuoMaiMaiPan::willAppear() {
  if (!m_imageViewTeXiao) {
    m_imageViewTeXiao = new VZImageView(this);
    m_imageViewTeXiao->setFrame(QRectF(0, 0, kTradeBookHighlightWidth, kTradeBookHighlightHeight));
    m_imageViewTeXiao->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_imageViewTeXiao->hide();
  }
  m_imageViewTeXiao->setImage(UIImagePlus::imageNamed(QString::fromLatin1(kTradeBookHighlight)));
  QRectF frame = geometry();
  // The width stays and the left edge moves: a book standing at x 187 in the form gets a rectangle
  // starting at x 0.
  frame.moveLeft(frame.left() - kTradeBookRectShift);
  m_rectSelf = frame;
  m_priceCode = QString();
  if (!m_border) {
    m_border = new VZImageView(UIImagePlus::imageNamed(QString::fromLatin1(kTradeBookBorder)), this);
    m_border->setFrame(QRectF(0, 0, kTradeBookHighlightWidth, kTradeBookBorderHeight));
    m_border->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  m_border->lower();
  m_border->show();
}

void WeiTuoMaiMaiPan::didAppear() {
  requestData(true);
}

void WeiTuoMaiMaiPan::willDisappear() {
  // The registration stays: pushes for the book keep coming while the form is hidden.
  m_priceCode = QString("");
  removeHighlight();
}

void WeiTuoMaiMaiPan::requestData(bool) {
  const int instance = getInstanceId();
  if (m_curCode.isEmpty()) {
    clearLabels();
    return;
  }
  // Asking again for the same code keeps the old figures on screen until the answer comes; a new
  // code blanks them first, so one stock's prices never wait under another's code.
  if (curCodeRequest().isNull() || !curCodeRequest().contains(m_curCode)) clearLabels();
  setCurCodeRequest(m_curCode);
  VZSendTradeText(kTradeRequestPlain, kPageStockQuote, instance, false, BookRequest(instance, m_curCode));
}

void WeiTuoMaiMaiPan::setData(CVZStuffBaseStruct* answer) {
  if (!answer || !answer->IsTableData()) return;
  auto* table = static_cast<CVZStuffTableStruct*>(answer);
  const QString owner = VZQuoteAnswerCode(table);
  // An answer may arrive after the form has moved on to another code; it is dropped here, as is
  // one that names no code.
  if (owner.isNull() || owner != m_curCode) return;
  removeHighlight();
  auto* texts = table->GetBodyText();
  if (!texts) return;
  for (int i : kFillOrder) {
    setLabelData(texts->FindObj(kVZBookLevels[i].priceId), priceLabel(i));
    setLabelData(texts->FindObj(kVZBookLevels[i].volumeId), volumeLabel(i));
  }
  auto* colours = table->GetBodyTextClr();
  // Without colours the texts stay written, but the book is not marked as shown and bookFilled is
  // not emitted.
  if (!colours) return;
  for (int i : kFillOrder) {
    setColorData(colours->FindObj(kVZBookLevels[i].priceId), priceLabel(i));
    setColorData(colours->FindObj(kVZBookLevels[i].volumeId), volumeLabel(i));
  }
  // Set before the signal, so a slot that calls showsBookOfCurCode already gets the new state.
  m_shownCode = owner;
  emit bookFilled();
}

void WeiTuoMaiMaiPan::clearAllLabelDate() {
  clearLabels();
  m_curCode = QString("");
  m_shownCode = QString();
}

void WeiTuoMaiMaiPan::clearLabels() {
  maiMaiPan::clearAllLabelDate();
  for (int level = 0; level < 10; ++level) {
    setReadableColour(priceLabel(level), VZLabelColour(priceLabel(level)));
    setReadableColour(volumeLabel(level), VZLabelColour(volumeLabel(level)));
  }
}

void WeiTuoMaiMaiPan::setColorData(CVZArray<unsigned long>* colours, QLabel* label) {
  QColor colour;
  if (label && VZBookFirstColour(colours, colour)) setReadableColour(label, colour);
}

void WeiTuoMaiMaiPan::setReadableColour(QLabel* label, const QColor& pen) {
  if (label) VZSetLabelColour(label, VZReadablePen(pen, backgroundColor()));
}

void WeiTuoMaiMaiPan::removeHighlight() {
  // Kept as a hidden child between picks.
  if (m_imageViewTeXiao) m_imageViewTeXiao->hide();
}

// ---- Price pick

QRectF WeiTuoMaiMaiPan::getRect(const QPointF& point) {
  m_priceCode = QString();
  const double y = point.y();
  int picked = -1;
  // A band runs from one price label's top to the next one's, and the first starts at 0. With tops
  // at 4, 22 and 40, y 2 and y 10 give level 0 and y 22 gives level 1.
  if (y >= 0 && y < Top(priceLabel(1))) {
    picked = 0;
  } else {
    for (int level = 1; level < 9 && picked < 0; ++level) {
      if (y >= Top(priceLabel(level)) && y < Top(priceLabel(level + 1))) picked = level;
    }
    const QLabel* last = priceLabel(9);
    // The last level has no label below it to end its band, so its own bottom edge does, that edge
    // included.
    if (picked < 0 && last && y >= Top(last) && y <= last->geometry().top() + last->geometry().height())
      picked = 9;
  }
  if (picked < 0 || !priceLabel(picked)) return QRectF();
  m_priceCode = priceLabel(picked)->text();
  return QRectF(0, Top(priceLabel(picked)), kTradeBookHighlightWidth, kTradeBookHighlightHeight);
}

void WeiTuoMaiMaiPan::placeHighlight(const QPointF& point, bool readd) {
  // getRect comes before the inside test, so m_priceCode follows y even beside the book;
  // touchesEnded tests its own point before using the price.
  const QRectF rect = getRect(point);
  if (!m_rectSelf.contains(point) || !m_imageViewTeXiao) return;
  if (readd) removeHighlight();
  // A point in no band gives an empty rectangle, which leaves nothing of the highlight to see.
  m_imageViewTeXiao->setFrame(rect);
  m_imageViewTeXiao->raise();
  m_imageViewTeXiao->show();
}

void WeiTuoMaiMaiPan::setPriceFieldLook(int fontSize) {
  if (!m_textCodePrice) return;
  QPalette palette = m_textCodePrice->palette();
  palette.setColor(QPalette::Text, Qt::black);
  m_textCodePrice->setPalette(palette);
  QFont font = m_textCodePrice->font();
  font.setPixelSize(fontSize);
  m_textCodePrice->setFont(font);
}

bool WeiTuoMaiMaiPan::touchesBegan(const QPointF& point) {
  pointBegin = point;
  const bool inside = m_rectSelf.contains(point) && m_imageViewTeXiao;
  placeHighlight(point, true);
  if (inside) setPriceFieldLook(20);
  return true;
}

bool WeiTuoMaiMaiPan::touchesMoved(const QPointF& point) {
  pointMove = point;
  placeHighlight(point, false);
  return true;
}

bool WeiTuoMaiMaiPan::touchesEnded(const QPointF& point) {
  pointEnd = point;
  const bool pick =
      !m_priceCode.isEmpty() && m_rectSelf.contains(point) && m_priceCode != QLatin1String(kNoPrice);
  if (pick && m_textCodePrice) {
    // The text goes in before the post, so an observer that reads the field finds the new price.
    m_textCodePrice->setText(m_priceCode);
    VZNotificationCenter::Default().Post(QString::fromLatin1(kTradeDisplayMoney));
  } else if (!pick) {
    m_priceCode = QString("");
  }
  setPriceFieldLook(15);
  removeHighlight();
  return true;
}

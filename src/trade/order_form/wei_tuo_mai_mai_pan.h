// WeiTuoMaiMaiPan: the order form's five-level book. It keeps the quote book's labels, filling and
// clearing, but asks for the code the form gives it, drops answers for any other code, and lets the
// user pick a price with a finger: the band under the last touch that began or moved inside the book is
// written into the form's price field when the finger lifts inside it.
#pragma once

#include <QLineEdit>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>

#include "pages/quote/mai_mai_pan.h"
#include "platform/ui/image_view.h"

inline constexpr const char* kTradeDisplayMoney = "changeDisplayMoney";
inline constexpr const char* kTradeBookHighlight = "wtMaiMaiPan.png";
inline constexpr const char* kTradeBookBorder = "BianKuang.png";
// The highlight and border sizes, and the book's offset in the order form's layout.
inline constexpr double kTradeBookHighlightWidth = 126;
inline constexpr double kTradeBookHighlightHeight = 18;
inline constexpr double kTradeBookBorderHeight = 195;
inline constexpr double kTradeBookRectShift = 187;

class WeiTuoMaiMaiPan : public maiMaiPan {
  Q_OBJECT
 public:
  explicit WeiTuoMaiMaiPan(QWidget* parent = nullptr);
  WeiTuoMaiMaiPan(VZNibDecoding, QWidget* parent);
  ~WeiTuoMaiMaiPan() override;

  // Also takes the form's price field ("m_pPrice") from the page's layout.
  void awakeFromNib(const VZNib& nib) override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void requestData(bool queued) override;
  void setData(CVZStuffBaseStruct* answer) override;
  void clearAllLabelDate() override;
  void setColorData(CVZArray<unsigned long>* colours, QLabel* label) override;

  // The highlight's rectangle for a touch at point (zero outside the bands); picks priceCode.
  QRectF getRect(const QPointF& point);

  const QString& curCode() const { return m_curCode; }
  void setCurCode(const QString& code) { m_curCode = code; }
  const QString& priceCode() const { return m_priceCode; }
  QLineEdit* textCodePrice() const { return m_textCodePrice; }
  void setTextCodePrice(QLineEdit* field) { m_textCodePrice = field; }
  VZImageView* imageViewTeXiao() const { return m_imageViewTeXiao; }
  const QRectF& rectSelf() const { return m_rectSelf; }
  // Takes the highlight off the book.
  void removeHighlight();
  // Whether the labels show a book answered for the code asked for now.
  bool showsBookOfCurCode() const { return !m_curCode.isEmpty() && m_shownCode == m_curCode; }

 signals:
  // An answer for the code filled the labels.
  void bookFilled();

 protected:
  bool touchesBegan(const QPointF& point) override;
  bool touchesMoved(const QPointF& point) override;
  bool touchesEnded(const QPointF& point) override;

 private:
  // The base's clearing, the "--" then drawn in a pen that reads on the book's own ground.
  void clearLabels();
  // The label's pen as it reads on the book's dark ground: the border picture over the ground hides it
  // from the labels' own ground search.
  void setReadableColour(QLabel* label, const QColor& pen);
  void setPriceFieldLook(int fontSize);
  void placeHighlight(const QPointF& point, bool readd);

  QString m_curCode;
  QString m_shownCode;
  QString m_priceCode;
  QPointer<QLineEdit> m_textCodePrice;
  QPointer<VZImageView> m_imageViewTeXiao;
  QPointer<VZImageView> m_border;
  QRectF m_rectSelf;
  QPointF pointBegin, pointMove, pointEnd;
};

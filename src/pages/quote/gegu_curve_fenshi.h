// GeGu_CurveFenShi: the intraday chart beside the order book of a stock's quote page (204 points wide,
// inside the page's scroll view). It keeps the base chart's requests, merging, panes and picker and
// changes the layout, the label line (price against the previous close, the last trade's volume), the
// scales (a ±2 % band at least, percents on the first and last row only), the cursor box and the touches:
// a finger on the chart holds the page still, both its horizontal swiping and its scroll view.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>
#include <vector>

#include "chart/curve_fenshi.h"

class VZScrollView;

// The clock minute of a cursor index: the index walked through the sessions (start, end pairs, the end
// one past the last minute), stopping at the last session, whose last minute it never passes; -1
// without sessions.
int GeGuCursorMinute(const std::vector<int>& sections, int index);

class GeGu_CurveFenShi : public CurveFenShi {
  Q_OBJECT
 public:
  // One text of the label line with its colour.
  struct TagText {
    QString text;
    QColor colour;
  };

  explicit GeGu_CurveFenShi(QWidget* parent = nullptr);
  GeGu_CurveFenShi(VZNibDecoding, QWidget* parent);

  void initPosition() override;
  void willAppear() override;
  void didDisappear() override;

  // What the label line draws: the upper pane's texts, and the lower pane's (each labelled record
  // followed by "现手:" and the last trade's volume).
  std::vector<TagText> upperTagTexts() const;
  std::vector<TagText> lowerTagTexts() const;
  // The price scale as drawn, top row first: only the top, the previous close and the bottom carry a
  // price; and the two percents drawn, of the first and the last row. Empty without a usable range.
  QStringList priceScaleTexts() const;
  QStringList percentScaleTexts() const;
  // The cursor's time box, walked through the sessions ("" without a cursor).
  QString cursorClockText() const;
  const QFont& newTagFont() const { return _newTagFont; }

 protected:
  void drawTag(QPainter* ctx) override;
  void drawScale(QPainter* ctx) override;
  void drawCursor(QPainter* ctx) override;
  bool touchesBegan(const QPointF& point) override;
  bool touchesMoved(const QPointF& point) override;
  bool touchesEnded(const QPointF& point) override;

 private:
  VZScrollView* superScrollView() const;
  void setSuperScrollEnabled(bool on);
  void dropDataOfAnotherStock();
  // The chart's frame in the page's scroll view; reveal scrolls it into view (the user's touch only).
  void placeFrameInPage(bool reveal);
  void placeTechButton(const QRectF& lowerValueRow);
  void drawPercentScale(QPainter* ctx);
  void drawTimeScaleTexts(QPainter* ctx);

  QFont _newTagFont;
  qint64 _startTapMs = -1;
  // Where the nib put the chart in its holder's content, taken at the first placement: the chart keeps
  // its place under the quote head and only takes its own size.
  std::optional<QPointF> m_contentOrigin;
};

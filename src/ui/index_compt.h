// IndexComptTemplate: the index bar, the one strip along the bottom of every page with the static bar.
// It shows the main market indices (name, latest, rise, change, amount) in two stacked cells of a scroll
// view, moving up to the next index every 3 seconds or on a drag, and keeps them live from the quote
// server under the fixed instance id 2. The tab frame loads it once from the nib "IndexComptTemplate";
// the view controllers place it and hand it their appearance calls.
//
// MarqueeCell: one row of the strip, five labels laid out by the nib.
#pragma once

#include <QColor>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <memory>

#include "platform/ui/nib.h"
#include "platform/ui/scroll_view.h"
#include "ui/comp_view.h"

class VZImageView;
class CVZStuffTableStruct;

constexpr int kVZIndexBarMarqueeMs = 3000;
constexpr int kVZIndexBarRealDataMs = 30000;
inline constexpr const char* kVZIndexBarBackground = "1201_background.png";

class MarqueeCell : public VZView, public IVZNibAwaking {
  Q_OBJECT
 public:
  explicit MarqueeCell(QWidget* parent = nullptr);
  MarqueeCell(VZNibDecoding, QWidget* parent) : MarqueeCell(parent) {}

  // Takes the five labels among its own subviews by object name.
  void awakeFromNib(const VZNib& nib) override;

  QPointer<QLabel> _stockName;
  QPointer<QLabel> _latest;
  QPointer<QLabel> _raises;
  QPointer<QLabel> _change;
  QPointer<QLabel> _total;
};

class IndexComptTemplate : public CompView, public IVZScrollViewDelegate, public IVZNibAwaking {
  Q_OBJECT
 public:
  explicit IndexComptTemplate(QWidget* parent = nullptr);
  IndexComptTemplate(VZNibDecoding, QWidget* parent);
  ~IndexComptTemplate() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;

  // Queues the index request for the next flush of the page shown.
  void requestData();
  void requestData(bool /*queue*/) override { requestData(); }
  void setData(CVZStuffBaseStruct* answer) override;
  void clearData();
  // Fills the first cell from row and the second from the row after it (0 after the last).
  void setFocus(int row);
  using QWidget::setFocus;
  // Starts the marquee once (two rows needed).
  void timerShow();
  // One marquee step: scrolls the second cell into view.
  void srollDataShow();
  // After a step or a drag: one row on, and the first cell back in view.
  void updateLabels();
  void reSetRealDataParam() { bRecvRealData = false; }

  void willAppear() override {}
  void didAppear() override;
  void willDisappear() override;
  void didDisappear() override {}

  void scrollViewDidEndScrollingAnimation(VZScrollView*) override { updateLabels(); }
  void scrollViewDidEndDecelerating(VZScrollView*) override { updateLabels(); }
  void scrollViewDidEndDragging(VZScrollView*, bool willDecelerate) override;

  VZScrollView* scrollView() const { return _scrollView; }
  MarqueeCell* cell1() const { return _marqueeCell1; }
  MarqueeCell* cell2() const { return _marqueeCell2; }
  int curDataIndex() const { return _curDataIndex; }
  int rowCount() const { return _stockNames.size(); }
  bool isRecvRealData() const { return bRecvRealData; }
  bool isTimerOn() const { return _isTimerOn; }
  // The marquee's repeating timer and the one-shot 30-second timer (tests fire them by hand).
  QTimer* marqueeTimer() const { return m_marquee.get(); }
  QTimer* realDataTimer() const { return _timer.get(); }

 public slots:
  void onClickedInfoButton();

 protected:
  // The bar spans the window's width (480 points turned): the background follows and the settings
  // button keeps the row's right end.
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Takes the rows of the table; false when a code of a full answer is not an index.
  bool acceptRows(CVZStuffTableStruct* table);
  bool allCodesAreIndices(CVZStuffTableStruct* table) const;
  void appendColumn(CVZStuffTableStruct* table, int dataId, QStringList& texts, QList<QColor>& colours);
  void fillCell(MarqueeCell* cell, int row, bool coloured);
  void layoutCells();
  QPointF contentOrigin(MarqueeCell* cell) const;
  void restartRealDataTimer();

  QPointer<VZScrollView> _scrollView;
  QPointer<MarqueeCell> _marqueeCell1;
  QPointer<MarqueeCell> _marqueeCell2;
  QPointer<VZImageView> _background;
  QStringList _stockNames, _latests, _raiseses, _changes, _totals;
  QList<QColor> _stockNameColors, _latestColors, _raisesColors, _changeColors, _totalColors;
  int _curDataIndex = 0;
  bool _isTimerOn = false;
  bool bRecvRealData = false;
  // Pushes stop once the bar unregisters in willDisappear; the next didAppear asks again whatever the
  // 30-second rule says.
  bool m_bUnregistered = false;
  std::unique_ptr<QTimer> _timer;
  std::unique_ptr<QTimer> m_marquee;
};

// Registers the bar's classes with the nib loader.
void VZRegisterIndexBarNibClasses();

// QXDataGridComponent: the landscape table of the market side. One page of rows of a list the server
// sorts and pages: the first column stays at the left, a row of column titles sits on top (a press
// re-sorts on the server), the other columns scroll sideways with their titles, and the body scrolls
// vertically with the fixed column. Pulling past either end turns the page; a row tap opens the stock.
// Settings come from hidden nib labels holding plain values (rows, data ids, request id, optional row
// height and column width). Its fields and hooks stay open: the self-selected and holdings grids derive
// from it.
//
// QXDataGridComponentDataSource: titles, rows of texts and rows of colours of the answer shown.
// QXDataGridScrollView: the grid's scroll views; a one-finger touch becomes a row by its y.
#pragma once

#include <QColor>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <memory>

#include "comm/data_ids.h"
#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "platform/ui/scroll_view.h"
#include "ui/comp_view.h"
#include "ui/page_turner.h"

// The integer at the start of a text, as the platform reads label values: 0 without digits.
int VZLabelLeadingInt(const QString& text);

class QXDataGridComponent;

// Children of a scroll view sit at their content frame minus the offset.
void VZGridPlaceInScroll(VZScrollView* scroll, VZView* child, const QRectF& contentFrame);

// The touch-down flash of a row.
constexpr double kVZGridFlashSeconds = 0.65;
inline constexpr const char* kVZGridTitleImage = "scroll_title.png";
inline constexpr const char* kVZGridRestoreImage = "restore.png";
inline constexpr const char* kVZGridSortMarkImage = "btn_bg_sort.png";
inline constexpr const char* kVZGridRestoreTitle = "还原";
inline constexpr const char* kVZPublicSectorCode = "bankuai_code";

struct QXDataGridComponentDataSource {
  QStringList titles;
  QList<QStringList> data;
  QList<QList<QColor>> dataColor;
};

class QXDataGridScrollView : public VZScrollView {
  Q_OBJECT
 public:
  using VZScrollView::VZScrollView;

  QXDataGridComponent* dataGridComponent() const { return m_grid; }
  void setDataGridComponent(QXDataGridComponent* grid) { m_grid = grid; }
  // Drags that are mostly vertical go on to this scroll view (the body, for the sideways columns).
  void setVerticalHandOver(QXDataGridScrollView* body) { m_body = body; }

  // The touches of one event in this view's content; only a single touch selects a row.
  void touchesBeganSet(const QList<QPointF>& touches);
  void touchesEndedSet(const QList<QPointF>& touches);
  // The row under one touch at the point in the view (its offset counted); -1 for any other count.
  int rowOfTouches(const QList<QPointF>& touches) const;

 protected:
  bool touchesBegan(const QPointF& point) override;
  bool touchesMoved(const QPointF& point) override;
  bool touchesEnded(const QPointF& point) override;

 private:
  QPointF inBody(const QPointF& point) const;
  QPointer<QXDataGridComponent> m_grid;
  QPointer<QXDataGridScrollView> m_body;
  QPointF m_downPoint;
  bool m_bMoved = false;
  bool m_bHandedOver = false;
};

class QXDataGridComponent : public CompView,
                            public IVZNibAwaking,
                            public IVZScrollViewDelegate,
                            public PageTurnerDelegate {
  Q_OBJECT
 public:
  explicit QXDataGridComponent(QWidget* parent = nullptr);
  QXDataGridComponent(VZNibDecoding, QWidget* parent);
  ~QXDataGridComponent() override;

  void awakeFromNib(const VZNib& nib) override;
  // The setting labels by object name, from the nib when given, else among the component's children.
  void takeSettingLabels(const VZNib* nib = nullptr);
  void onFinishInflate() override;
  // Takes the source and builds the views, the label pool and the title row; nothing without a source.
  virtual void initWithTitles(const QRectF& frame, std::unique_ptr<QXDataGridComponentDataSource> source,
                              int rows);
  virtual void requestData(bool wait) override;
  void setData(CVZStuffBaseStruct* answer) override;
  virtual void setPageTurner(int total);
  virtual void removeTableContent();
  virtual void presstitlebuttonDown(QWidget* button);
  virtual void didSelectRowAtIndexBegan(int row, QXDataGridScrollView* sender);
  virtual void didSelectRowAtIndexEnd(int row, QXDataGridScrollView* sender);
  bool dragToEndShouldRequest(VZView* notice, bool previous) override;

  void willAppear() override;
  void didAppear() override {}
  void willDisappear() override;
  void didDisappear() override;

  // Display.
  virtual void layoutSubView(const QRectF& frame);
  virtual void layoutContentSubView(int rows);
  virtual void creatLabelAndShow(const QStringList& titles, int rows);
  virtual void fillData();
  void scrollToTop(bool animated);
  virtual void resetFrame(const QRectF& frame);
  void clearUpDownView();

  void scrollViewDidScroll(VZScrollView* view) override;
  void scrollViewWillBeginDragging(VZScrollView* view) override;
  void scrollViewDidEndDragging(VZScrollView* view, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(VZScrollView* view) override;
  void scrollViewDidEndScrollingAnimation(VZScrollView* view) override;

  // A page turn whose answer never comes unlocks the grid after the paged table's time-out; the timer
  // calls it, tests call it after moving the views' clock.
  void checkPageTurnTimeout();

  // The page request as it goes out (reads the market variable, may reset the grid on a market change).
  QString requestText();

  QXDataGridComponentDataSource* dataSource() const { return m_dataSource.get(); }
  double cellHeight() const { return m_cellHeight; }
  double cellWidth() const { return cellWidth_; }
  double leftCellWidth() const { return leftCellWidth_; }
  double contentWidth() const { return contentWidth_; }
  double contentHeight() const { return contentHeight_; }
  QXDataGridScrollView* vLeft() const { return vLeft_; }
  QXDataGridScrollView* vRight() const { return vRight_; }
  VZView* vTopRight() const { return vTopRight_; }
  VZView* vTopLeft() const { return vTopLeft_; }
  VZView* vLeftContent() const { return vLeftContent_; }
  VZView* vRightContent() const { return vRightContent_; }
  VZButton* sortMarkLeft() const { return _buttonSortLeft; }
  VZButton* sortMarkRight() const { return _buttonSortRight; }
  PageTurner* pageTurner() const { return _pageturner; }
  // The title strip's shown offset (its bounds origin).
  double titleOffset() const;
  // Title button of column c (column 0 in the fixed title cell), or null.
  VZButton* titleButton(int column) const;
  const QStringList& stockCodes() const { return _arrayStockCode; }
  const QStringList& stockNames() const { return _arrayStockName; }
  int rows() const { return _rows; }
  int startRow() const { return _startRow; }
  int totalRow() const { return _totalRow; }
  int sortDataId() const { return _sortDataId; }
  int sortOrder() const { return _sortOrder; }
  int protocalId() const { return _protocalId; }
  bool isLocked() const { return _pUpTempPageTurnerView || _pDownTempPageTurnerView; }
  double restOffset() const { return _rightPoint.x(); }

 protected:
  // Where the sideways columns come to rest from offset x (the family's grids snap by their own rule).
  virtual double restOffsetOf(double x) const;
  // The width the views are laid out in and the rows' content height after a direct answer of rows.
  virtual double layoutWidth() const;
  virtual double replyContentHeight(int rows) const;
  // A direct answer came: the page turn waits no more.
  void stopPageTurnWait();
  // Moves the title strip's content so that it shows from x on.
  void setTitleOffset(double x);
  void reattachColumns();
  void setScrollTouchable(bool on);
  // The record of one explicit user action, when usage statistics are on.
  void recordUsage(const QString& text);
  void startPageTurnWait(int fromRow);
  // The two halves of fillData: the body's frame and the sort marks, then the labels' texts and colours.
  void fillFrameAndMarks();
  void fillLabels();

  QPointer<QLabel> _propertyReqRows;
  QPointer<QLabel> _propertyDataId;
  QPointer<QLabel> _propertyProtocalId;
  int _protocalId = 0;
  QPointer<QLabel> _propertyCellHeight;
  QPointer<QLabel> _propertyCellWidth;
  QPointer<QXDataGridScrollView> vLeft_;
  QPointer<QXDataGridScrollView> vRight_;
  QPointer<VZView> vRightContent_;
  QPointer<VZView> vLeftContent_;
  QPointer<VZView> vTopRight_;
  QPointer<VZView> vTopLeft_;
  // The titles of the scrolling columns inside vTopRight_, moved by the strip's offset.
  QPointer<VZView> m_titleStrip;
  std::unique_ptr<QXDataGridComponentDataSource> m_dataSource;
  double contentHeight_ = 0;
  double contentWidth_ = 0;
  double m_cellHeight = 0;
  double cellWidth_ = 0;
  double leftCellWidth_ = 0;
  QPointF _rightPoint;
  QStringList _arrayPreId;
  int _startRow = 0;
  int _rows = 0;
  int _recRow = 0;
  int _totalRow = 0;
  int _sortDataId = kDataIdRise;
  int _sortOrder = 1;
  int _marketid = 0;
  QPointer<VZButton> _buttonSortLeft;
  QPointer<VZButton> _buttonSortRight;
  QStringList _arrayStockCode;
  QStringList _arrayStockName;
  VZRef<VZView> _pUpTempPageTurnerView;
  VZRef<VZView> _pDownTempPageTurnerView;
  bool _bUpRequest = false;
  bool _bDownRequest = false;
  PageTurner* _pageturner = nullptr;
  bool _bSortRequest = false;
  bool _bFirstRequest = true;
  bool _bDecelerate = false;
  bool _bNeedScrollToTop = false;

 private:
  void init();
  QTimer m_pageTurnTimer;
  qint64 m_nPageTurnStartMs = 0;
  int m_nPageTurnFromRow = 0;
  bool m_bPageTurnPending = false;
};

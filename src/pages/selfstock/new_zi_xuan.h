// NewZiXuan: the portrait self-selected grid of page 2267, the grid form of the self-selected page. Over
// ZixuanHeng (the columns, the request, the sync) it draws its own title row with a sort mark and a corner
// that restores the unsorted order, and an extra row above the first stock row: an add area (the stock
// search) and the switch back to the list form. The row slides away 3 s after the list is first shown and
// at once on later returns to the top; touches highlight rows, a stock row opens the quote page.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <utility>

#include "pages/selfstock/zixuan_heng.h"
#include "ui/look.h"

class VZGlide;

constexpr double kVZNewZiXuanLeftCellWidth = 110;
constexpr int kVZNewZiXuanHideMs = 3000;
constexpr int kVZNewZiXuanSlideMs = 1000;
inline constexpr const char* kVZNewZiXuanCornerImage = "restore_new.png";
inline constexpr const char* kVZNewZiXuanTitleImage = "scroll_title_ex.png";
inline constexpr const char* kVZNewZiXuanMarkImage = "btn_bg_sort_ex.png";
inline constexpr const char* kVZNewZiXuanAddImage = "add_stock.png";
// The highlight of a touched row.
inline const QColor kVZNewZiXuanHighlight(kVZTappedText);

// Tag of the cell of table row r and column c: r × cell height + c + 1000, truncated.
int VZNewZiXuanCellTag(int tableRow, int column, double cellHeight);
// The touched row counted with the extra row (real row) and the row of the codes and cells (table row).
int VZNewZiXuanRealRow(int row, bool fromRight, bool extraRow);
int VZNewZiXuanTableRow(int realRow, bool extraRow);
// Where the sideways columns come to rest from x: the nearer multiple of the cell width, within max;
// at max itself they stay there, so the last column shows whole.
double VZNewZiXuanSnap(double x, double cellWidth, double maxOffset);
// The arrows' alphas (left, right) for the columns' rest offset.
std::pair<double, double> VZNewZiXuanArrowAlphas(double offsetX, double cellWidth, int columns);
// The right sort mark's frame for column i ≥ 1.
QRectF VZNewZiXuanMarkFrame(int column, double cellWidth, double cellHeight);

class NewZiXuan : public ZixuanHeng {
  Q_OBJECT
 public:
  explicit NewZiXuan(QWidget* parent = nullptr);
  NewZiXuan(VZNibDecoding, QWidget* parent);
  ~NewZiXuan() override;

  void onFinishInflate() override;
  void initColumnData() override;
  void creatLabelAndShow(const QStringList& titles, int rows) override;
  void fillData() override;
  void presstitlebuttonDown(QWidget* button) override;
  void setTopLeftButtonHidden(bool hidden);
  void setData(CVZStuffBaseStruct* answer) override;
  void layoutContentSubView(int rows) override;

  void initExtraView();
  void setExtraView(bool insert);
  void bringExtraViewToFront(bool pin);
  void startHiddenExtraView();
  void hiddenExtraView();
  void stopHiddenExtraView();
  // The slide-away timer's end; it checks the views' clock, so tests call it after moving that clock.
  void extraRowTimerFired();
  bool isHidingExtraRow() const { return m_extraRowTimer.isActive(); }

  int getRealRow(int row, QXDataGridScrollView* sender) const;
  int getTableRow(int realRow) const { return VZNewZiXuanTableRow(realRow, _extraRow); }
  void didSelectRowAtIndexBegan(int row, QXDataGridScrollView* sender) override;
  void didSelectRowAtIndexEnd(int row, QXDataGridScrollView* sender) override;
  void cancelSelect();
  void selectExtraRow();
  QStringList createStockNameArray(const QStringList& codes) const;

  void scrollViewWillBeginDragging(VZScrollView* view) override;
  void scrollViewDidEndDragging(VZScrollView* view, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(VZScrollView* view) override;
  void scrollViewDidEndScrollingAnimation(VZScrollView* view) override;
  void setArrow();

  void didAppear() override;
  void willDisappear() override;

  // What tests and the page tool look at.
  bool hasExtraRow() const { return _extraRow; }
  bool shownDemo() const { return _shownDemo; }
  int curSelectRow() const { return _curSelectRow; }
  VZView* extraView() const { return _extraView; }
  int extraViewHeight() const { return _extraViewHeight; }
  bool isExtraViewPinned() const { return _extraView && _extraView->parentWidget() == this; }
  bool isCornerRestoreShown() const { return m_bCornerRestore; }
  VZButton* gridTitleButton(int column) const;
  QWidget* cellAt(int tableRow, int column) const;
  // The text of a shown cell, null when the cell is not there.
  QString cellText(int tableRow, int column) const;
  // The frame of a view in vLeft's content (its position as though nothing were scrolled).
  QRectF contentFrameInLeft(QWidget* view) const;

 public slots:
  void ChangeStockListClicked();
  void editSelfStock();

 protected:
  void performReleaseSubViews() override;

 private:
  void init();
  void putBackColumns();
  // Takes the extra row out of the grid (undoing a pin's cut), kept for the next insertion.
  void detachExtraView();
  void colourRow(int realRow, const QColor& colour);

  QPointer<VZView> _extraView;
  int _extraViewWidth = 0;
  int _extraViewHeight = 0;
  bool _extraRow = false;
  QTimer m_extraRowTimer;
  qint64 m_nExtraRowDueMs = 0;
  bool _shownDemo = false;
  int _curSelectRow = -1;
  bool m_bSelectedExtra = false;
  // How far the pinned row was cut at its top, to be undone when it goes back.
  double m_dPinCut = 0;
  bool m_bCornerRestore = false;
  QPointer<VZButton> _btnLeftArrow;
  QPointer<VZButton> _btnRightArrow;
  std::unique_ptr<VZGlide> m_slide;
};

// TableZiXuan: the portrait list of the user's self-selected stocks on page 2201, a paged quote table
// (request 1202) under the market-index strip. Over the base it adds the add row on top of the first page
// (search and the switch to the grid form; it hides itself 3 s after the last scroll), today's snapshot of
// the first page shown before the network answers, the answer-time usage record, the two first-use
// guides, a restart at the first row when the list or the user changed, and names cut to six characters.
#pragma once

#include <QDate>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

#include "pages/market/table_base_view.h"
#include "ui/tip_views.h"

class VZView;

constexpr int kVZZiXuanNameLength = 6;
constexpr int kVZZiXuanHideRowMs = 3000;
inline constexpr const char* kVZZiXuanStoreKey = "zixuan";
inline constexpr const char* kVZZiXuanStoreDateFormat = "yyyy-MM-dd";
inline constexpr const char* kVZChangedSelfStock = "ChangedSelfStock";
inline constexpr const char* kVZUserChanged = "UserChanged";
inline constexpr const char* kVZZiXuanFirstDisp = "2201_FirstDisp";
inline constexpr const char* kVZRotationTipCount = "TableRotate_TipCount";
inline constexpr const char* kVZUpDownTipCount = "Kline_UpDown_Tip";
inline constexpr const char* kVZSettingLandscape = "bSettingLandscape";
inline constexpr const char* kVZNewCustomStock = "NewCustomStock";
inline constexpr const char* kVZAddStockCellId = "addStockCell";

// "zixuan_1202".
QString VZZiXuanStoreKey();
// The snapshot's description: the day, then the user it belongs to ("2026-12-16 10001").
QString VZZiXuanSnapshotDescription(const QDate& day, const QString& userId);
// The timing record of an answer: page id and elapsed milliseconds, "2201.850".
QString VZZiXuanTimingText(int pageId, int elapsedMs);
// The name as the row shows it: its first six characters.
QString VZZiXuanShownName(const QString& name);

// The first-use guides of one appearance: what the counters read and whether the device may and does
// turn; what to show and the counters to store (-1: leave it).
struct VZZiXuanGuideInput {
  int firstDisp = -1;
  bool rotationAllowed = true;
  bool landscape = false;
  int rotationCount = -1;
  int upDownCount = -1;
};
struct VZZiXuanGuideStep {
  bool showRotation = false;
  bool showUpDown = false;
  bool setFirstDisp = false;
  int storeRotationCount = -1;
  int storeUpDownCount = -1;
};
VZZiXuanGuideStep VZZiXuanGuides(const VZZiXuanGuideInput& in);

class TableZiXuan : public TableBaseView, public FullScreenTipViewDelegate {
  Q_OBJECT
 public:
  explicit TableZiXuan(QWidget* parent = nullptr);
  TableZiXuan(VZNibDecoding, QWidget* parent);
  ~TableZiXuan() override;

  void onFinishInflate() override;
  // Replays today's snapshot of the first page when it belongs to the user logged in now.
  bool requestOfflineData();
  void setData(CVZStuffBaseStruct* answer) override;
  void reloadData() override;
  void didAppear() override;
  void willDisappear() override;
  void didDisappear() override;

  double heightForRowAtIndexPath(VZTableView*, const VZIndexPath&) override { return kVZTableRowHeight; }
  int numberOfRowsInSection(VZTableView* table, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void scrollViewWillBeginDragging(VZScrollView* view) override;
  void scrollViewDidScroll(VZScrollView* view) override;

  void hiddenFirstRow();
  void startHiddenFirstRow();
  void stopHiddenFirstRow();
  bool isHidingFirstRow() const { return m_firstRowTimer.isActive(); }

  void ShowTips(bool rotation);
  void HideTips(bool animated);
  void clickedTipView() override;
  bool isTipShown() const { return !_isTipViewHidden; }
  QString tipPicture() const { return m_tipPicture; }

  // Whether the table's row is the add row.
  bool isAddRow(int row) const { return _startRow == 0 && row == 0; }
  VZView* addRowHighlight() const { return m_addRowBackground; }

  // Tests fix the day the snapshot is stored under.
  static void setTodayForTest(std::function<QDate()> today);
  static QDate today();

 public slots:
  void ChangeStockListClicked();
  void editSelfStock();

 private:
  void init();
  void runGuides();
  // The column index of a table row, -1 for the add row.
  int columnIndex(int row) const { return _startRow == 0 ? row - 1 : row; }
  VZTableViewCell* addRowCell(VZTableView* table);
  void saveSnapshot();
  QString snapshotDescription() const;

  bool _receiveData = false;
  bool _ReadSaveData = false;
  bool _isTipViewHidden = true;
  QTimer m_firstRowTimer;
  QPointer<FullScreenTipView> _tipView;
  QString m_tipPicture;
  QPointer<VZView> m_addRowBackground;
};

// ZixuanHeng: the user's self-selected stocks as a data grid, the landscape form of the self-selected page
// (2238). Its columns are the ones the user chose in the desktop client when the sync service knows them,
// else the page's default list; they are rebuilt whenever the synchronised list changes, also while the
// page is shown. Its request names the columns ("columnorder") and carries no market; a first landscape
// display shows a one-time tip. The portrait grid page (NewZiXuan) derives from it.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

#include "pages/market/data_grid.h"
#include "platform/notification_center.h"
#include "services/sync_pc_self_titles.h"
#include "ui/tip_views.h"

inline constexpr const char* kVZZixuanHengFirstDisp = "2238_FirstDisp";
inline constexpr const char* kVZZixuanHengTipCount = "ZixuanHeng_TipCount";
inline constexpr const char* kVZZixuanHengTipPicture = "syncpc.png";

// The column ids: the synchronised list when it holds any, else the default text split at ",".
QStringList VZZixuanColumns(const std::optional<QStringList>& synced, const QString& defaultText);
// The "columnorder" value: each id followed by "|"; a null text for no ids.
QString VZZixuanColumnText(const QStringList& ids);
// Whether the synchronised list asks for other columns than the shown ones.
bool VZZixuanTitlesDiffer(const std::optional<QStringList>& synced, const QStringList& shown);

// The first-use tip of one display: whether it is landscape, whether "2238_FirstDisp" exists and what
// the tip counter reads (-1 when absent).
struct VZZixuanTipStep {
  bool setFirstDisp = false;
  bool show = false;
  int storeCount = -1;  // -1: leave the counter
};
VZZixuanTipStep VZZixuanTipRule(bool landscape, bool firstDispSet, int tipCount);

class ZixuanHeng : public QXDataGridComponent,
                   public ISyncPcSelfTitlesObserver,
                   public FullScreenTipViewDelegate {
  Q_OBJECT
 public:
  explicit ZixuanHeng(QWidget* parent = nullptr);
  ZixuanHeng(VZNibDecoding, QWidget* parent);
  ~ZixuanHeng() override;

  void onFinishInflate() override;
  // Builds the column list and the grid's views anew.
  virtual void initColumnData();
  static QString getColumnDataString(const QStringList& ids) { return VZZixuanColumnText(ids); }
  bool isUpdateTitle() const;
  void parseDataFinished();
  // The sync service's news: the rebuild waits for the main loop, whatever thread told.
  void strPCArrayIDChanged(const std::optional<QStringList>& ids) override;

  // The grid request as it goes out (reads "marketId" and empties the table on a change).
  QString gridRequestText();
  void requestData(bool wait) override;

  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;

  void ShowTips();
  void HideTips(bool animated);
  void rientationDidChange();
  void clickedTipView() override;
  bool isTipShown() const { return !_isTipViewHidden && _tipView; }
  FullScreenTipView* tipView() const { return _tipView; }

  const QStringList& columnIds() const { return _arrayPreId; }

 protected:
  void ReleaseSubViews();
  virtual void performReleaseSubViews();
  // The tip rule of one display (after its request).
  void runTipRule();

  QPointer<FullScreenTipView> _tipView;
  bool _isTipViewHidden = true;

 private:
  void init();
  // The rotation while shown.
  VZObservations m_orientationNotice{this};
};

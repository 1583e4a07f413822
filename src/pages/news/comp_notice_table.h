// CompNoticeTableView: the notice list under a stock's F10 index (page 2263, opened by the index with
// "lastLinkUrl", "title", "stockCode" and "isReload"): one XML list read on "praseXml" (CDATA values only),
// each notice's title and age under a header with the list's name and update time, the stock's two-line
// title and the " F10" back button; a tap opens the notice reader 2265 on the rows shown. A list fetched
// within 900 s comes from the news file cache (any age without network).
//
// TableCellCompNotice: the row of the nib "TableCellCompNotice" (title over its time).
#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

#include "pages/news/news_f10_title.h"
#include "pages/news/news_feed.h"
#include "pages/news/news_list_load.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "ui/comp_view.h"

inline constexpr char kVZNoticeCellNib[] = "TableCellCompNotice";
inline constexpr char kVZNoticeHeaderPicture[] = "con_title_bg.png";
inline constexpr char kVZNoticeUpdateFormat[] = "更新:%1";
inline constexpr double kVZNoticeRowHeight = 52;
inline constexpr double kVZNoticeHeaderHeight = 40;

class TableCellCompNotice : public VZTableViewCell, public IVZNibAwaking {
  Q_OBJECT
 public:
  explicit TableCellCompNotice(QWidget* parent = nullptr);
  void awakeFromNib(const VZNib& nib) override;

  QPointer<QLabel> gonggaoTitle, gonggaoTime;
  QPointer<QObject> delegate;
};

class CompNoticeTableView : public CompView,
                            public IVZNibAwaking,
                            public IVZTableViewDataSource,
                            public IVZTableViewDelegate {
  Q_OBJECT
 public:
  explicit CompNoticeTableView(QWidget* parent = nullptr);
  CompNoticeTableView(VZNibDecoding, QWidget* parent);
  ~CompNoticeTableView() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void didDisappear() override;
  // Loads "lastLinkUrl" from the cache or the network (the argument is not used).
  void requestData(bool queued) override;
  int onNotifyProcess(const QVariant&) override { return -1; }
  // The load ends by itself; the spinner went with the time-out.
  void onAnswerTimeOut() override {}

  int numberOfSectionsInTableView(VZTableView*) override;
  int numberOfRowsInSection(VZTableView* table, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  double heightForRowAtIndexPath(VZTableView*, const VZIndexPath&) override { return kVZNoticeRowHeight; }
  double heightForHeaderInSection(VZTableView*, int) override { return kVZNoticeHeaderHeight; }
  QWidget* viewForHeaderInSection(VZTableView* table, int section) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;

  // Takes a finished load over (main thread).
  void takeLoad(const VZListLoad<VZNoticeDocument>& load);

  void setTableView(VZTableView* table);
  VZTableView* pTableView() const { return _pTableView; }
  const std::vector<VZNoticeRow>& rows() const { return _strArray; }
  const QString& name() const { return _name; }
  const QString& upTime() const { return _upTime; }
  const QString& strUrl() const { return _strUrl; }
  bool reloadFlag() const { return _bReload; }
  int loadsStarted() const { return m_loads.started; }
  int loadsEnded() const { return m_loads.ended; }

 private:
  void getRequestUrl();
  void stopAffairs();
  void setCurTitle();
  void startLoad(const std::optional<QByteArray>& cached);

  QPointer<VZTableView> _pTableView;
  QString _strUrl;
  std::vector<VZNoticeRow> _strArray;
  QString _name, _upTime;
  bool _bReload = true;
  bool _bHasLeftCurPage = false;
  std::unique_ptr<VZF10BackButton> _pNaviBtn;
  QPointer<QWidget> m_titleView;
  VZListLoads m_loads;
};

// ColumnsNaviTableView: the column navigation of the news tab (栏目): the news service's columns from the
// URL table's "LanMuDaoHang", each with today's count, downloaded on "requestXmlUrl" and read on
// "praseXml" (900 s from the news file cache, any age without network); a tap leaves a usage record
// ("columnId" and the id) and opens the column's news list 2706. The rows stay on the way to a column
// and back and are emptied when the page is left any other way.
#pragma once

#include <QPointer>
#include <QString>

#include <vector>

#include "pages/news/news_feed.h"
#include "pages/news/news_list_load.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "ui/comp_view.h"
#include "ui/look.h"

inline constexpr char kVZColumnsCellId[] = "ColumnsNavi";
inline constexpr char kVZColumnsUsageSegment[] = "columnId";
inline constexpr double kVZColumnsRowHeight = kVZRowHeight;

class ColumnsNaviTableView : public CompView,
                             public IVZNibAwaking,
                             public IVZTableViewDataSource,
                             public IVZTableViewDelegate {
  Q_OBJECT
 public:
  explicit ColumnsNaviTableView(QWidget* parent = nullptr);
  ColumnsNaviTableView(VZNibDecoding, QWidget* parent);
  ~ColumnsNaviTableView() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void didAppear() override;
  void didDisappear() override;
  // Loads the column list (the argument is not used).
  void requestData(bool queued) override;
  void onAnswerTimeOut() override {}

  int numberOfRowsInSection(VZTableView* table, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  double heightForRowAtIndexPath(VZTableView* table, const VZIndexPath&) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;

  // Takes a finished load over (main thread).
  void takeLoad(const VZListLoad<VZColumnDocument>& load);

  void setTableView(VZTableView* table);
  VZTableView* pTableView() const { return _pTableView; }
  const std::vector<VZColumnRow>& rows() const { return _strArray; }
  int loadsStarted() const { return m_loads.started; }
  int loadsEnded() const { return m_loads.ended; }

 private:
  void reloadData();
  void startLoad(const std::optional<QByteArray>& cached);
  void recordTap(const QString& columnId);

  QPointer<VZTableView> _pTableView;
  QString _strPreUrl;
  QString _strUrl;
  std::vector<VZColumnRow> _strArray;
  bool _bReload = true;
  VZListLoads m_loads;
};

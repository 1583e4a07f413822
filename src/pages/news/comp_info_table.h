// CompInfoTableView: a stock's F10 index ("公司资料(F10)", page 2231, opened with "stockCode"): one XML list
// per stock from the URL table's "GG_F10" (holding "f10_%@"), read on "praseXml" into sections of items,
// each item with its update time; an item of type 1 opens the F10 web page 2262, any other the notice
// list 2263. Every request and every tapped item sends a visit ping. The list stays on the way to an
// item's page and back and is emptied when the page is left any other way.
//
// TableCellCompInfo: the row of the nib "TableCell_CompInfo" (the item's name over its update text).
#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>

#include <vector>

#include "pages/news/news_feed.h"
#include "pages/news/news_list_load.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "ui/comp_view.h"

#include "platform/ui/activity_indicator.h"

inline constexpr char kVZF10CellNib[] = "TableCell_CompInfo";
inline constexpr double kVZF10RowHeight = 52;

class TableCellCompInfo : public VZTableViewCell, public IVZNibAwaking {
  Q_OBJECT
 public:
  explicit TableCellCompInfo(QWidget* parent = nullptr);
  void awakeFromNib(const VZNib& nib) override;

  QPointer<QLabel> zixunTitle, zixunTime;
  QPointer<QObject> delegate;
};

class CompInfoTableView : public CompViewExForNewsBack,
                          public IVZNibAwaking,
                          public IVZTableViewDataSource,
                          public IVZTableViewDelegate {
  Q_OBJECT
 public:
  explicit CompInfoTableView(QWidget* parent = nullptr);
  CompInfoTableView(VZNibDecoding, QWidget* parent);
  ~CompInfoTableView() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void didDisappear() override;
  // Sends the visit ping and loads the stock's list (the argument is not used).
  void requestData(bool queued) override;

  int numberOfSectionsInTableView(VZTableView*) override;
  int numberOfRowsInSection(VZTableView* table, int section) override;
  QString titleForHeaderInSection(VZTableView*, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  double heightForRowAtIndexPath(VZTableView*, const VZIndexPath&) override { return kVZF10RowHeight; }
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;

  // Takes a finished load over (main thread).
  void takeLoad(const VZListLoad<VZF10Document>& load);

  void setTableView(VZTableView* table);
  VZTableView* pTableView() const { return _pTableView; }
  const std::vector<VZF10Section>& sections() const { return _strArray; }
  const QString& strUrl() const { return _strUrl; }
  VZActivityIndicator* spinner() const { return _activityIndicatorView; }
  int loadsStarted() const { return m_loads.started; }
  int loadsEnded() const { return m_loads.ended; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void getRequestUrl();
  void setCurTitle();
  void removeXmlData();
  void reloadData();
  void startIndicatorAnnimation();
  void stopIndicatorAnnimation();
  void placeIndicator();
  void startLoad(const std::optional<QByteArray>& cached);
  static void sendVisit(const QString& id);

  QPointer<VZTableView> _pTableView;
  QString _strPreUrl;
  QString _strUrl;
  std::vector<VZF10Section> _strArray;
  QString _stockName;
  bool _bReload = true;
  bool _isNotReload = true;
  bool _bHasLeftCurPage = false;
  QPointer<VZActivityIndicator> _activityIndicatorView;
  VZListLoads m_loads;
};

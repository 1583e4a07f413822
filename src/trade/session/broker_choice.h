// The broker choice before a trading login (page 2012): TableAddBroker asks for the brokers on offer
// (1019), lists them by the first letter of their pinyin initials with an "A"–"Z" index or filters them by
// a typed text, and adds the chosen one: a broker without branch choice at once (2019 on page 2108), any
// other through the area and branch pages. Also here: the broker list's records, its pinyin index and
// filter, and the broker XML answer that the add and the branch page read.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "platform/ui/nib.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/table_view.h"
#include "ui/comp_view.h"

class BrokerManager;
class CVZStuffBaseStruct;
class CVZStuffTableStruct;

// Page parameters.
inline constexpr const char* kBrokerParamName = "qs_name";
inline constexpr const char* kBrokerParamArea = "qs_area";
inline constexpr const char* kBrokerParamGoto = "qs_goto";
inline constexpr const char* kBrokerParamClearSearch = "ClearSearchText";
inline constexpr const char* kBrokerAddedTip = "添加营业部成功";

// One broker of the list answer.
struct BrokerRecord {
  QString name;
  QString initials;
  QString flag;
  QString id;
};

// One entry of the pinyin index.
class BrokerIndex {
 public:
  QString _brokerName;
  // The initials' first character; none for empty initials.
  QString _brokerCode;
  int _sectionNum = 0;
  int _oringinIndex = 0;
  // The code when it is ASCII only, else nothing.
  QString getFirstCode() const;
};

// The records of a 1019 answer: none when a column is missing or the columns differ in length; rows with
// a missing cell (a null text) are left out.
std::optional<QList<BrokerRecord>> VZBrokerRecords(const QList<QStringList>& columns);
std::optional<QList<BrokerRecord>> VZBrokerRecords(CVZStuffTableStruct* table);
// The 27 index sections ("A"–"Z", "#") of the records, each in answer order.
QList<QList<BrokerIndex>> VZBrokerSections(const QList<BrokerRecord>& records);
QStringList VZBrokerSectionTitles();
// The records the search text picks, in list order.
QList<BrokerRecord> VZFilterBrokers(const QList<BrokerRecord>& records, const QString& text);

// One element start of a broker XML answer.
struct BrokerXmlEvent {
  QString name;
  QVariantMap attributes;
};
// The element starts of a decoded answer (its declared encoding does not matter: the text is decoded
// already); external entities are never resolved. False, after a logged line, for a damaged document.
bool VZReadBrokerXml(const QString& text, const std::function<void(const BrokerXmlEvent&)>& start);
// The branch record of an "item": exactly the attributes present among those the pages carry.
QVariantMap VZBrokerBranchRecord(const BrokerXmlEvent& item);
// The decoded text of an XML answer's GB18030 bytes; null when they do not convert.
QString VZBrokerXmlText(CVZStuffBaseStruct* answer);

// The saved-branch list the pages work on (the app frame's; tests may put their own).
BrokerManager* VZTradeBrokers();
void VZSetTradeBrokersForTest(BrokerManager* brokers);
// Whether the app user is a registered user (true without an id convertor, as the login page has it).
bool VZTradeUserRegistered();
// The list's two uploads: to the user-data service, or (setting) to the branch service. Tests may take
// them in place of the list; an empty function puts the list back.
void VZTradeUploadBrokers(bool setting);
void VZSetTradeBrokerUploadSink(std::function<void(bool setting)> sink);
// Hands a branch record to the list: on success selects it (index 0) and sends both uploads.
bool VZTradeAddBranch(const QVariantMap& record);

class TableAddBroker : public CompView,
                       public IVZNibAwaking,
                       public IVZTableViewDataSource,
                       public IVZTableViewDelegate,
                       public IVZSearchBarDelegate {
  Q_OBJECT

 public:
  explicit TableAddBroker(QWidget* parent = nullptr);
  TableAddBroker(VZNibDecoding decoding, QWidget* parent);
  ~TableAddBroker() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void didDisappear() override;
  void requestData(bool queue) override;
  void setData(CVZStuffBaseStruct* answer) override;
  void reloadData();

  void filterResult();
  void clearSearchTextStatue();
  // The records from a 1019 answer's columns (also the tests' way in).
  void takeRecords(const std::optional<QList<BrokerRecord>>& records);
  void takeXml(const QString& text);

  int numberOfSectionsInTableView(VZTableView* table) override;
  int numberOfRowsInSection(VZTableView* table, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  QString titleForHeaderInSection(VZTableView* table, int section) override;
  QStringList sectionIndexTitlesForTableView(VZTableView* table) override;
  int sectionForSectionIndexTitle(VZTableView* table, const QString& title, int index) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void scrollViewWillBeginDragging(VZScrollView* scrollView) override;

  void searchBarTextDidBeginEditing(VZSearchBar* bar) override;
  void searchBarTextDidChange(VZSearchBar* bar, const QString& text) override;
  void searchBarSearchButtonClicked(VZSearchBar* bar) override;
  void searchBarCancelButtonClicked(VZSearchBar* bar) override;

  // For tests and the nib.
  void setParts(VZTableView* table, QWidget* cover, VZSearchBar* bar);
  VZTableView* tableView() const { return _tableView; }
  QWidget* coverView() const { return _coverView; }
  VZSearchBar* searchBar() const { return _searchBar; }
  bool isSearching() const { return _bSearching; }
  const QList<BrokerRecord>& brokers() const { return _allBrokers; }
  const QList<BrokerRecord>& results() const { return _results; }
  const QList<QList<BrokerIndex>>& sections() const { return _sections; }

 private:
  void showCover(bool show);
  void addDirectly(const BrokerRecord& record);

  QPointer<VZTableView> _tableView;
  QPointer<QWidget> _coverView;
  QPointer<VZSearchBar> _searchBar;
  QList<BrokerRecord> _allBrokers;
  QList<BrokerRecord> _results;
  QList<QList<BrokerIndex>> _sections;
  QStringList _indexTitles;
  int _rowCount = 0;
  bool _bSearching = false;
  bool _bSuccess = false;
  bool _built = false;
};

/*
 * Lets the user pick a broker and adds its branch to the saved list. Each appearance of
 * TableAddBroker requests the list; the table answer becomes records, which are kept flat for
 * searching and grouped by initial for browsing. The flag _bSearching decides which of the two the
 * table callbacks read, so it has to be set before a reload. A chosen row either requests its
 * branch by id, whose XML answer is added, saved and uploaded before the move to the login page,
 * or opens the area page with the broker's name.
 */
#include "trade/session/broker_choice.h"

#include <QLabel>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "app/app_frame.h"
#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/data_ids.h"
#include "comm/request_ids.h"
#include "config/id_convertor.h"
#include "config/page_ids.h"
#include "kit/bridges.h"
#include "kit/text_codec.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "platform/ui/look.h"
#include "platform/ui/navigation_item.h"
#include "services/broker_manager.h"
#include "services/ui_services.h"
#include "trade/kit/trade_request.h"
#include "trade/kit/trade_text_handler.h"
#include "ui/look.h"
#include "ui/page_view.h"

namespace {

VZRequestText BrokerListRequest(int instance) {
  return VZRequestText(instance, kRequestIdBrokerList).line("startrow", 0).lines(VZTradeDeviceLine());
}

// The branch picked by its id: "#<id>#!#".
VZRequestText DirectAddRequest(int instance, const QString& list) {
  return VZRequestText(instance, kRequestIdBranchById).line("yyblist", list).lines(VZTradeDeviceLine());
}

constexpr char kTitle[] = "选择添加券商";
constexpr char kPlaceholder[] = "搜索请输每个汉字的首字母";
constexpr char kCancel[] = "取消";
constexpr char kPrompt[] = "提示";
constexpr char kOk[] = "确定";
constexpr char kCellId[] = "BrokerCell";
constexpr double kCoverAlpha = 0.8;
// The alpha comes to int(255 * 0.8) = 204, so the list still shows faintly through the black.
const QColor kCover(0, 0, 0, int(255 * kCoverAlpha));

// The attributes of an "item" the pages carry.
const char* const kItemAttributes[] = {"yybname", "accounttype", "qsid",  "wtid",  "area",
                                       "qsname",  "dtkltype",    "getzb", "zztype"};

BrokerManager* g_testBrokers = nullptr;
// A function-local static, built on first use, so a sink can be set at any time without depending
// on the order of static initialisation.
std::function<void(bool)>& UploadSink() {
  static std::function<void(bool)> sink;
  return sink;
}

// Reads one column as strings. A null cell still yields an entry, a null string, so that row r
// means the same broker in each column; found separates a missing column from one with no rows.
QStringList ColumnOf(CVZStuffTableStruct* table, int dataId, bool& found) {
  auto* texts = table ? table->GetBodyText() : nullptr;
  const CVZArrayPtr<CVZString16>* column = texts ? texts->FindObj(dataId) : nullptr;
  found = column != nullptr;
  QStringList out;
  if (!column) return out;
  for (int i = 0; i < column->GetSize(); ++i) {
    const CVZString16* s = column->GetAt(i);
    out << (s && s->Ptr() ? QString::fromUtf16(reinterpret_cast<const char16_t*>(s->Ptr()), s->GetLength())
                          : QString());
  }
  return out;
}

// QString::contains is true for an empty needle. Without the first test, a search typed wholly in
// Chinese would have an empty ASCII part and match each broker.
bool Contains(const QString& haystack, const QString& needle) {
  return !needle.isEmpty() && haystack.contains(needle, Qt::CaseSensitive);
}

}  // namespace

// ---- list, index, filter

QString BrokerIndex::getFirstCode() const {
  // One character outside ASCII voids the whole code, and the null result sends the entry to the
  // "#" section.
  for (QChar c : _brokerCode)
    if (c.unicode() >= 0x80) return QString();
  return _brokerCode;
}

// Joins four parallel columns, in the order name, initials, flag, id. A wrong column count or
// unequal lengths refuse the whole list, since rows could no longer be paired; a null cell drops
// just its own row, while an empty one is kept. Zero rows give an empty list, not nullopt.
std::optional<QList<BrokerRecord>> VZBrokerRecords(const QList<QStringList>& columns) {
  if (columns.size() != 4) return std::nullopt;
  const qsizetype rows = columns.first().size();
  for (const QStringList& column : columns)
    if (column.size() != rows) return std::nullopt;
  QList<BrokerRecord> out;
  for (qsizetype r = 0; r < rows; ++r) {
    const QString& name = columns[0][r];
    const QString& initials = columns[1][r];
    const QString& flag = columns[2][r];
    const QString& id = columns[3][r];
    if (name.isNull() || initials.isNull() || flag.isNull() || id.isNull()) continue;
    out.append({name, initials, flag, id});
  }
  return out;
}

std::optional<QList<BrokerRecord>> VZBrokerRecords(CVZStuffTableStruct* table) {
  QList<QStringList> columns;
  // The order of these ids has to match the column indices 0 to 3 read by the overload above;
  // swapping two would mix up the fields without any error.
  for (int id : {kDataIdBrokerName, kDataIdBrokerInitials, kDataIdBrokerFlag, kDataIdBrokerId}) {
    bool found = false;
    columns.append(ColumnOf(table, id, found));
    if (!found) return std::nullopt;
  }
  return VZBrokerRecords(columns);
}

QStringList VZBrokerSectionTitles() {
  QStringList titles;
  for (char c = 'A'; c <= 'Z'; ++c) titles << QString(QChar(c));
  titles << QStringLiteral("#");
  return titles;
}

// Groups the records into 27 fixed sections, keeping their order within each. Initials "cjzq" give
// code "c", upper-cased to "C", so section 2; "9x" or empty initials give section 26.
QList<QList<BrokerIndex>> VZBrokerSections(const QList<BrokerRecord>& records) {
  QList<QList<BrokerIndex>> sections(27);
  for (int i = 0; i < records.size(); ++i) {
    BrokerIndex entry;
    entry._brokerName = records[i].name;
    if (!records[i].initials.isEmpty()) entry._brokerCode = records[i].initials.left(1);
    // The position in the flat list outlives the grouping; didSelectRowAtIndexPath uses it to get
    // from a section row back to the full record, so both must come from the same list.
    entry._oringinIndex = i;
    // A letter in either case goes to its letter; anything else, and no code, to "#".
    const QString code = entry.getFirstCode().toUpper();
    const char16_t c = code.isEmpty() ? u'#' : code.front().unicode();
    entry._sectionNum = c >= u'A' && c <= u'Z' ? int(c - u'A') : 26;
    sections[entry._sectionNum].append(entry);
  }
  return sections;
}

// Keeps the records whose name or initials contain the text, or whose place in the full list does.
// Blank text keeps them all. Trimming serves that test alone: a space typed after a name is part
// of what is searched.
QList<BrokerRecord> VZFilterBrokers(const QList<BrokerRecord>& records, const QString& text) {
  const QString trimmed = text.trimmed();
  const bool empty = trimmed.isEmpty();
  // The text as typed (not trimmed) in lower case, and its ASCII part.
  const QString lower = text.toLower();
  QString ascii;
  for (QChar c : lower)
    if (c.unicode() < 128) ascii += c;
  QList<BrokerRecord> out;
  for (int i = 0; i < records.size(); ++i) {
    const BrokerRecord& r = records[i];
    // The place counts from 1 and ends in a dot, so typing "2" finds 2, 12 and 20, while "2."
    // finds 2 and 12 but not 20.
    const QString position = QString::asprintf("%d.", i + 1);
    if (empty || Contains(r.name, lower) || Contains(r.initials, lower) || Contains(r.name, ascii) ||
        Contains(r.initials, ascii) || Contains(position, ascii))
      out.append(r);
  }
  return out;
}

// ---- the broker XML answer

bool VZReadBrokerXml(const QString& text, const std::function<void(const BrokerXmlEvent&)>& start) {
  // The reader is handed the decoded text as UTF-8 with a declaration that says so.
  QString document = text;
  // The declaration is removed because it may name the encoding of the original bytes. With none
  // present the XML reader assumes UTF-8, which is what toUtf8 supplies; a leftover GBK
  // declaration would make it misread them.
  static const QRegularExpression kDeclaration(QStringLiteral("^\\s*<\\?xml[^>]*\\?>"));
  document.remove(kDeclaration);
  QXmlStreamReader reader(document.toUtf8());
  while (!reader.atEnd()) {
    // Only start elements reach the callback, in document order, with their attributes; element
    // text and end tags are skipped.
    if (reader.readNext() != QXmlStreamReader::StartElement) continue;
    BrokerXmlEvent event;
    event.name = reader.name().toString();
    for (const QXmlStreamAttribute& a : reader.attributes())
      event.attributes.insert(a.qualifiedName().toString(), a.value().toString());
    start(event);
  }
  // A parse error can surface after earlier elements were already handed over, so a false result
  // does not mean that the callback never ran.
  if (reader.hasError()) {
    Fun_Vz_Trace_ToFile("broker xml: %s", reader.errorString().toUtf8().constData());
    return false;
  }
  return true;
}

// Copies just the listed attributes. One that is missing leaves no key in the record, while one
// present but empty keeps its key with an empty value.
QVariantMap VZBrokerBranchRecord(const BrokerXmlEvent& item) {
  QVariantMap record;
  for (const char* key : kItemAttributes) {
    const QString name = QLatin1String(key);
    if (item.attributes.contains(name)) record.insert(name, item.attributes.value(name));
  }
  return record;
}

// Decodes the XML answer. A null string means no XML, no text or failed decoding; callers tell
// that apart from an empty document with isNull.
QString VZBrokerXmlText(CVZStuffBaseStruct* answer) {
  if (!answer || !answer->IsXmlData()) return QString();
  const CVZString16* text = static_cast<CVZStuffTextStruct*>(answer)->GetStrText();
  if (!text || !text->Ptr()) return QString();
  const char* bytes = reinterpret_cast<const char*>(text->Ptr());
  // The buffer is typed as 16-bit units but holds GB18030 bytes, hence the doubling. strnlen then
  // stops at a zero byte: five bytes and a zero pad fill three units, a limit of 6, and yield 5.
  const int length = int(strnlen(bytes, size_t(text->GetLength()) * 2));
  CVZString16 decoded;
  if (!VZGB18030ToString16(bytes, length, decoded)) {
    VZ_ASSERT_FAIL();
    return QString();
  }
  QString out = CopyVZStringToNsString(&decoded);
  // An empty document must not come back null, as null stands for failure here.
  return out.isNull() ? QString(QLatin1String("")) : out;
}

// ---- the saved list

BrokerManager* VZTradeBrokers() {
  // A manager set for tests takes precedence over the application's; without either a frame or a
  // test manager the result is null, which callers have to check.
  if (g_testBrokers) return g_testBrokers;
  CVZAppFrame* frame = VZGetAppFrame();
  return frame ? frame->GetBrokerManager() : nullptr;
}

void VZSetTradeBrokersForTest(BrokerManager* brokers) {
  g_testBrokers = brokers;
}

bool VZTradeUserRegistered() {
  CVZIDConvertor* ids = VZGetIDConvertor();
  // With no id convertor the user counts as registered, so no detour to the login page is made.
  return !ids || ids->IsUserAccountRegistered();
}

void VZSetTradeBrokerUploadSink(std::function<void(bool setting)> sink) {
  UploadSink() = std::move(sink);
}

void VZTradeUploadBrokers(bool setting) {
  // A set sink replaces the upload entirely and is called even when there is no broker manager.
  if (UploadSink()) {
    UploadSink()(setting);
    return;
  }
  BrokerManager* brokers = VZTradeBrokers();
  if (!brokers) return;
  if (setting)
    brokers->upLoadBrokerSetting();
  else
    brokers->upLoadUData();
}

bool VZTradeAddBranch(const QVariantMap& record) {
  BrokerManager* brokers = VZTradeBrokers();
  // A missing manager or a refused record ends here, before the selection, the file or the uploads
  // are touched.
  if (!brokers || !brokers->AddBroker(record)) return false;
  brokers->setSelectIndex(0);
  // Written at once: a desktop quit has no background step that would write it.
  brokers->saveArrayToFile();
  VZTradeUploadBrokers(false);
  VZTradeUploadBrokers(true);
  return true;
}

// ---- TableAddBroker

TableAddBroker::TableAddBroker(QWidget* parent) : CompView(parent) {}

TableAddBroker::TableAddBroker(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

TableAddBroker::~TableAddBroker() {
  // The child widgets are destroyed only after this destructor's body, by the QWidget base, so
  // they must let go of the delegate pointers before this object's own part is gone.
  if (_tableView) {
    _tableView->setDataSource(nullptr);
    _tableView->setDelegate(nullptr);
  }
  if (_searchBar) _searchBar->setDelegate(nullptr);
}

void TableAddBroker::awakeFromNib(const VZNib& nib) {
  setParts(nib.Find<VZTableView>(QStringLiteral("_tableView")), nib.Find(QStringLiteral("_coverView")),
           nib.Find<VZSearchBar>(QStringLiteral("_searchBar")));
}

// Takes over the three widgets, each of which may be null; the other methods test for that before
// use.
void TableAddBroker::setParts(VZTableView* table, QWidget* cover, VZSearchBar* bar) {
  _tableView = table;
  _coverView = cover;
  _searchBar = bar;
  if (_tableView) {
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
  }
  if (_searchBar) _searchBar->setDelegate(this);
}

void TableAddBroker::onFinishInflate() {
  // The set-up runs once; a repeated call returns without resetting anything.
  if (_built) return;
  _built = true;
  showCover(false);
  if (_searchBar) {
    _searchBar->setShowsCancelButton(true);
    _searchBar->setCancelButtonTitle(QString::fromUtf8(kCancel));
    _searchBar->setAutocorrection(false);
    _searchBar->setPlaceholder(QString::fromUtf8(kPlaceholder));
    // The app's keyboard types the broker's name or initials.
    if (VZTextField* field = _searchBar->textField()) field->setShowsSoftKeyboard(true);
  }
  if (auto* page = qobject_cast<PageView*>(parentWidget()); page && page->titleItem())
    page->titleItem()->setTitle(QString::fromUtf8(kTitle));
  _rowCount = 0;
  // The index strip gets the 26 letters only. The "#" section still exists as the last one and is
  // reached by scrolling.
  _indexTitles = VZBrokerSectionTitles().mid(0, 26);
}

void TableAddBroker::showCover(bool show) {
  if (!_coverView) return;
  if (show) {
    // A style sheet would win over the palette, so it is cleared before the translucent colour is
    // set; raise then puts the cover above its siblings.
    _coverView->setStyleSheet(QString());
    _coverView->setAutoFillBackground(true);
    QPalette palette = _coverView->palette();
    palette.setColor(QPalette::Window, kCover);
    _coverView->setPalette(palette);
    _coverView->raise();
  }
  _coverView->setVisible(show);
}

void TableAddBroker::willAppear() {
  if (!VZTradeUserRegistered()) QX_UI_Public_Proxy::GogoPageWithId(kPageTradeLogin, QString());
  reloadData();
}

void TableAddBroker::didAppear() {
  const VZPageData& data = getPageData();
  // Only a "YES" in the page data empties the search and scrolls to the top. The list is requested
  // again in either case.
  if (data && data->value(QLatin1String(kBrokerParamClearSearch)).toString() == QLatin1String("YES")) {
    if (_searchBar) _searchBar->setText(QString());
    if (_tableView) _tableView->setContentOffset(QPointF(0, 0), false);
    _bSearching = false;
  }
  requestData(true);
}

void TableAddBroker::willDisappear() {
  if (_searchBar) _searchBar->resignFirstResponder();
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void TableAddBroker::didDisappear() {
  _bSearching = false;
  showCover(false);
}

void TableAddBroker::reloadData() {
  // Reloads each table found beneath this component, not just _tableView.
  for (VZTableView* table : findChildren<VZTableView*>()) table->reloadData();
}

void TableAddBroker::requestData(bool queue) {
  // The wait view raised here stays up until setData receives a non-null answer.
  setParentViewWaitViewActivity(true);
  VZSendTradeText(kTradeRequestPlain, getPageId(), getInstanceId(), queue,
                  BrokerListRequest(getInstanceId()));
}

// Sorts the answers by kind: a table is the broker list, XML the result of adding a branch, and
// text a message for the user. Texts of types other than 16 and 32, and empty ones, are dropped.
void TableAddBroker::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  setParentViewWaitViewActivity(false);
  if (answer->IsTableData()) {
    takeRecords(VZBrokerRecords(static_cast<CVZStuffTableStruct*>(answer)));
  } else if (answer->IsXmlData()) {
    const QString text = VZBrokerXmlText(answer);
    if (!text.isNull()) takeXml(text);
  } else if (answer->IsTextData()) {
    auto* text = static_cast<CVZStuffTextStruct*>(answer);
    const unsigned long type = text->GetType();
    const QString body = CopyVZStringToNsString(text->GetStrText());
    if ((type == 16 || type == 32) && !body.isEmpty()) QX_UI_Public_Proxy::ShowTipNs(body);
  }
}

void TableAddBroker::takeRecords(const std::optional<QList<BrokerRecord>>& records) {
  // Everything is emptied first, so an unreadable table (nullopt) leaves an empty page and not
  // stale rows whose origin indices no longer fit.
  _sections.clear();
  _allBrokers.clear();
  _results.clear();
  _rowCount = 0;
  if (records) {
    _allBrokers = *records;
    _results = *records;
    _rowCount = int(records->size());
    _sections = VZBrokerSections(_allBrokers);
  }
  reloadData();
}

void TableAddBroker::takeXml(const QString& text) {
  // Elements are handled as they are met: the root clears the flag, an item is added to the saved
  // list at once, and a ret with code 0 sets the flag. The tip and the page change wait until the
  // whole text is read.
  VZReadBrokerXml(text, [this](const BrokerXmlEvent& event) {
    if (event.name == QLatin1String("wlh_query_yyb")) {
      _bSuccess = false;
    } else if (event.name == QLatin1String("item")) {
      VZTradeAddBranch(VZBrokerBranchRecord(event));
    } else if (event.name == QLatin1String("ret")) {
      if (event.attributes.value(QStringLiteral("code")).toString().toInt() == 0) {
        _bSuccess = true;
      } else {
        VZGetUiServices()->ShowAlert(QString::fromUtf8(kPrompt),
                                     event.attributes.value(QStringLiteral("msg")).toString(),
                                     {QString::fromUtf8(kOk)}, nullptr);
      }
    }
  });
  if (_bSuccess) {
    // The flag is used up here, so a later answer without a ret element cannot repeat the tip and
    // the page change.
    _bSuccess = false;
    QX_UI_Public_Proxy::ShowTipNs(QString::fromUtf8(kBrokerAddedTip));
    QX_UI_Public_Proxy::GogoPageWithId(kPageTradeLogin, QString());
  }
}

// Search.

void TableAddBroker::filterResult() {
  _bSearching = true;
  // Filtering starts from the full list and not from the previous results, so deleting a character
  // brings brokers back.
  _results = VZFilterBrokers(_allBrokers, _searchBar ? _searchBar->text() : QString());
  showCover(false);
  reloadData();
}

void TableAddBroker::clearSearchTextStatue() {
  const VZPageData& data = getPageData();
  // Only an existing entry is changed to "NO", which keeps the next didAppear from clearing the
  // search; page data without the key stays as it is.
  if (data && data->contains(QLatin1String(kBrokerParamClearSearch)))
    data->insert(QLatin1String(kBrokerParamClearSearch), QStringLiteral("NO"));
}

void TableAddBroker::searchBarTextDidBeginEditing(VZSearchBar* bar) {
  // Text left from before is filtered again at once, since cancelling or leaving the page ends the
  // search without emptying the field here.
  if (bar->text().isEmpty())
    showCover(true);
  else
    filterResult();
}

void TableAddBroker::searchBarTextDidChange(VZSearchBar*, const QString& text) {
  if (!text.isEmpty()) {
    filterResult();
    return;
  }
  // Emptied text goes back to the lettered sections, dimmed by the cover until typing resumes or
  // the search is ended.
  showCover(true);
  _bSearching = false;
  reloadData();
}

void TableAddBroker::searchBarSearchButtonClicked(VZSearchBar* bar) {
  // With text present the results stay and only the keyboard goes; with none, the cover has to be
  // lifted or it would go on hiding the list.
  if (bar->text().isEmpty()) {
    _bSearching = false;
    showCover(false);
  }
  bar->resignFirstResponder();
}

void TableAddBroker::searchBarCancelButtonClicked(VZSearchBar* bar) {
  clearSearchTextStatue();
  _bSearching = false;
  showCover(false);
  reloadData();
  bar->resignFirstResponder();
}

void TableAddBroker::scrollViewWillBeginDragging(VZScrollView*) {
  if (_searchBar) _searchBar->resignFirstResponder();
}

// Table.

int TableAddBroker::numberOfSectionsInTableView(VZTableView*) {
  // A search shows one flat section; otherwise there are 27, or none until a list has arrived.
  return _bSearching ? 1 : int(_sections.size());
}

int TableAddBroker::numberOfRowsInSection(VZTableView*, int section) {
  if (_bSearching) return int(_results.size());
  return section >= 0 && section < _sections.size() ? int(_sections[section].size()) : 0;
}

QString TableAddBroker::titleForHeaderInSection(VZTableView*, int section) {
  // Sections without brokers get no header, so unused letters leave no title in the list.
  if (_bSearching || section < 0 || section >= _sections.size() || _sections[section].isEmpty())
    return QString();
  return VZBrokerSectionTitles().value(section);
}

QStringList TableAddBroker::sectionIndexTitlesForTableView(VZTableView*) {
  return _bSearching ? QStringList() : _indexTitles;
}

int TableAddBroker::sectionForSectionIndexTitle(VZTableView*, const QString& title, int) {
  // Letters lead both lists in the same order, so the title's index is also its section: "C" gives
  // 2. An unknown title gives -1, which is raised to 0.
  return std::max(0, int(_indexTitles.indexOf(title)));
}

VZTableViewCell* TableAddBroker::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  VZTableViewCell* cell = table->dequeueReusableCellWithIdentifier(QLatin1String(kCellId));
  QLabel* label = nullptr;
  if (!cell) {
    cell = new VZTableViewCell(VZTableViewCellStyle::Default, QLatin1String(kCellId));
    label = new QLabel(cell->contentView());
    label->setObjectName(QStringLiteral("brokerName"));
    label->setGeometry(20, 0, 200, 44);
    label->setFont(vzlook::Font(kVZBrokerFontSize));
    label->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
  } else {
    label = cell->contentView()->findChild<QLabel*>(QStringLiteral("brokerName"));
  }
  // The name starts out empty and is set in each case, so a reused cell cannot keep the text of
  // its former row when the path is out of range.
  QString name;
  if (_bSearching) {
    name = _results.value(indexPath.row).name;
  } else if (indexPath.section < _sections.size() && indexPath.row < _sections[indexPath.section].size()) {
    name = _sections[indexPath.section][indexPath.row]._brokerName;
  }
  if (label) label->setText(name);
  return cell;
}

// Finds the record behind the row, then chooses: flag 1 with an id adds the broker directly,
// another named record opens the area page, and a row without a record or name is merely
// deselected. A record with flag "1" but an empty id therefore goes to the area page.
void TableAddBroker::didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  std::optional<BrokerRecord> record;
  if (_bSearching) {
    if (indexPath.row < _results.size()) record = _results[indexPath.row];
  } else if (indexPath.section < _sections.size() && indexPath.row < _sections[indexPath.section].size()) {
    const int origin = _sections[indexPath.section][indexPath.row]._oringinIndex;
    if (origin < _allBrokers.size()) record = _allBrokers[origin];
  }
  if (record && !record->name.isEmpty() && !record->id.isEmpty() && !record->flag.isEmpty() &&
      record->flag.toInt() == 1) {
    addDirectly(*record);
  } else if (record && !record->name.isEmpty()) {
    clearSearchTextStatue();
    QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPageBrokerArea,
                                                {{QLatin1String(kBrokerParamName), record->name},
                                                 {QLatin1String(kBrokerParamGoto), QStringLiteral("YES")}});
  } else {
    table->deselectRowAtIndexPath(indexPath, true);
  }
}

void TableAddBroker::addDirectly(const BrokerRecord& record) {
  setParentViewWaitViewActivity(true);
  // An id of 57 is sent as "#57#!#".
  const QString list = QStringLiteral("#") + record.id + QStringLiteral("#!#");
  VZSendTradeText(kTradeRequestPlain, kPageBrokerByWtid, getInstanceId(), false,
                  DirectAddRequest(getInstanceId(), list));
}

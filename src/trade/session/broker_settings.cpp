/*
 * Drives three table pages that lead a user from a broker's areas to its branches and on to the
 * list of saved branches. The area and branch pages take their input from page parameters:
 * didAppear uses up the "YES" mark and sends the request, setData turns the answer into a list,
 * and reloadTable makes the table read that list through rowCount and rowText. The saved-branch
 * page fills its list from the broker manager instead. The lists are emptied when a page has
 * disappeared, so what is shown is built anew on the next visit.
 */
#include "trade/session/broker_settings.h"

#include <QLabel>
#include <QTimer>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/data_ids.h"
#include "comm/request_ids.h"
#include "config/page_ids.h"
#include "kit/bridges.h"
#include "kit/vz_string.h"
#include "kit/vz_trace.h"
#include "platform/strings_table.h"
#include "platform/ui/look.h"
#include "platform/ui/navigation_item.h"
#include "services/broker_manager.h"
#include "services/ui_services.h"
#include "trade/kit/trade_request.h"
#include "trade/kit/trade_text_handler.h"
#include "trade/session/broker_choice.h"
#include "ui/common_process.h"
#include "ui/frame_work.h"
#include "ui/look.h"
#include "ui/page_view.h"

namespace {

VZRequestText AreaRequest(int instance, const QString& broker) {
  return VZRequestText(instance, kRequestIdBrokerAreas)
      .line("startrow", 0)
      .line("qs_name", broker)
      .lines(VZTradeDeviceLine());
}

// Broker and area go out exactly as the page parameters hold them; takeXml later compares the
// answer's items with these same two texts.
VZRequestText BranchRequest(int instance, const QString& broker, const QString& area) {
  return VZRequestText(instance, kRequestIdBranchList)
      .line("startrow", 0)
      .line("qs_name", broker)
      .line("area_name", area)
      .lines(VZTradeDeviceLine());
}

VZRequestText SettingsRequest(int instance) {
  return VZRequestText(instance, kRequestIdBrokerSettings).line("startrow", 0).lines(VZTradeDeviceLine());
}

constexpr char kAreaTitle[] = "选择开户地区";
constexpr char kBranchTitleKey[] = "选择营业部站点";
constexpr char kSettingsTitleKey[] = "券商设置";
constexpr char kBrokerSettingsPrompt[] = "提示";
constexpr char kBrokerSettingsOk[] = "确定";
constexpr char kLimit[] = "您最多只能添加%1个营业部，请先删除不使用的营业部后再添加新的营业部!";
// Shared by the three pages. A cell reused under this id is expected to carry a label named
// "rowText".
constexpr char kBrokerSettingsCellId[] = "BrokerListCell";

// An exact, case-sensitive match; the null text that param gives for a missing parameter counts as
// no.
bool IsYes(const QString& value) {
  return value == QLatin1String("YES");
}

// A null cell stays in the list as a null text, so that an index here is still the row number of
// the answer; takeAreas relies on this. A missing table, body or column gives an empty list.
QStringList AreaColumn(CVZStuffTableStruct* table) {
  auto* texts = table ? table->GetBodyText() : nullptr;
  const CVZArrayPtr<CVZString16>* column = texts ? texts->FindObj(kDataIdBrokerArea) : nullptr;
  QStringList out;
  if (!column) return out;
  for (int i = 0; i < column->GetSize(); ++i) {
    const CVZString16* s = column->GetAt(i);
    out << (s && s->Ptr() ? QString::fromUtf16(reinterpret_cast<const char16_t*>(s->Ptr()), s->GetLength())
                          : QString());
  }
  return out;
}

void GoTo(int pageId, const QVariantMap& params = {}) {
  if (params.isEmpty())
    QX_UI_Public_Proxy::GogoPageWithId(pageId, QString());
  else
    QX_UI_Public_Proxy::GogoPageWithIdAndParams(pageId, params);
}

// An object without the property also gives 0, because an invalid QVariant converts to 0.
int TagOf(QObject* sender) {
  return sender ? sender->property("tag").toInt() : 0;
}

}  // namespace

// The broker is put in front unless the branch name already contains it: "A" with "North" gives
// "A_North", while "A" with "A North" stays "A North". An empty broker name counts as contained,
// so no lone "_" appears.
QString VZBrokerDisplayName(const QVariantMap& entry) {
  const QString branch = entry.value(QStringLiteral("yybname")).toString();
  if (!entry.contains(QStringLiteral("qsname"))) return branch;
  const QString broker = entry.value(QStringLiteral("qsname")).toString();
  return branch.contains(broker) ? branch : broker + QStringLiteral("_") + branch;
}

// ---- BrokerListPageBase

BrokerListPageBase::BrokerListPageBase(QWidget* parent) : CompView(parent) {}

BrokerListPageBase::BrokerListPageBase(VZNibDecoding decoding, QWidget* parent)
    : CompView(decoding, parent) {}

// The table holds this page as data source and delegate, so both are taken back here; a table that
// outlives the page would otherwise call a destroyed object.
BrokerListPageBase::~BrokerListPageBase() {
  setTableView(nullptr);
}

void BrokerListPageBase::awakeFromNib(const VZNib& nib) {
  setTableView(nib.Find<VZTableView>(QStringLiteral("_tableView")));
}

// The old table is released before the new one is bound. Passing the same table again is harmless,
// as it is bound anew at the end.
void BrokerListPageBase::setTableView(VZTableView* table) {
  if (_tableView) {
    _tableView->setDataSource(nullptr);
    _tableView->setDelegate(nullptr);
  }
  _tableView = table;
  if (_tableView) {
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
  }
}

// The check starts a page change but reports nothing to its caller, so an override that calls it,
// as the settings page does, carries on with its own steps.
void BrokerListPageBase::willAppear() {
  if (!VZTradeUserRegistered()) GoTo(kPageTradeLogin);
}

void BrokerListPageBase::reloadTable() {
  if (_tableView) _tableView->reloadData();
}

// A missing parameter gives a null text and a present but empty one need not. The isNull checks in
// requestData therefore stop on the first and may let the second through.
QString BrokerListPageBase::param(const char* key) const {
  const VZPageData& data = getPageData();
  if (!data || !data->contains(QLatin1String(key))) return QString();
  return data->value(QLatin1String(key)).toString();
}

QString BrokerListPageBase::getBrokerName() const {
  return param(kBrokerParamName);
}

// Works only while the page view is the direct parent and has a title item; otherwise the title is
// silently left as it was.
void BrokerListPageBase::setPageTitle(const QString& title) {
  if (auto* page = qobject_cast<PageView*>(parentWidget()); page && page->titleItem())
    page->titleItem()->setTitle(title);
}

int BrokerListPageBase::numberOfRowsInSection(VZTableView*, int section) {
  return section == 0 ? rowCount() : 0;
}

// The label is made once per cell and found again by its object name on reuse. Frame, font and
// text are set anew for each row, starting from the full font size, so a reused cell does not keep
// the shrunken font of an earlier long name.
VZTableViewCell* BrokerListPageBase::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  VZTableViewCell* cell = table->dequeueReusableCellWithIdentifier(QLatin1String(kBrokerSettingsCellId));
  QLabel* label = nullptr;
  if (!cell) {
    cell = new VZTableViewCell(VZTableViewCellStyle::Default, QLatin1String(kBrokerSettingsCellId));
    label = new QLabel(cell->contentView());
    label->setObjectName(QStringLiteral("rowText"));
    label->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
  } else {
    label = cell->contentView()->findChild<QLabel*>(QStringLiteral("rowText"));
  }
  if (!label) return cell;
  const QRect frame = labelFrame();
  label->setGeometry(frame);
  const QString text = rowText(indexPath.row);
  QFont font = vzlook::Font(kVZBrokerFontSize);
  // Shrinks to fit the label's width, as the branch names ask.
  if (shrinks()) {
    // Takes off one pixel and measures again. At 10 pixels it stops even if the text is still too
    // wide. A font sized in points reports a pixel size of -1 and would not be shrunk.
    while (font.pixelSize() > 10 && QFontMetricsF(font).horizontalAdvance(text) > frame.width())
      font.setPixelSize(font.pixelSize() - 1);
  }
  label->setFont(font);
  label->setText(text);
  return cell;
}

// ---- TableBrokerArea

void TableBrokerArea::onFinishInflate() {
  setPageTitle(QString::fromUtf8(kAreaTitle));
}

// Two ways lead to a load: arriving with the "YES" mark, or coming back after a row was chosen
// here, which _isGotoServiceHall remembers. Both marks are used up, so a later appearance without
// a new one moves on to the broker choice.
void TableBrokerArea::didAppear() {
  if (IsYes(param(kBrokerParamGoto)) || _isGotoServiceHall) {
    requestData(true);
    _isGotoServiceHall = false;
    // Only the mark is removed. The broker name stays in the page data, where getBrokerName still
    // needs it.
    if (const VZPageData& data = getPageData()) data->remove(QLatin1String(kBrokerParamGoto));
    return;
  }
  GoTo(kPageBrokerChoice);
}

void TableBrokerArea::willDisappear() {
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void TableBrokerArea::didDisappear() {
  _areas.clear();
  reloadTable();
}

void TableBrokerArea::requestData(bool queue) {
  const QString broker = getBrokerName();
  // Checked before the wait view goes up, because setData is what takes it down and without a
  // request no answer would come.
  if (broker.isNull()) {
    VZ_ASSERT_FAIL();
    return;
  }
  setParentViewWaitViewActivity(true);
  VZSendTradeText(kTradeRequestPlain, getPageId(), getInstanceId(), queue,
                  AreaRequest(getInstanceId(), broker));
}

// The wait view goes down for a non-null answer of whatever kind, but only a table replaces the
// rows.
void TableBrokerArea::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  setParentViewWaitViewActivity(false);
  if (answer->IsTableData()) takeAreas(AreaColumn(static_cast<CVZStuffTableStruct*>(answer)));
}

// Each name is paired with its row number in the answer, not in the shown list: the column "A",
// null, "B" gives ("A", "0") and ("B", "2"). An empty column clears the table.
void TableBrokerArea::takeAreas(const QStringList& column) {
  _areas.clear();
  for (int i = 0; i < column.size(); ++i)
    if (!column[i].isNull()) _areas.append({column[i], QString::number(i)});
  reloadTable();
}

void TableBrokerArea::didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  // value() gives an empty pair for a row outside the list, which the isEmpty check below then
  // catches.
  const QString area = _areas.value(indexPath.row).first;
  const QString broker = getBrokerName();
  if (area.isEmpty() || broker.isEmpty()) return;
  // Makes didAppear load the areas again when the user comes back from the branch page, instead of
  // moving on to the broker choice.
  _isGotoServiceHall = true;
  GoTo(kPageBrokerBranch, {{QLatin1String(kBrokerParamName), broker},
                           {QLatin1String(kBrokerParamArea), area},
                           {QLatin1String(kBrokerParamGoto), QStringLiteral("YES")}});
}

// ---- TableBrokerServiceHall

void TableBrokerServiceHall::onFinishInflate() {
  setPageTitle(VZNormalName(kBranchTitleKey));
}

QString TableBrokerServiceHall::getBrokerArea() const {
  return param(kBrokerParamArea);
}

// The mark is good for one appearance. Without it the page goes to the broker choice, so whoever
// opens this page must pass "YES" along with broker and area.
void TableBrokerServiceHall::didAppear() {
  if (IsYes(param(kBrokerParamGoto))) {
    if (const VZPageData& data = getPageData()) data->remove(QLatin1String(kBrokerParamGoto));
    requestData(true);
    return;
  }
  GoTo(kPageBrokerChoice);
}

void TableBrokerServiceHall::willDisappear() {
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void TableBrokerServiceHall::didDisappear() {
  _branches.clear();
  _shown.clear();
  reloadTable();
}

void TableBrokerServiceHall::requestData(bool queue) {
  const QString broker = getBrokerName();
  const QString area = getBrokerArea();
  if (broker.isNull() || area.isNull()) {
    VZ_ASSERT_FAIL();
    return;
  }
  setParentViewWaitViewActivity(true);
  VZSendTradeText(kTradeRequestPlain, getPageId(), getInstanceId(), queue,
                  BranchRequest(getInstanceId(), broker, area));
}

void TableBrokerServiceHall::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  setParentViewWaitViewActivity(false);
  if (answer->IsXmlData()) {
    const QString text = VZBrokerXmlText(answer);
    if (!text.isNull()) takeXml(text);
  } else if (answer->IsTextData()) {
    CCommonProcess::ProcessTipAndSwitchId(static_cast<CVZStuffTextStruct*>(answer));
  }
}

// Items are gathered in _branches and copied to _shown after the whole text is read, and only if a
// "ret" with code 0 was met. Items and "ret" may thus come in either order, and a refused answer
// leaves the shown rows alone.
void TableBrokerServiceHall::takeXml(const QString& text) {
  _branches.clear();
  const QString broker = getBrokerName();
  const QString area = getBrokerArea();
  VZReadBrokerXml(text, [&](const BrokerXmlEvent& event) {
    if (event.name == QLatin1String("item")) {
      const QVariantMap record = VZBrokerBranchRecord(event);
      // The contains checks matter because a missing attribute reads as a null text, which
      // compares equal to an empty broker or area.
      if (record.contains(QStringLiteral("qsname")) && record.contains(QStringLiteral("area")) &&
          record.value(QStringLiteral("qsname")).toString() == broker &&
          record.value(QStringLiteral("area")).toString() == area)
        _branches.append(record);
    } else if (event.name == QLatin1String("ret")) {
      bool numeric = false;
      // toInt gives 0 for a missing or unreadable code as well, so numeric must also hold: "0" is
      // a success, while "" or "ok" leads to the alert with the answer's msg.
      const int code = event.attributes.value(QStringLiteral("code")).toString().toInt(&numeric);
      if (event.attributes.contains(QStringLiteral("code")) && numeric && code == 0) {
        _bSuccess = true;
      } else {
        VZGetUiServices()->ShowAlert(QString::fromUtf8(kBrokerSettingsPrompt),
                                     event.attributes.value(QStringLiteral("msg")).toString(),
                                     {QString::fromUtf8(kBrokerSettingsOk)}, nullptr);
      }
    }
  });
  if (!_bSuccess) return;
  // Reset at once, so that the next answer has to bring its own successful "ret".
  _bSuccess = false;
  _shown = _branches;
  QPointer<TableBrokerServiceHall> alive(this);
  // The reload runs from the event loop, after the current call has returned; a page destroyed
  // before then is skipped.
  QTimer::singleShot(0, this, [alive] {
    if (alive) alive->reloadTable();
  });
}

// A row past the end gives an empty text. That covers a table asking for an old row after _shown
// has changed but before the deferred reload.
QString TableBrokerServiceHall::rowText(int row) const {
  return _shown.value(row).value(QStringLiteral("yybname")).toString();
}

void TableBrokerServiceHall::didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  // A copy, so the login type added below does not end up in the shown list. A row outside the
  // list gives an empty record and fails the next check.
  QVariantMap record = _shown.value(indexPath.row);
  if (!record.contains(QStringLiteral("yybname")) || getBrokerName().isNull() || getBrokerArea().isNull()) {
    VZ_ASSERT_FAIL();
    return;
  }
  record.insert(QLatin1String(kBrokerKeyLoginType), QStringLiteral("0"));
  // If the list does not take the branch, the user stays on this page and sees no success tip.
  if (!VZTradeAddBranch(record)) return;
  QX_UI_Public_Proxy::ShowTipNs(QString::fromUtf8(kBrokerAddedTip));
  GoTo(kPageTradeLogin);
}

// ---- TableServiceHallSetting

void TableServiceHallSetting::onFinishInflate() {
  // Runs its body once. Titles and tags of the nib's bar buttons are remembered here, before
  // placeBarItems, which needs them to build replacements later.
  if (_built) return;
  _built = true;
  setPageTitle(VZNormalName(kSettingsTitleKey));
  if (_tableView) {
    _tableView->setAllowsSelectionDuringEditing(true);
    _tableView->setEditing(true, true);
  }
  auto* page = qobject_cast<PageView*>(parentWidget());
  VZNavigationItem* item = page ? page->titleItem() : nullptr;
  // The pairs hold pointers to the two members, so writing through bar changes the page's own
  // items although the pairs are temporary copies.
  for (auto [button, bar] : {std::pair{item ? item->leftBarButtonItem() : nullptr, &_leftItem},
                             std::pair{item ? item->rightBarButtonItem() : nullptr, &_addItem}}) {
    if (!button) continue;
    bar->title = button->title();
    bar->tag = TagOf(button);
  }
  placeBarItems();
}

void TableServiceHallSetting::willAppear() {
  BrokerListPageBase::willAppear();
  placeBarItems();
}

// The bar's items go with the navigation level that showed them; the page puts its own back each time.
void TableServiceHallSetting::placeBarItems() {
  auto* page = qobject_cast<PageView*>(parentWidget());
  VZNavigationItem* item = page ? page->titleItem() : nullptr;
  if (!item) return;
  // Handles one side of the bar. A missing button is rebuilt from the remembered title and tag;
  // without a remembered title that side stays empty.
  auto place = [this, item](BarItem& bar, bool left) {
    VZBarButtonItem* button = left ? item->leftBarButtonItem() : item->rightBarButtonItem();
    if (!button && !bar.title.isEmpty()) {
      button = new VZBarButtonItem(bar.title);
      button->setProperty("tag", bar.tag);
      if (left)
        item->setLeftBarButtonItem(button);
      else
        item->setRightBarButtonItem(button);
    }
    // Connecting the same button twice would run its action twice for one tap. As connected is a
    // QPointer, it turns null when its button is destroyed, and a replacement then gets its own
    // connection.
    if (!button || bar.connected == button) return;
    bar.connected = button;
    const int tag = bar.tag;
    if (left)
      connect(button, &VZBarButtonItem::triggered, this, [this, tag] { leftBarButtonClick(tag); });
    else
      connect(button, &VZBarButtonItem::triggered, this, [this, tag] { AddBroker(tag); });
  };
  place(_leftItem, true);
  place(_addItem, false);
}

void TableServiceHallSetting::didAppear() {
  setBrokerData();
}

// The hint appears only while the list is empty, and it quotes the right button's remembered title
// so that both texts agree.
QString TableServiceHallSetting::titleForHeaderInSection(VZTableView*, int section) {
  if (section != 0 || !_entries.isEmpty()) return QString();
  const QString add = _addItem.title.isEmpty() ? QStringLiteral("添加") : _addItem.title;
  return QStringLiteral("请点击右上角“%1”选择营业部").arg(add);
}

// Entries without a branch name are left out, so a row number here need not be the entry's
// position in the saved list. Deleting therefore hands over the entry itself.
void TableServiceHallSetting::setBrokerData() {
  _entries.clear();
  BrokerManager* brokers = VZTradeBrokers();
  const QList<BrokerEntry> saved =
      brokers ? brokers->getBrokerArrayData().value_or(QList<BrokerEntry>()) : QList<BrokerEntry>();
  for (const BrokerEntry& entry : saved)
    if (entry.contains(QStringLiteral("yybname"))) _entries.append(entry);
  reloadTable();
}

QString TableServiceHallSetting::rowText(int row) const {
  return VZBrokerDisplayName(_entries.value(row));
}

// A successful delete is saved and uploaded at once, while the upload to the branch service waits
// for willDisappear. Three deletes in one visit thus make three calls with false and one with
// true.
void TableServiceHallSetting::commitEditingStyle(VZTableView*, VZTableViewCellEditingStyle style,
                                                 const VZIndexPath& indexPath) {
  if (style != VZTableViewCellEditingStyle::Delete || indexPath.row < 0 || indexPath.row >= _entries.size())
    return;
  const QVariantMap entry = _entries.at(indexPath.row);
  BrokerManager* brokers = VZTradeBrokers();
  if (!entry.isEmpty() && brokers && brokers->deleteBrokerInfo(entry)) {
    _bDeleteBrokerInfo = true;
    brokers->saveArrayToFile();
    VZTradeUploadBrokers(false);
  }
  // The entry goes before the table is told, so that rowCount already gives the new number while
  // the table handles the deletion.
  _entries.removeAt(indexPath.row);
  if (_tableView) _tableView->deleteRowsAtIndexPaths({indexPath});
}

void TableServiceHallSetting::willDisappear() {
  if (!_bDeleteBrokerInfo) return;
  _bDeleteBrokerInfo = false;
  VZTradeUploadBrokers(true);
}

void TableServiceHallSetting::didDisappear() {
  _entries.clear();
  reloadTable();
}

void TableServiceHallSetting::requestData(bool queue) {
  setParentViewWaitViewActivity(true);
  VZSendTradeText(kTradeRequestPlain, getPageId(), getInstanceId(), queue, SettingsRequest(getInstanceId()));
}

void TableServiceHallSetting::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  setParentViewWaitViewActivity(false);
  if (answer->IsTextData()) CCommonProcess::ProcessTipAndSwitchId(static_cast<CVZStuffTextStruct*>(answer));
}

// With 11 rows shown another branch may be added; with 12 the alert appears instead. The button's
// tag is passed on before this check, so refused taps count too.
void TableServiceHallSetting::AddBroker(int tag) {
  QX_Middle_Public_Proxy::AddActionObj(tag);
  if (_entries.size() >= kBrokerMaxSaved) {
    VZGetUiServices()->ShowAlert(QString::fromUtf8(kBrokerSettingsPrompt),
                                 QString::fromUtf8(kLimit).arg(kBrokerMaxSaved),
                                 {QString::fromUtf8(kBrokerSettingsOk)}, nullptr);
    return;
  }
  GoTo(kPageBrokerChoice, {{QLatin1String(kBrokerParamClearSearch), QStringLiteral("YES")}});
}

void TableServiceHallSetting::leftBarButtonClick(int tag) {
  QX_Middle_Public_Proxy::AddActionObj(tag);
  GoTo(kPageTradeLogin);
}

// Also registers TableAddBroker, which is declared in broker_choice.h, so one call covers the four
// broker pages.
void VZRegisterBrokerChoiceNibClasses() {
  VZRegisterNibClass<TableAddBroker>(QStringLiteral("TableAddBroker"));
  VZRegisterNibClass<TableBrokerArea>(QStringLiteral("TableBrokerArea"));
  VZRegisterNibClass<TableBrokerServiceHall>(QStringLiteral("TableBrokerServiceHall"));
  VZRegisterNibClass<TableServiceHallSetting>(QStringLiteral("TableServiceHallSetting"));
}

/*
 * Shows the settings groups read from a plist and acts on a tapped row by its fixed section and
 * row number. onFinishInflate reads the groups and creates the recommended list with its
 * callbacks; didAppear then either asks the network for that list or reads it from its file. A
 * list that comes in sets _recommendRow, which decides whether the last group exists and how high
 * its strip is, and the table is reloaded after that. Clearing the web cache runs on a worker
 * thread and ends through a notification observed only while the page is shown.
 */
#include "pages/account/settings/system_config_view.h"

#include <QLabel>

#include "app/auto_update_proxy.h"
#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "config/page_ids.h"
#include "config/string_table.h"
#include "kit/app_paths.h"
#include "kit/bridges.h"
#include "kit/vz_string.h"
#include "kit/vz_thread.h"
#include "kit/vz_trace.h"
#include "pages/account/settings/recommend_list.h"
#include "pages/account/settings/settings_rules.h"
#include "platform/idle_timer.h"
#include "platform/notification_center.h"
#include "platform/plist.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/look.h"
#include "platform/ui/switch_view.h"
#include "platform/ui/table_view_cell.h"
#include "services/url_cache.h"
#include "ui/frame_work.h"
#include "ui/tooles.h"

namespace {

constexpr char kStripReuseId[] = "recommendTable_Queue";
constexpr char kSwitchName[] = "settingsSwitch";
const QRectF kSwitchFrame(206, 8, 51, 28);
const QColor kIconTitle(115, 116, 118);
// The row width the strip's icon places are given for.
constexpr double kStripWidth = 320;

bool NoSectionTwoRest() {
  const CVZString16* text = VZGetStringWithId(kVZNoHideSectionTwoString);
  return text && VZTextIsTrue(CopyVZStringToNsString(text));
}

QString BundleVersion() {
  const QString info = QString::fromStdString(g_strPackagePath) + QStringLiteral("/Info.plist");
  return VZReadPlistFile(info).toMap().value(QStringLiteral("CFBundleVersion")).toString();
}

void SetLabelColour(QLabel* label, const QColor& colour) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
}

}  // namespace

RecommendView::RecommendView(QWidget* parent) : VZView(parent) {}

// Button and title are set only here; a view made with plain new has neither, which is why both
// are tested before use.
void RecommendView::awakeFromNib(const VZNib& nib) {
  _imageBtn = nib.Find<VZButton>(QStringLiteral("imageBtn"));
  _title = nib.Find<QLabel>(QStringLiteral("title"));
  if (_imageBtn) connect(_imageBtn, &VZButton::clicked, this, &RecommendView::btnClick);
}

void RecommendView::setImage(const QVariant& image) {
  if (!_imageBtn || !image.canConvert<QImage>()) return;
  const QImage picture = image.value<QImage>();
  if (picture.isNull()) return;
  _imageBtn->setBackgroundImage(VZImage(picture), VZControlState::Normal);
}

void RecommendView::btnClick() {
  if (!_appUrl.isEmpty()) tooles::OpenUrl(_appUrl);
}

TableSystemConfigView::TableSystemConfigView(QWidget* parent) : VZGroupedSettingsBase(parent) {}

TableSystemConfigView::TableSystemConfigView(VZNibDecoding decoding, QWidget* parent)
    : VZGroupedSettingsBase(decoding, parent) {}

TableSystemConfigView::~TableSystemConfigView() {
  // The JSON worker is shared: an answer that comes after the page went is dropped by the list.
}

void TableSystemConfigView::onFinishInflate() {
  _recommendRow = 0;
  setPageTitle("设置");
  initGroupTableData(QString::fromLatin1(kVZSystemSettingFile));
  if (!m_pList) {
    m_pList = new VZRecommendList(QString::fromLatin1(kVZRecommendOwnFile),
                                  QString::fromLatin1(kVZRecommendOwnTimeKey), this);
    // An answer goes through setArrayValue, since the number of entries can change the sections; a
    // picture changes no count, so a reload is enough.
    m_pList->setAnswered([this](const std::optional<QVariantList>& list) { setArrayValue(list); });
    m_pList->setPictureArrived([this] { reloadTable(); });
  }
}

void TableSystemConfigView::willAppear() {
  CompView::willAppear();
  if (_tableDataArray.isEmpty()) VZTraceAssertion(__FILE__, __LINE__, "system settings without groups");
}

void TableSystemConfigView::didAppear() {
  CompView::didAppear();
  const VZPageData& data = getPageData();
  // The page data's pointer tells a new opening from a return: the same pointer as last time means
  // the user came back, and the scroll place is kept. Missing data counts as new, and so does a
  // change after the former data was freed, because its lock gives null.
  m_bOpenedAnew = !data || m_openedWith.lock() != data;
  m_openedWith = data;
  setPageTitle("设置");
  // Observed once per showing: willDisappear clears it, and the test prevents a second observer,
  // which would show the tip twice.
  if (m_clearCacheNotice.isEmpty()) {
    m_clearCacheNotice.observe(QString::fromLatin1(VZURLCache::kClearCacheNotification),
                               [this](const QString&, const QVariantMap&) { finishedClearWebCache(); });
  }
  if (!m_pList) return;
  if (m_pList->isDue() && QX_Middle_Public_Proxy::IsHasNetWork()) {
    // Marked before the fetch, so a request that fails counts as asked too. Until setArrayValue
    // gets an answer the table keeps its present rows.
    m_pList->markAsked();
    m_pList->fetch(VZRecommendOwnUrl(VZRecommendList::BaseAddress()));
    return;
  }
  m_pList->loadFromFile();
  _recommendRow = VZRecommendRowOf(static_cast<int>(m_pList->entries().size()));
  reloadTable();
  tableviewScrollToRowAtIndexPath();
}

void TableSystemConfigView::willDisappear() {
  CompView::willDisappear();
  // An answer that arrives while the page is hidden then leaves the scroll place alone.
  m_bOpenedAnew = false;
  m_clearCacheNotice.clear();
}

void TableSystemConfigView::setArrayValue(const std::optional<QVariantList>& list) {
  // A failed or unreadable answer keeps the shown list and its file.
  if (!list || !m_pList) return;
  // The entries and the line count have to be in place before the reload, which takes sections,
  // heights and icons from them. An empty array is a valid answer: it sets 0 lines, is saved like
  // any other and takes the group away.
  m_pList->entries() = *list;
  _recommendRow = VZRecommendRowOf(static_cast<int>(list->size()));
  m_pList->saveToFile();
  reloadTable();
  tableviewScrollToRowAtIndexPath();
}

void TableSystemConfigView::reloadTable() {
  if (_mainTableView) _mainTableView->reloadData();
}

void TableSystemConfigView::tableviewScrollToRowAtIndexPath() {
  // The settings open at their top, the version row first, whatever the recommended list's length: the
  // scroll to the list's last row hid the rows above it as the page came up.
  if (_mainTableView && m_bOpenedAnew) _mainTableView->setContentOffset(QPointF(0, 0), false);
}

// The recommended group is the last one, so it is dropped by counting one less: 5 groups give
// sections 0 to 3 while there are no entries. The early return keeps a table without groups from
// giving -1.
int TableSystemConfigView::numberOfSectionsInTableView(VZTableView*) {
  if (_tableDataArray.isEmpty()) return 1;
  const int groups = static_cast<int>(_tableDataArray.size());
  return _recommendRow != 0 ? groups : groups - 1;
}

int TableSystemConfigView::numberOfRowsInSection(VZTableView*, int section) {
  if (section == 2 && NoSectionTwoRest()) return 1;
  const int rows = static_cast<int>(rowItems(section).size());
  // The strip has no row in the plist, so one is added above the group's own: with one such row
  // the section has row 0 for the icons and row 1 for the full list.
  if (section == kVZRecommendSection) return rows > 0 ? rows + 1 : 0;
  return rows;
}

double TableSystemConfigView::heightForRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  return VZSystemConfigRowHeight(indexPath.section, indexPath.row, _recommendRow);
}

// The update check's group is hidden whole: no title over an empty gap.
QString TableSystemConfigView::titleForHeaderInSection(VZTableView* table, int section) {
  return section == kVZHiddenSection ? QString()
                                     : VZGroupedSettingsBase::titleForHeaderInSection(table, section);
}

// The hidden group still counts as a section, because leaving it out would move the recommended
// group from index 4 to 3.
double TableSystemConfigView::heightForHeaderInSection(VZTableView*, int section) {
  return section == kVZHiddenSection ? 0 : -1;
}

double TableSystemConfigView::heightForFooterInSection(VZTableView*, int section) {
  return section == kVZHiddenSection ? 0 : -1;
}

VZTableViewCell* TableSystemConfigView::cellForRowAtIndexPath(VZTableView* table,
                                                              const VZIndexPath& indexPath) {
  if (indexPath.section == 1 && (indexPath.row == 1 || indexPath.row == 2))
    return switchCell(table, indexPath);
  if (indexPath.section == kVZRecommendSection && _recommendRow >= 1) return recommendCell(indexPath);
  const QString reuseId = QString::fromLatin1(kVZSettingsReuseId);
  VZTableViewCell* cell = table->dequeueReusableCellWithIdentifier(reuseId);
  if (!cell) cell = new VZTableViewCell(VZTableViewCellStyle::Value1, reuseId);
  const bool plainRow = indexPath.section == 1 && indexPath.row >= 3;
  // Cells are reused, so accessory, selection colour and both texts are set on each pass, even to
  // empty; otherwise the version could turn up in another row.
  cell->setAccessoryType(plainRow ? VZTableViewCellAccessory::None
                                  : VZTableViewCellAccessory::DisclosureIndicator);
  cell->setShowsSelectionColour(!plainRow);
  cell->textLabel()->setText(indexPath.section <= 3 ? rowTitle(indexPath.section, indexPath.row) : QString());
  const bool version = indexPath.section == 2 && indexPath.row == 1;
  cell->detailTextLabel()->setText(version ? BundleVersion() : QString());
  if (version) SetLabelColour(cell->detailTextLabel(), Qt::black);
  return cell;
}

VZTableViewCell* TableSystemConfigView::switchCell(VZTableView* table, const VZIndexPath& indexPath) {
  const QString reuseId = QString::fromLatin1(kVZSwitchReuseId);
  VZTableViewCell* cell = table->dequeueReusableCellWithIdentifier(reuseId);
  if (!cell) cell = new VZTableViewCell(VZTableViewCellStyle::Value1, reuseId);
  cell->setAccessoryType(VZTableViewCellAccessory::None);
  cell->setShowsSelectionColour(false);
  cell->textLabel()->setText(rowTitle(indexPath.section, indexPath.row));
  auto* sw = cell->findChild<VZSwitch*>(QString::fromLatin1(kSwitchName));
  // Created and connected once per cell; connecting on every pass would run switchClicked several
  // times for one tap.
  if (!sw) {
    sw = new VZSwitch(cell);
    sw->setObjectName(QString::fromLatin1(kSwitchName));
    sw->setFrame(kSwitchFrame);
    connect(sw, &VZSwitch::valueChanged, this, [this, sw] { switchClicked(sw); });
  }
  sw->raise();
  if (indexPath.row == 1) {
    // The switch stands for auto-lock, the opposite of the timer's disabled flag.
    sw->setOn(!VZIdleTimerDisabled());
  } else {
    // With no record yet, rotation counts as on and that default is written down; a stored 0 reads
    // as false because no other digit follows it.
    const std::optional<QString> stored = VZReadRecordText(kVZLandscapeRecord);
    if (!stored) VZWriteRecordText(kVZLandscapeRecord, QStringLiteral("1"));
    sw->setOn(!stored || VZTextIsTrue(*stored));
  }
  return cell;
}

VZTableViewCell* TableSystemConfigView::recommendCell(const VZIndexPath& indexPath) {
  // Made new on each call: fillStrip only adds icons, so a reused cell would collect a second set.
  auto* cell = new VZTableViewCell(VZTableViewCellStyle::Value1, QString::fromLatin1(kStripReuseId));
  if (indexPath.row == 0) {
    cell->setShowsSelectionColour(false);
    fillStrip(cell);
  } else if (indexPath.row == 1) {
    cell->textLabel()->setText(QString::fromUtf8(kVZHotRecommendTitle));
    cell->setAccessoryType(VZTableViewCellAccessory::DisclosureIndicator);
  }
  return cell;
}

void TableSystemConfigView::fillStrip(VZTableViewCell* cell) {
  const QVariantList& entries = m_pList->entries();
  const int count = std::min(static_cast<int>(entries.size()), kVZRecommendStripMax);
  // The strip's places are set for a row as wide as the screen; the grouped row is narrower by its
  // insets, so the strip is centred in it and its last icons are not cut at the row's end.
  const double rowWidth = _mainTableView ? _mainTableView->width() - 2 * vzlook::kGroupInset : kStripWidth;
  // A row 300 wide gives a shift of -10, moving each icon 10 to the left; without a table the
  // shift is 0.
  const double shift = (rowWidth - kStripWidth) / 2;
  for (int i = 0; i < count; ++i) {
    const QVariantMap entry = entries[i].toMap();
    auto* icon = QXUIFrameWork::takeFirstOfNib<RecommendView>(QString::fromLatin1(kVZRecommendViewNib));
    if (!icon) icon = new RecommendView();
    icon->setFrame(VZRecommendIconFrame(i).translated(shift, 0));
    if (icon->title()) {
      if (entry.contains(QStringLiteral("title")))
        icon->title()->setText(entry.value(QStringLiteral("title")).toString());
      SetLabelColour(icon->title(), kIconTitle);
    }
    if (entry.contains(QStringLiteral("url"))) icon->setAppUrl(entry.value(QStringLiteral("url")).toString());
    // The picture may not be there yet; its arrival reloads the table, which builds the strip
    // again with it.
    const QImage picture = m_pList->pictureOf(entry);
    if (!picture.isNull()) icon->setImage(picture);
    VZAddSubview(cell, icon);
  }
}

// The flag is set for shown cells as well, because a dequeued cell may have been hidden in its
// earlier place.
void TableSystemConfigView::willDisplayCell(VZTableView*, VZTableViewCell* cell,
                                            const VZIndexPath& indexPath) {
  // The update check's group is laid out but not shown.
  VZSetHidden(cell, indexPath.section == kVZHiddenSection);
}

void TableSystemConfigView::didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  const int section = indexPath.section;
  const int row = indexPath.row;
  table->deselectRowAtIndexPath(indexPath, false);
  if ((section == 0 && row == 0) || (section == kVZRecommendSection && row == 1)) {
    QX_UI_Public_Proxy::GogoPageWithId(kPageHotRecommend, QString());
    return;
  }
  if (section == 0 && row == 1) {
    reloadTable();
    clearWebCache();
    return;
  }
  // The server choice and the broker about page have no command of their own.
  if (section == 0 && (row == 2 || row == 3)) {
    QX_UI_Public_Proxy::GogoPageWithId(row == 2 ? kPageServerChoice : kPageBrokerAbout, QString());
    return;
  }
  if (section >= 5 || row >= 4) return;
  // The about page's 4 is positive too, so it has to be tested before the general case that opens
  // a command as a cache id. The two switch commands, -4 and -5, reach the last branch and only
  // reload; switchClicked does their work.
  const int command = VZSystemConfigCommand(section, row);
  if (command == kVZCommandNone) {
    VZTraceAssertion(__FILE__, __LINE__, "settings row without command");
  } else if (command == kVZCommandAboutPage) {
    QX_UI_Public_Proxy::GogoPageWithId(kPageAbout, QString());
  } else if (command > 0) {
    VZOpenCacheIdWebPage(kPageSystemConfigWeb, command, rowTitle(section, row), true);
  } else if (command == kVZCommandUpdate) {
    updateSoftware();
  } else if (command == kVZCommandIndicators) {
    QX_UI_Public_Proxy::SetPublicValue(QStringLiteral("MyCueveIndexForm_Set"), QStringLiteral("YES"));
    QX_UI_Public_Proxy::GogoPageWithId(kPageMyIndicators, QString());
  } else {
    reloadTable();
  }
}

// Climbs from the switch to its cell and knows the row by the cell's title, so the titles in the
// plist have to equal the two constants; other titles change nothing.
void TableSystemConfigView::switchClicked(VZSwitch* sender) {
  VZTableViewCell* cell = nullptr;
  for (QWidget* w = sender ? sender->parentWidget() : nullptr; w && !cell; w = w->parentWidget())
    cell = qobject_cast<VZTableViewCell*>(w);
  if (!cell) return;
  const QString title = cell->textLabel()->text();
  if (title == QString::fromUtf8(kVZLockSwitchTitle)) {
    // The record holds the disabled flag: switch off writes 1, switch on writes 0. The rotation
    // record below is the other way round, 1 for on.
    const bool disabled = !sender->isOn();
    VZSetIdleTimerDisabled(disabled);
    VZWriteRecordText(kVZIdleTimerRecord, disabled ? QStringLiteral("1") : QStringLiteral("0"));
  } else if (title == QString::fromUtf8(kVZRotationSwitchTitle)) {
    VZWriteRecordText(kVZLandscapeRecord, sender->isOn() ? QStringLiteral("1") : QStringLiteral("0"));
  }
}

void TableSystemConfigView::clearWebCache() {
  setParentViewWaitViewActivity(true);
  if (_mainTableView) _mainTableView->setEnabled(false);
  std::shared_ptr<ExThread> worker =
      g_ThreadManager ? g_ThreadManager->getThread(VZThreadKind_RequestXmlUrl) : nullptr;
  // Without a cache or a worker nothing is to be cleared: the page still hears the end.
  const bool handed = g_pCacheMngr && worker && worker->Perform([] {
    // This runs later on the worker, when the cache manager may be gone, hence the second test.
    if (g_pCacheMngr) g_pCacheMngr->ClearAllCachedFiles();
  });
  // Also posted when Perform refuses the job; the observer then ends the wait and enables the
  // table, just as after a real clearing.
  if (!handed) VZNotificationCenter::Default().Post(QString::fromLatin1(VZURLCache::kClearCacheNotification));
}

void TableSystemConfigView::finishedClearWebCache() {
  setParentViewWaitViewActivity(false);
  if (_mainTableView) _mainTableView->setEnabled(true);
  QX_UI_Public_Proxy::ShowTipAutoCloseNs(QString::fromUtf8(kVZClearCacheDone));
}

void TableSystemConfigView::updateSoftware() {
  QX_Middle_Auto_Update_Proxy::RequestUpdateFileImmediate();
}

/*
 * Shows the version and answers for a table of two sections with three rows each. The version line
 * is set once in onFinishInflate, while the rows fetch their texts again on the reload in
 * willAppear. Section and row decide both what a cell shows and what a tap opens: section 0 leads
 * to an outside address, section 1 to a cache-id page. The constant arrays are parallel by row, so
 * a row added or moved has to change in all of them.
 */
#include "pages/account/settings/about_view.h"

#include "app/app_customisation.h"
#include "app/app_frame.h"
#include "app/local_url_config.h"
#include "app/ui_public_proxy.h"
#include "config/page_ids.h"
#include "kit/app_paths.h"
#include "kit/bridges.h"
#include "kit/vz_string.h"
#include "pages/account/account_common.h"
#include "pages/account/settings/grouped_settings.h"
#include "pages/account/settings/settings_rules.h"
#include "platform/plist.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"
#include "ui/look.h"
#include "ui/tab_controllers.h"
#include "ui/tab_frame.h"
#include "ui/tooles.h"

namespace {

constexpr char kCellId[] = "Cell";
// Cache ids by section and row; the second line runs parallel to kInfoRows, so [1][1] is 7 for its
// middle title.
constexpr int kCommandType1[2][4] = {{0, 0, 0, 0}, {3, 7, 2, 0}};
const char* const kInfoRows[] = {"产品介绍", "客户服务", "免责条款"};
const char* const kContactPictures[] = {"tel_aboult.png", "email_aboult.png", "wap_aboult.png"};
const QColor kContactColour(43, 97, 185);

QString Configured(const char* key) {
  // A key without a value gives an empty string, which callers then show or test like any other
  // text.
  return LocalURLConfig::sharedInstance()
      ->getLocalURLStringByKey(QString::fromLatin1(key))
      .value_or(QString());
}

}  // namespace

AboutView::~AboutView() {
  // The table may outlive this destructor body, so it must drop its pointers to this view here.
  if (_table) {
    _table->setDataSource(nullptr);
    _table->setDelegate(nullptr);
  }
}

void AboutView::awakeFromNib(const VZNib& nib) {
  _visionLabel = nib.Find<QLabel>(QStringLiteral("visionLabel"));
  _table = nib.Find<VZTableView>(QStringLiteral("table"));
  if (_table) {
    _table->setDataSource(this);
    _table->setDelegate(this);
  }
}

QString AboutView::AppVersion() {
  CVZAppFrame* frame = VZGetAppFrame();
  // The customisation record wins whenever there is one, even if its version is empty; the plist
  // is read only without a frame or a record.
  if (DINGZHIINFOR* record = frame ? frame->GetDingzhiInfor() : nullptr)
    return CopyVZStringToNsString(&record->m_strAppVersion);
  const QString info = QString::fromStdString(g_strPackagePath) + QStringLiteral("/Info.plist");
  return VZReadPlistFile(info).toMap().value(QStringLiteral("CFBundleVersion")).toString();
}

QString AboutView::ContactText(int row) {
  switch (row) {
    case 0:
      return VZCustomerServiceNumber();
    case 1:
      return Configured(kVZAboutMailKey);
    // Takes every row but 0 and 1, so an unexpected row yields the wap label.
    default:
      return Configured(kVZAboutWapLabelKey);
  }
}

void AboutView::onFinishInflate() {
  if (_visionLabel) _visionLabel->setText(VZAboutVersionLine(AppVersion()));
}

void AboutView::willAppear() {
  CompView::willAppear();
  if (QXUITabFm* frame = VZTabFrame()) {
    if (NavigationControllEx* stack = frame->getCurStackController())
      stack->setNavigationBarHidden(false, false);
  }
  if (_table) _table->reloadData();
}

double AboutView::heightForHeaderInSection(VZTableView*, int section) {
  // The height has to match exactly: the first section gets a header of 40 on that screen and 0 on
  // others, the second section 0 throughout.
  return section == 0 && VZMainScreen::bounds().height() == kVZTallScreenHeight ? 40 : 0;
}

VZTableViewCell* AboutView::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  // The contact rows and the info rows keep cells of their own: a cell of one kind taken for the other
  // would carry its font over.
  const QString reuseId = QString::fromLatin1(kCellId) + QString::number(indexPath.section == 0 ? 0 : 1);
  VZTableViewCell* cell = table->dequeueReusableCellWithIdentifier(reuseId);
  if (!cell) cell = new VZTableViewCell(VZTableViewCellStyle::Default, reuseId);
  // Keeps the index inside the three-entry arrays: a row of 5 would read entry 2, a row of -1
  // entry 0.
  const int row = std::clamp(indexPath.row, 0, 2);
  // Works on a copy of the palette, which takes effect only when it is set back after the
  // branches.
  QPalette palette = cell->textLabel()->palette();
  if (indexPath.section == 0) {
    cell->textLabel()->setText(ContactText(row));
    cell->imageView()->setPixmap(
        QPixmap::fromImage(UIImagePlus::imageNamed(QString::fromLatin1(kContactPictures[row])).image()));
    palette.setColor(QPalette::WindowText, kContactColour);
    QFont font = cell->textLabel()->font();
    font.setPixelSize(kVZFieldFontSize);
    cell->textLabel()->setFont(font);
    cell->setAccessoryType(VZTableViewCellAccessory::None);
  } else {
    cell->textLabel()->setText(QString::fromUtf8(kInfoRows[row]));
    cell->imageView()->setPixmap(QPixmap());
    palette.setColor(QPalette::WindowText, Qt::black);
    cell->setAccessoryType(VZTableViewCellAccessory::DisclosureIndicator);
  }
  cell->textLabel()->setPalette(palette);
  return cell;
}

void AboutView::didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  table->deselectRowAtIndexPath(indexPath, false);
  const int row = std::clamp(indexPath.row, 0, 2);
  if (indexPath.section == 0) {
    // The wap row shows a label but opens a separately configured site, while the other two build
    // their address from the text they show.
    const QString value = row == 2 ? Configured(kVZAboutWapSiteKey) : ContactText(row);
    const QString url = VZAboutContactUrl(row, value);
    // An empty result means there is nothing to open, and the tap ends there.
    if (!url.isEmpty()) tooles::OpenUrl(url);
    return;
  }
  VZOpenCacheIdWebPage(kPageCacheIdWeb, kCommandType1[1][row], QString::fromUtf8(kInfoRows[row]), false);
}

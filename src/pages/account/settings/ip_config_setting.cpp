/*
 * Lists the servers of link 0, one per section, and reconnects when a row is tapped. didAppear
 * refills ipPortArr from the communication manager and reloads the table, so the names are read
 * again at each appearance. The section number ties the parts together: it indexes ipPortArr, is
 * the value stored under kVZConnectIPSel and decides which row is ticked.
 */
#include "pages/account/settings/ip_config_setting.h"

#include <QLabel>

#include "app/app_frame.h"
#include "comm/comm_manager.h"
#include "config/config_objects.h"
#include "config/setting_vars_proxy.h"
#include "kit/bridges.h"
#include "kit/vz_string.h"
#include "platform/ui/table_view_cell.h"

namespace {

constexpr char kSegment[] = "default";

QLabel* AddLabel(QWidget* cell, const QRect& frame, const QString& text) {
  auto* label = new QLabel(text, cell);
  label->setGeometry(frame);
  label->setStyleSheet(QStringLiteral("background: transparent;"));
  label->show();
  return label;
}

}  // namespace

QStringList VZQuoteServerNames(CVZCommunicationManager* manager) {
  QStringList names;
  if (!manager) return names;
  const int count = manager->GetServerCount(0);
  for (int i = 0; i < count; ++i) {
    CVZServer* server = manager->GetServerWithSpType(manager->GetSpType(), i, 0);
    // Stopping here, instead of skipping, keeps list index and server position equal, which
    // matters because the index is what gets stored. For the same reason a server without a name
    // adds an empty string: "A", "", "C" leaves C at 2.
    if (!server) break;
    const CVZString16* name = server->GetServerName();
    names.append(name ? CopyVZStringToNsString(name) : QString());
  }
  return names;
}

ipConfigSetting::~ipConfigSetting() {
  if (_tableview) {
    _tableview->setDataSource(nullptr);
    _tableview->setDelegate(nullptr);
  }
}

void ipConfigSetting::awakeFromNib(const VZNib& nib) {
  _tableview = nib.Find<VZTableView>(QStringLiteral("_tableview"));
  if (_tableview) {
    _tableview->setDataSource(this);
    _tableview->setDelegate(this);
  }
}

void ipConfigSetting::onFinishInflate() {
  ipPortArr.clear();
  nCount = 0;
}

void ipConfigSetting::didAppear() {
  CompView::didAppear();
  ipPortArr.clear();
  CVZCommunicationManager* manager = VZGetCommuniManager();
  if (manager) {
    nCount = manager->GetServerCount(0);
    ipPortArr = VZQuoteServerNames(manager);
  }
  if (_tableview) _tableview->reloadData();
}

VZTableViewCell* ipConfigSetting::cellForRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  // A new cell without a reuse identifier is made for each row, so the labels added below cannot
  // pile up on a recycled one.
  auto* cell = new VZTableViewCell(VZTableViewCellStyle::Default, QString());
  AddLabel(cell, QRect(20, 0, 200, 40), ipPortArr.value(indexPath.section));
  int chosen = -1;
  // With nothing stored no row is ticked, whatever chosen holds.
  const bool stored = QX_Setting_Vars_Proxy::GetVariableValue(kVZConnectIPSel, chosen, kSegment);
  QLabel* tick =
      AddLabel(cell, QRect(250, 0, 50, 40),
               stored && chosen == indexPath.section ? QString::fromUtf8(kVZServerTick) : QString());
  // The label exists in unticked rows too, with empty text, and can be found by this tag or by its
  // object name.
  tick->setProperty("tag", kVZServerTickTag);
  tick->setObjectName(QStringLiteral("tick"));
  return cell;
}

void ipConfigSetting::didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  // Neither manager call below takes the chosen position as an argument, so the choice is stored
  // before them. Without a manager it is still stored.
  QX_Setting_Vars_Proxy::SetVariableValue(kVZConnectIPSel, indexPath.section, kSegment);
  QX_Setting_Vars_Proxy::SetVariableValue(kVZConnectingIPSel, 1, kSegment);
  if (CVZCommunicationManager* manager = VZGetCommuniManager()) {
    manager->EndAllConnect();
    manager->ReChooseConnect(0);
  }
  // Rebuilds the cells, which read the stored value again, and so moves the tick.
  table->reloadData();
}

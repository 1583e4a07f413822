// Table_JCMM: the menu of the special-features page, a grouped list of the chart and ranking features:
// the cloud-parameter MACD (registered users; others are asked to log in), the "决策密码" group (market
// barometer, wave lines, volume statistics) with a line of description under each name, and the DDE
// rankings. A row writes the indicator its chart page shows, then opens the page. Each appearance reloads
// the rows; only a new opening shows them from their top.
#pragma once

#include <QPointer>

#include <memory>
#include <span>

#include "pages/quote/feature_menus.h"
#include "platform/ui/alert_view.h"
#include "ui/look.h"

inline constexpr const char* kVZJcmmNewBadge = "new_cell.png";
inline constexpr const char* kVZJcmmLoginTitle = "请登录";
inline constexpr const char* kVZJcmmLoginMessage = "登录后即可使用更多特色服务";
inline constexpr const char* kVZJcmmLoginCancel = "取消";
inline constexpr const char* kVZJcmmLoginOk = "确定";
constexpr int kVZJcmmLoginAlertTag = 1000;
constexpr int kVZJcmmLoginOkIndex = 1;
constexpr double kVZJcmmDescribedRowHeight = 54;
constexpr double kVZJcmmPlainRowHeight = kVZRowHeight;
constexpr double kVZJcmmHeaderHeight = 20;
constexpr double kVZJcmmFooterHeight = 20;
constexpr double kVZJcmmHeaderFontSize = 14;
constexpr double kVZJcmmTitleFontSize = 16;
constexpr double kVZJcmmDescriptionFontSize = 11;
constexpr double kVZJcmmBadgeRightGap = 8;

// One row of the page: its action and, for the two described groups, its description.
struct VZJcmmRow {
  VZMenuRow menu;
  const char* description = nullptr;
};

std::span<const VZJcmmRow> VZJcmmRows();

class Table_JCMM : public CompView,
                   public IVZNibAwaking,
                   public IVZTableViewDataSource,
                   public IVZTableViewDelegate,
                   public VZAlertViewDelegate {
  Q_OBJECT
 public:
  explicit Table_JCMM(QWidget* parent = nullptr);
  Table_JCMM(VZNibDecoding, QWidget* parent);
  ~Table_JCMM() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;

  int numberOfSectionsInTableView(VZTableView* table) override;
  int numberOfRowsInSection(VZTableView* table, int section) override;
  QString titleForHeaderInSection(VZTableView* table, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  // The header's title as a label that fits the 20-point header.
  QWidget* viewForHeaderInSection(VZTableView* table, int section) override;
  double heightForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  double heightForHeaderInSection(VZTableView*, int) override { return kVZJcmmHeaderHeight; }
  double heightForFooterInSection(VZTableView*, int) override { return kVZJcmmFooterHeight; }
  void willDisplayCell(VZTableView* table, VZTableViewCell* cell, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;

  void clickedButtonAtIndex(VZAlertView* alertView, int buttonIndex) override;

  VZTableView* tableView() const { return m_table; }
  // The login alert while it is shown.
  VZAlertView* loginAlert() const { return m_loginAlert; }

 private:
  void adoptTables();
  void showLoginAlert();

  QPointer<VZTableView> m_table;
  QPointer<VZAlertView> m_loginAlert;
  // The page data of the last appearance: the same again is a back to the page, not a new opening.
  std::weak_ptr<QVariantMap> m_openedWith;
};

// The broker edition's two small table pages. webViewCacheIdPage_Qs (2035) lists the rows of
// "systemSetting_qs.plist"; row r of any section opens the cache-id web page 2009 with cache id r + 1.
// MyZone_Qs (2050), the personal centre, has one row, "切换账号", which opens the login.
#pragma once

#include <QPointer>

#include "pages/account/settings/grouped_settings.h"

// Handed to initGroupTableData in onFinishInflate; its groups become the sections of the table.
inline constexpr char kVZBrokerSettingFile[] = "systemSetting_qs.plist";
inline constexpr char kVZSwitchAccountTitle[] = "切换账号";

// Leaves the loading of groups and the title lookup to its base class and adds the section rules,
// the cell look and the tap. The overrides expect the group data to be in place from
// onFinishInflate on.
class webViewCacheIdPage_Qs : public VZGroupedSettingsBase {
  Q_OBJECT

 public:
  explicit webViewCacheIdPage_Qs(QWidget* parent = nullptr) : VZGroupedSettingsBase(parent) {}
  webViewCacheIdPage_Qs(VZNibDecoding decoding, QWidget* parent) : VZGroupedSettingsBase(decoding, parent) {}

  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;

  int numberOfSectionsInTableView(VZTableView*) override;
  // Counts the same group that rowTitle is asked about, so rows and titles have to stay in step.
  int numberOfRowsInSection(VZTableView*, int section) override {
    return static_cast<int>(rowItems(section).size());
  }
  // Leaves a gap of 40 below section 1 and none below the others.
  double heightForFooterInSection(VZTableView*, int section) override { return section == 1 ? 40 : 0; }
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
};

// Acts as data source and delegate of the table it finds in its nib, and detaches itself in the
// destructor.
class MyZone_Qs : public CompView,
                  public IVZNibAwaking,
                  public IVZTableViewDataSource,
                  public IVZTableViewDelegate {
  Q_OBJECT

 public:
  explicit MyZone_Qs(QWidget* parent = nullptr) : CompView(parent) {}
  MyZone_Qs(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}
  ~MyZone_Qs() override;

  void awakeFromNib(const VZNib& nib) override;
  // Does not pass the call on to CompView. The table needs no refresh here, as awakeFromNib loads
  // it and its one row is constant.
  void willAppear() override {}

  int numberOfSectionsInTableView(VZTableView*) override { return 1; }
  int numberOfRowsInSection(VZTableView*, int) override { return 1; }
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;

  VZTableView* tableView() const { return _tableView; }

 private:
  // Null until awakeFromNib finds the table and again once the table is destroyed, so callers of
  // tableView() have to test it.
  QPointer<VZTableView> _tableView;
};

// VZGroupedSettingsBase: the base of the grouped settings tables (the system settings page and the
// broker about page). Its table comes from the component's nib ("_mainTableView") with the component as
// data source and delegate; initGroupTableData reads the groups ("groupContexts", each a "groupTitle"
// and its "rowItems") from a property list of the bundle and brings the stored auto-lock choice into
// effect.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "ui/comp_view.h"

inline constexpr char kVZIdleTimerRecord[] = "idleTimerDisabled";
inline constexpr char kVZLandscapeRecord[] = "bSettingLandscape";
inline constexpr char kVZSettingsReuseId[] = "groupTable_Queue";
inline constexpr char kVZSwitchReuseId[] = "groupTableWithSwitch_Queue";

class VZGroupedSettingsBase : public CompView,
                              public IVZNibAwaking,
                              public IVZTableViewDataSource,
                              public IVZTableViewDelegate {
  Q_OBJECT

 public:
  explicit VZGroupedSettingsBase(QWidget* parent = nullptr);
  VZGroupedSettingsBase(VZNibDecoding decoding, QWidget* parent);
  ~VZGroupedSettingsBase() override;

  void awakeFromNib(const VZNib& nib) override;

  // Reads the groups of the bundle's file name; anything but an array under "groupContexts" leaves no
  // groups (with an assertion line). Then applies the recordset "idleTimerDisabled" when stored.
  void initGroupTableData(const QString& fileName);
  // The pop-up pages close.
  void leftBarButtonClick();

  VZTableView* mainTableView() const { return _mainTableView; }
  void setMainTableView(VZTableView* table);
  const QVariantList& groups() const { return _tableDataArray; }
  // The group's row titles (empty when the group is not a dictionary or has none); whether it has them.
  QStringList rowItems(int section) const;
  bool hasRowItems(int section) const;
  QString groupTitle(int section) const;
  // The title of a row of the table (the group's row item), empty outside.
  QString rowTitle(int section, int row) const { return rowItems(section).value(row); }

  QString titleForHeaderInSection(VZTableView*, int section) override { return groupTitle(section); }

 protected:
  // The page's title: the "NormalNames" text of key, no subtitle.
  void setPageTitle(const char* key);

  QPointer<VZTableView> _mainTableView;
  QVariantList _tableDataArray;
};

// A recordset read as UTF-16 text; nothing when it is not stored.
std::optional<QString> VZReadRecordText(const char* name);
// Stores text as the recordset's UTF-16 characters, without terminator.
void VZWriteRecordText(const char* name, const QString& text);
// Opens a cache-id web page (2008, 2009) for cache id with the tapped row's title; typeOfGotoWebview
// "1" when asked.
void VZOpenCacheIdWebPage(int pageId, int cacheId, const QString& title, bool typeOfGoto);

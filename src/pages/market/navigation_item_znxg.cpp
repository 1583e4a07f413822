/*
 * Keeps two picker wheels in step with two stored row numbers. Opening the picker builds the lists
 * once and reads both rows back from the setting variables; turning a wheel changes only the
 * members, and pickDone writes them and asks the page for a new request. The first wheel's row
 * decides which list feeds the second, and the row count, the titles and the stored value all use
 * that same test.
 */
#include "pages/market/navigation_item_znxg.h"

#include "app/ui_public_proxy.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_trace.h"
#include "pages/market/xuangu_catalogue.h"

namespace {

// RowValues(3) gives "0", "1", "2", so the value stored for a choice is its row number.
QStringList RowValues(int count) {
  QStringList values;
  for (int i = 0; i < count; ++i) values << QString::number(i);
  return values;
}

QString TextAt(const QStringList& list, int row) {
  return row >= 0 && row < list.size() ? list.at(row) : QString("");
}

// A variable that cannot be read counts as 0, the first row.
int Stored(const char* name) {
  int value = 0;
  return QX_Setting_Vars_Proxy::GetVariableValue(name, value, kVZVarXuangguSegment) ? value : 0;
}

}  // namespace

void NavigationItemZNXG::initMarketTopPickView() {
  _arrayMarketName = VZXuangguTypeNames();
  _arraySortName = VZXuangguPeriodNames();
  _arrayTechName = VZXuangguIndicatorNames();
  _arrayMarketId = RowValues(_arrayMarketName.size());
  _arraySortId = RowValues(_arraySortName.size());
  _arrayTech = RowValues(_arrayTechName.size());
}

void NavigationItemZNXG::refreshPickView() {
  _marketFirstSelRow = Stored(kVZVarXuangguType);
  _marketSecondSelRow = Stored(kVZVarXuangguSecond);
}

// The lists are built on the first opening only, but the rows are read back each time, which drops
// whatever a cancelled picker left in the members.
void NavigationItemZNXG::openPicker() {
  if (!_isViewMarketTopInit) {
    initMarketTopPickView();
    _isViewMarketTopInit = true;
  }
  refreshPickView();
  showPicker();
}

void NavigationItemZNXG::leftItemClicked(QWidget*) {
  QX_UI_Public_Proxy::GogoPageWithId(kPageSmartSelectCatalogue, QString());
}

void NavigationItemZNXG::RightItemClicked(QWidget*) {
  openPicker();
}

void NavigationItemZNXG::marketTopOrderItemClicked(QWidget* sender) {
  RecordUsage(sender);
  openPicker();
}

int NavigationItemZNXG::numberOfRowsInComponent(VZPickerView*, int component) {
  if (component == 0) return _arrayMarketName.size();
  if (component == 1) return showsIndicators() ? _arrayTechName.size() : _arraySortName.size();
  VZ_ASSERT_FAIL();
  return 0;
}

QString NavigationItemZNXG::titleForRow(VZPickerView*, int row, int component) {
  if (component == 0) return TextAt(_arrayMarketName, row);
  if (component == 1) return TextAt(showsIndicators() ? _arrayTechName : _arraySortName, row);
  VZ_ASSERT_FAIL();
  return QString("");
}

void NavigationItemZNXG::didSelectRow(VZPickerView* picker, int row, int component) {
  if (component == 0) {
    _marketFirstSelRow = row;
    if (row == kVZXuangguIndicatorIndex) {
      // The second wheel now lists indicators, so a row picked among the periods would mean
      // something else.
      _marketSecondSelRow = 0;
      if (picker) picker->selectRow(0, 1, false);
    }
    // Reloaded only after the first row is set, since the second wheel's list depends on it.
    if (picker) picker->reloadComponent(1);
  } else if (component == 1) {
    _marketSecondSelRow = row;
  } else {
    VZ_ASSERT_FAIL();
  }
}

void NavigationItemZNXG::pickDone(VZPickerView*) {
  if (_marketFirstSelRow >= 0 && _marketFirstSelRow < _arrayMarketId.size())
    QX_Setting_Vars_Proxy::SetVariableValue(kVZVarXuangguType, _arrayMarketId.at(_marketFirstSelRow).toInt(),
                                            kVZVarXuangguSegment);
  const QStringList& seconds = showsIndicators() ? _arrayTech : _arraySortId;
  if (_marketSecondSelRow >= 0 && _marketSecondSelRow < seconds.size())
    QX_Setting_Vars_Proxy::SetVariableValue(kVZVarXuangguSecond, seconds.at(_marketSecondSelRow).toInt(),
                                            kVZVarXuangguSegment);
  // Comes after both variables are stored, because the new request reads them.
  QX_UI_Public_Proxy::SetCurPageNeedRequest();
}

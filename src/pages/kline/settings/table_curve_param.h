// TableCurveParam: the base of the indicator parameter pages. It shows the indicator's parameters as rows
// of a table in sections (one flat row list over all sections), loads the stored values each time the page
// is shown, commits and stores them each time it is hidden, and restores the defaults from the page's
// right bar button, which is on exactly while the rows differ from the defaults. Each indicator's subclass
// only sets its defaults (table_params.h).
#pragma once

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include "platform/ui/navigation_item.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "ui/comp_view.h"

class CurveParamCell;
class VZBarButtonItem;
class VZScrollView;
class VZTextField;

// Section and row entries of the page's lists.
inline constexpr const char* kParamHeader = "header";
inline constexpr const char* kParamCount = "count";
inline constexpr const char* kParamFooter = "footer";
inline constexpr const char* kParamName = "name";
inline constexpr const char* kParamValue = "value";
inline constexpr const char* kParamUnits = "units";
inline constexpr const char* kParamMin = "min";
inline constexpr const char* kParamMax = "max";
inline constexpr const char* kCurveParamCellId = "CurveParamCellNew";
// What a refused save tells the user.
inline constexpr const char* kCurveParamNotSavedTip = "参数未能保存，请重新设置";
constexpr double kParamSectionTextHeight = 35.0;

// Clips the view to a rounded rectangle of its current size.
void VZRoundCorners(QWidget* view, double radius);

QVariantMap VZParamSection(const QString& header, int count, const QString& footer = QString());
QVariantMap VZParamRow(const QString& name, int value, const QString& units, int min, int max);

class TableCurveParam : public CompView,
                        public IVZNibAwaking,
                        public IVZTableViewDataSource,
                        public IVZTableViewDelegate {
  Q_OBJECT

 public:
  TableCurveParam(VZNibDecoding, QWidget* parent);
  explicit TableCurveParam(QWidget* parent = nullptr);
  ~TableCurveParam() override;

  // The outlets: "table", and the page's right bar button as the restore button.
  void awakeFromNib(const VZNib& nib) override;
  // The base page's own placeholder defaults; the indicator pages set theirs.
  void onFinishInflate() override;
  void willAppear() override;
  void willDisappear() override;

  // The shown lists from the defaults and the store; true when the values differ from the defaults.
  virtual bool loadParam();
  // Hands the values to the store; false when a row has no number or the store refused them (a refusal
  // shows a tip).
  virtual bool saveParam();
  virtual void setDefaultParam();
  // A cell's field or slider changed: its row takes the value.
  virtual void valueChange(VZTextField* sender);
  // Makes every cell on screen commit its typed text.
  void readTextValue();
  void dismissKeyboard();
  virtual void adjustStyle();
  QWidget* viewWithStringForSection(const QString& text) const;
  int realRow(const VZIndexPath& indexPath) const;
  void setCellContent(CurveParamCell* cell, const VZIndexPath& indexPath);

  VZTableView* table() const { return _table; }
  void setTable(VZTableView* table);
  VZBarButtonItem* rightButton() const { return _rightButton; }
  void setRightButton(VZBarButtonItem* button);
  // Whether the restore button is on (off without a button).
  bool isRestoreEnabled() const;
  int techType() const { return _techType; }
  const QVariantList& sections() const { return _sections; }
  const QVariantList& rows() const { return _rows; }
  const QVariantList& rowsDefault() const { return _rowsDefault; }
  // The row values in flat order.
  QList<int> values() const;
  // The scroll view the page lies in, or null.
  VZScrollView* scrollSuperview() const;

  int numberOfSectionsInTableView(VZTableView*) override;
  int numberOfRowsInSection(VZTableView* table, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  bool canEditRowAtIndexPath(VZTableView*, const VZIndexPath&) override { return false; }
  double heightForHeaderInSection(VZTableView*, int section) override;
  double heightForFooterInSection(VZTableView*, int section) override;
  QWidget* viewForHeaderInSection(VZTableView*, int section) override;
  QWidget* viewForFooterInSection(VZTableView*, int section) override;
  VZTableViewCellEditingStyle editingStyleForRowAtIndexPath(VZTableView*, const VZIndexPath&) override {
    return VZTableViewCellEditingStyle::None;
  }

 protected:
  void setDefaults(int techType, const QVariantList& sections, const QVariantList& rows);
  void setRightButtonEnabled(bool on);
  QString sectionText(int section, const char* key) const;
  // Tag of the scroll view's subviews that get rounded corners.
  virtual int roundedTag() const { return 2; }

  QPointer<VZTableView> _table;
  QPointer<VZBarButtonItem> _rightButton;
  int _techType = 0;
  QVariantList _sectionsDefault;
  QVariantList _rowsDefault;
  QVariantList _sections;
  QVariantList _rows;
};

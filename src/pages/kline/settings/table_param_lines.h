// The moving-average line pages: the candle pane's lines (TableParam_Kline, page 6011) and the volume
// pane's (TableParam_VOL, page 6010). Each line is one period row; a one-row table under the rows adds a
// line, and a row being edited shows a delete button in place of its slider. The page grows and shrinks
// with its lines and keeps the views below it in the scroll view 10 points under its bottom.
#pragma once

#include <QPointF>
#include <QPointer>

#include "pages/kline/settings/curve_param_cell.h"
#include "pages/kline/settings/table_curve_param.h"
#include "ui/look.h"

class IVZAddItemCellDelegate {
 public:
  virtual ~IVZAddItemCellDelegate() = default;
  virtual void addCell() = 0;
};

inline constexpr const char* kAddItemCellId = "AddItemCell";
inline constexpr const char* kParamCellWithDeleteBtnId = "ParamCellWithDeleteBtn";
constexpr double kParamLineRowHeight = kVZRowHeight;
constexpr double kParamLinesMargin = 20;
constexpr double kParamLinesGap = 10;

// What tells the two pages apart.
struct VZParamLinesLook {
  int techType;
  QList<int> defaults;
  int maxValue;
  int limit;                // the add item hides at this many lines
  double extraBottom;       // below the page's bottom in the scroll view's inset
  QPointF introduceOrigin;  // where the views below go when the defaults come back
  double contentBottom;     // the scroll view's bottom inset then
};

class TableParamLines : public TableCurveParam, public IVZAddItemCellDelegate {
  Q_OBJECT

 public:
  TableParamLines(const VZParamLinesLook& look, VZNibDecoding decoding, QWidget* parent);
  TableParamLines(const VZParamLinesLook& look, QWidget* parent);

  // Also the outlet "tableAdd".
  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;

  void reloadCtrlHeight();
  // Appends an empty line and opens the number pad on it.
  void addCell() override;
  void deleteCell(int index);
  void setDefaultParam() override;
  void valueChange(VZTextField* sender) override;

  VZTableView* tableAdd() const { return _tableAddCelll; }
  void setTableAdd(VZTableView* table);
  int limit() const { return m_look.limit; }

  int numberOfSectionsInTableView(VZTableView* table) override;
  int numberOfRowsInSection(VZTableView* table, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;

 private:
  QVariantMap newLine() const;
  void setSectionCount(int count);

  VZParamLinesLook m_look;
  QPointer<VZTableView> _tableAddCelll;
  QPointF _defaultIntroduceOrigin;
  double _defaultContentBottom = 0;
};

class TableParam_Kline : public TableParamLines {
  Q_OBJECT

 public:
  static const VZParamLinesLook& Look();
  TableParam_Kline(VZNibDecoding decoding, QWidget* parent) : TableParamLines(Look(), decoding, parent) {}
  explicit TableParam_Kline(QWidget* parent = nullptr) : TableParamLines(Look(), parent) {}
};

class TableParam_VOL : public TableParamLines {
  Q_OBJECT

 public:
  static const VZParamLinesLook& Look();
  TableParam_VOL(VZNibDecoding decoding, QWidget* parent) : TableParamLines(Look(), decoding, parent) {}
  explicit TableParam_VOL(QWidget* parent = nullptr) : TableParamLines(Look(), parent) {}
};

// A parameter row that shows "删除" in place of its slider while its value is edited.
class ParamCellWithDeleteBtn : public CurveParamCell {
  Q_OBJECT

 public:
  explicit ParamCellWithDeleteBtn(const QString& identifier, QWidget* parent = nullptr)
      : CurveParamCell(identifier, parent) {}
  ~ParamCellWithDeleteBtn() override;

  void initCell() { isDeleting = false; }
  // A reused row comes back without the delete button its last row was showing.
  void prepareForReuse() override {
    CurveParamCell::prepareForReuse();
    removeDeleteButton();
    isDeleting = false;
  }
  void setIndex(const VZIndexPath& indexPath) { rowIndex = indexPath.row; }
  int index() const { return rowIndex; }
  void deleteButtonPressed();
  VZButton* deleteButton() const { return deleteBtn; }

  bool textFieldShouldBeginEditing(VZTextField* field) override;
  bool textFieldShouldEndEditing(VZTextField* field) override;
  void textFieldDidEndEditing(VZTextField* field) override;
  void editChange(VZTextField* sender) override;
  // A period of 0 or less shows as an empty field.
  void setValue(int value, int minValue, int maxValue) override;

 private:
  TableParamLines* linesPage() const;
  void removeDeleteButton();

  QPointer<VZButton> deleteBtn;
  int rowIndex = 0;
  bool isDeleting = false;
};

// The add item: a plus button and "添加均线".
class AddItemCell : public VZTableViewCell {
  Q_OBJECT

 public:
  explicit AddItemCell(const QString& identifier, QWidget* parent = nullptr);
  static AddItemCell* initWithXibCode(const QString& identifier) { return new AddItemCell(identifier); }
  void setDelegate(IVZAddItemCellDelegate* delegate) { _delegate = delegate; }
  void AddItemCellPressed();
  VZButton* addButton() const { return m_add; }
  QLabel* titleLabel() const { return m_title; }

 private:
  IVZAddItemCellDelegate* _delegate = nullptr;
  VZButton* m_add = nullptr;
  QLabel* m_title = nullptr;
};

// CurveParamCell: one indicator parameter as a table row: its name, the value in a text field, the unit,
// a slider over the allowed range and the range's two ends under the slider. Field and slider follow each
// other; when editing ends the value is forced into the range (with a tip when it had to be corrected on
// a page that no longer shows its defaults) and the page is told. The cell also puts a DONE key on the
// number pad and keeps the edited row above the keyboard. The views are built in code.
#pragma once

#include <QLabel>
#include <QPointer>

#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"

class TableCurveParam;
class VZButton;
class VZSlider;

// The range tip and where it shows.
inline constexpr const char* kCurveParamRangeTip = "数值区间\n%1 - %2";
constexpr int kCurveParamTipHeight = 40;
// The edited row's bottom ends this far below the top of the page's scroll view.
constexpr int kCurveParamEditedRowBottom = 200;

class CurveParamCell : public VZTableViewCell, public IVZTextFieldDelegate {
  Q_OBJECT

 public:
  // Default style, the identifier as reuse identifier, the views laid out.
  explicit CurveParamCell(const QString& identifier, QWidget* parent = nullptr);
  ~CurveParamCell() override;
  static CurveParamCell* initWithXibCode(const QString& identifier) { return new CurveParamCell(identifier); }

  // The page that shows the cell; not kept alive by the cell.
  void setDelegate(QObject* page) { _delegate = page; }
  QObject* delegate() const { return _delegate; }

  // An empty name hides the name label and moves field and unit left (and back for a named row); a null
  // unit hides the unit label.
  void setText(const QString& name, const QString& units);
  virtual void setValue(int value, int minValue, int maxValue);

  void sliderModify();
  void valueModify();
  // Forces the typed value into the range, tips on a correction, tells the page.
  virtual void editChange(VZTextField* sender);
  void keyboardDone();
  void keyboardWillShow();

  bool textFieldShouldBeginEditing(VZTextField* field) override;
  bool textFieldShouldEndEditing(VZTextField* field) override;
  void textFieldDidEndEditing(VZTextField* field) override;

  QLabel* _paramName() const { return m_name; }
  VZTextField* _paramValue() const { return m_value; }
  QLabel* _paramUnits() const { return m_units; }
  VZSlider* _paramSlider() const { return m_slider; }
  QLabel* _paramMin() const { return m_min; }
  QLabel* _paramMax() const { return m_max; }
  // The DONE key the cell put on the keyboard, while it is there.
  VZButton* doneKey() const { return m_done; }

 protected:
  // The page, when the delegate is one.
  TableCurveParam* page() const;

 private:
  void build();
  int rangeMin() const;
  int rangeMax() const;
  void shiftFieldAndUnit(int dx);
  void scrollPageTo(double y);

  QPointer<QObject> _delegate;
  QLabel* m_name = nullptr;
  VZTextField* m_value = nullptr;
  QLabel* m_units = nullptr;
  VZSlider* m_slider = nullptr;
  QLabel* m_min = nullptr;
  QLabel* m_max = nullptr;
  QPointer<VZButton> m_done;
  // The keyboard while the value is being edited.
  VZObservations m_keyboardNotice{this};
};

// The integer value of a typed text as the platform reads it: leading blanks, a sign, then digits; 0 for
// anything else.
int VZCurveParamIntValue(const QString& text);

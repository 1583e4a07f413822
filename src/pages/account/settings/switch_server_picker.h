// SwitchServerPicker: a pop-up picker with OK and Cancel fed its rows as text ("\n" between rows), one
// column after the other, that reports the choice to its owner as one text. A change of column 0 on the
// trading login (2602) or the bank transfer pages (2621, 2624) asks the trading server for the data that
// depends on it. The owner creates it in code, hidden; the sliding panel is a CustomPickerView made at
// each show.
#pragma once

#include <QPointer>
#include <QStringList>

#include <optional>
#include <vector>

#include "platform/ui/picker_view.h"
#include "ui/comp_view.h"
#include "ui/custom_picker_view.h"

class CVZString16;

class SwitchServerPickerDelegate {
 public:
  virtual ~SwitchServerPickerDelegate() = default;
  // The choice as one text; null when the stored row lies beyond column 0's rows.
  virtual void setPickerSelected(const QString& text) = 0;
};

class SwitchServerPicker : public CompView,
                           public IVZPickerViewDataSource,
                           public IVZPickerViewDelegate,
                           public CustomPickerViewDelegate {
  Q_OBJECT

 public:
  explicit SwitchServerPicker(QWidget* parent = nullptr);
  ~SwitchServerPicker() override;

  void setNumOfComps(int count) { _numOfComps = count; }
  int numOfComps() const { return _numOfComps; }
  void onFinishInflate() override;
  // Not kept alive; a delegate that is not a QObject must outlive the picker.
  void setDelegate(SwitchServerPickerDelegate* delegate) { _delegate = delegate; }

  void setData(int column, const CVZString16* text);
  void setData(int column, const CVZString16* text, int maxRow);
  void clearData();
  void setSelRowIdx(int column, int row);
  int getSelRowIdx(int column) const;
  // The text of a row of a column; null beyond the rows.
  QString getValueOfSelRowInx(int column, int row) const;
  void setRowInxByValue(int column, const QString& value);
  void setData(CVZStuffBaseStruct* answer) override;
  void reloadAllComponents();

  // NO shows the panel with the stored rows chosen; YES only hides.
  void setPickerHidden(bool hidden);
  // The follow-up request of column 0's stored row; the text sent (nothing on other pages).
  std::optional<QString> request(bool wait);

  CustomPickerView* panel() const { return _pickerView; }
  const QStringList& rows() const { return arryPickerData; }

  int numberOfComponentsInPickerView(VZPickerView*) override { return _numOfComps; }
  int numberOfRowsInComponent(VZPickerView*, int component) override;
  QString titleForRow(VZPickerView*, int row, int component) override;
  void didSelectRow(VZPickerView*, int row, int component) override;
  void pickDone(VZPickerView* picker) override;
  void pickCancel(VZPickerView* picker) override;

 private:
  void loadColumn(int column, const CVZString16* text, int maxRow);
  // The position of a row of a column in the rows; -1 outside.
  int positionOf(int column, int row) const;
  std::optional<QString> choiceText(int r0, std::optional<int> r1) const;
  void tell(const QString& text);

  int _numOfComps = 0;
  QStringList arryPickerData;
  std::vector<int> _aryOfRowCount;
  std::vector<int> _aryOfSelRowIdx;
  QPointer<CustomPickerView> _pickerView;
  SwitchServerPickerDelegate* _delegate = nullptr;
};

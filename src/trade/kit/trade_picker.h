// The server-fed pickers of trading forms: one row store of one to a few columns filled from control
// texts (a line per row), shown in the shared pop-up picker with OK and Cancel, with the committed row of
// every column and the selection text it hands the owner ("###帐户类型(%@)" after the branch on the login
// page). Turning the first column asks the server for the rows that depend on it on the login page (1803)
// and the bank-transfer pages (1826, 1828). `SinglePicker` and `ChoicePicker` are two configurations of
// the one base: which owner call follows OK, whether the lookup ends with the device-info line, whether a
// row can be selected by its title.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include "platform/ui/picker_view.h"
#include "ui/comp_view.h"
#include "ui/custom_picker_view.h"

class CVZString16;
class ChoicePicker;

// What the owner of a picker hears. A null text is no selection.
class TradePickerOwner {
 public:
  virtual ~TradePickerOwner() = default;
  // A `SinglePicker`'s owner after OK, and either owner when the picker reloads.
  virtual void setPickerSelected(const QString& /*text*/) {}
  // A `ChoicePicker`'s owner after OK.
  virtual void setPickerSelected(const QString& /*text*/, ChoicePicker* /*picker*/) {}
};

// An owner that hears both texts of a two-column picker (column 0's and column 1's); a null text is none.
class TradePickerPairOwner {
 public:
  virtual ~TradePickerPairOwner() = default;
  virtual void setPickerSelected(const QString& first, const QString& second) = 0;
};

// An owner whose follow-up query the picker may start.
class TradePickerRequestOwner {
 public:
  virtual ~TradePickerRequestOwner() = default;
  virtual void pickerRequest(bool wait) = 0;
};

inline constexpr int kTradePickerMaxSplit = 99999;
inline constexpr char kTradePickerTypeMark[] = "###";

class TradePickerBase : public CompView,
                        public IVZPickerViewDataSource,
                        public IVZPickerViewDelegate,
                        public CustomPickerViewDelegate {
  Q_OBJECT

 public:
  // Set up as the owners do: new picker, setNumOfComps, onFinishInflate, setDelegate, setHidden(true).
  int numOfComps() const { return _numOfComps; }
  void setNumOfComps(int columns) { _numOfComps = columns; }
  void onFinishInflate() override;
  // Borrowed; an owner that is a CompView also gives the lookup its page and instance id.
  void setDelegate(TradePickerOwner* owner) { _delegate = owner; }
  TradePickerOwner* delegate() const { return _delegate; }

  // Rows.
  void clearData();
  // Appends the text's lines (empty lines give none) as the column's rows, at most maxRow of them (all for
  // a negative maximum), and reloads that column of the open pop-up. A null text adds none.
  void setData(int column, const CVZString16* text, int maxRow);
  // The same without a maximum and without reloading.
  void setData(int column, const CVZString16* text);
  // An answer for the picker: it reloads.
  void setData(CVZStuffBaseStruct* answer) override;
  // Tells the owner the selection text of the committed rows (null when column 0's lies outside its rows).
  void reloadAllComponents();

  // Selection.
  void setSelRowIdx(int column, int row);
  int getSelRowIdx(int column) const;
  // The title of that row of that column; null beyond the data.
  QString getValueOfSelRowInx(int column, int row) const;
  void setRowInxByValue(int column, const QString& title);
  virtual void selectRow(int row, int column, bool animated);
  int rowCount(int column) const;
  // The selection text of column 0's row and column 1's (ignored with one column); null outside the data.
  QString selectionText(int row0, int row1) const;

  // NO shows the pop-up at the committed rows; YES only sets the flag (the pop-up closes itself).
  void setHidden(bool hidden);
  CustomPickerView* pickerView() const { return _pickerView; }

  // The dependent lookup of the committed row of column 0, queued with wait, else sent at once.
  void request(bool wait);

  // The pop-up's data source and delegate.
  int numberOfComponentsInPickerView(VZPickerView* picker) override;
  int numberOfRowsInComponent(VZPickerView* picker, int component) override;
  QString titleForRow(VZPickerView* picker, int row, int component) override;
  void didSelectRow(VZPickerView* picker, int row, int component) override;
  void pickDone(VZPickerView* picker) override;
  void pickCancel(VZPickerView* picker) override;

 protected:
  struct Configuration {
    bool bDeviceLine = true;
    bool bSelectByTitle = true;
  };
  TradePickerBase(Configuration configuration, QWidget* parent);
  // The owner's call after OK.
  virtual void tellOwner(const QString& text) = 0;
  // Appends the texts as they are (an empty one is a row too) as the column's rows.
  void appendRows(int column, const QStringList& rows);
  // The rows of all columns, column 0's first.
  int storedRowCount() const { return static_cast<int>(arryPickerData.size()); }

 private:
  bool hasArrays() const { return !_aryOfRowCount.isEmpty(); }
  int columnStart(int column) const;

  Configuration m_configuration;
  QStringList arryPickerData;
  int _numOfComps = 0;
  QVector<int> _aryOfRowCount;
  QVector<int> _aryOfSelRowIdx;
  QPointer<CustomPickerView> _pickerView;
  TradePickerOwner* _delegate = nullptr;
};

// The login page's and the bank-transfer pages' picker.
class SinglePicker : public TradePickerBase {
  Q_OBJECT

 public:
  explicit SinglePicker(QWidget* parent = nullptr);

 protected:
  void tellOwner(const QString& text) override;
};

// The fund forms' and margin query pages' picker: no device-info line, no selection by title.
class ChoicePicker : public TradePickerBase {
  Q_OBJECT

 public:
  explicit ChoicePicker(QWidget* parent = nullptr);
  void selectRow(int row, int column, bool animated) override;

 protected:
  void tellOwner(const QString& text) override;
};

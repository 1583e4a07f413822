// RZRQSinglePicker: the order forms' pop-up picker of one or two columns (the market-order strategies
// take one). The owner loads the columns in order; the picker remembers the row picked in each column as
// the wheel turns and sends nothing itself. Every reload tells the owner the remembered choice (so a
// default shows as soon as the rows are in), OK the chosen one: one column's text through
// `setPickerSelected`, two columns' texts to an owner of the two-text call (`TradePickerPairOwner`),
// never joined. Cancel only closes it. The panel takes touches only while its last loaded column has rows.
#pragma once

#include <QStringList>

#include "trade/kit/trade_picker.h"

class RZRQSinglePicker : public TradePickerBase {
  Q_OBJECT

 public:
  explicit RZRQSinglePicker(QWidget* parent = nullptr);
  RZRQSinglePicker(VZNibDecoding, QWidget* parent) : RZRQSinglePicker(parent) {}

  // Appends the texts (null ones left out) as the column's rows; touches are on only for a non-empty list.
  void setData(int column, const QStringList& contentArray);
  using TradePickerBase::setData;
  // An answer for the picker: it reloads.
  void setData(CVZStuffBaseStruct* answer) override;
  bool takesTouches() const { return m_bTouches; }

  // Turns the open panel to the remembered rows and tells the owner their texts.
  void reloadAllComponents();
  // The row the open panel shows in that column, else the remembered one.
  int getSelRowIdx(int column) const;
  // NO shows the panel at the remembered rows; YES only sets the flag (the panel closes itself).
  void setHidden(bool hidden);
  // Asks the owner for its follow-up query, without waiting; the picker has none of its own.
  void request(bool wait);

  void didSelectRow(VZPickerView* picker, int row, int component) override;
  void pickDone(VZPickerView* picker) override;

 protected:
  void tellOwner(const QString& text) override;

 private:
  // That row's text in that column; null outside the column's rows.
  QString columnText(int column, int row) const;
  // The panel while it is up and not closing.
  CustomPickerView* openPanel() const;
  void tellBoth(const QString& first, const QString& second);

  bool m_bTouches = false;
};

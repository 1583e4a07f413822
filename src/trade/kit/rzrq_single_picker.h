// RZRQSinglePicker: the order forms' one-column pop-up picker of market-price strategies. The form
// loads it from a list of names (`setData(column, list)`), and the picker takes touches only while it
// holds rows; OK hands the chosen name to the owner, Cancel only closes it.
#pragma once

#include <QStringList>

#include "trade/kit/trade_picker.h"

class RZRQSinglePicker : public TradePickerBase {
  Q_OBJECT

 public:
  explicit RZRQSinglePicker(QWidget* parent = nullptr);
  RZRQSinglePicker(VZNibDecoding, QWidget* parent) : RZRQSinglePicker(parent) {}

  // Appends the non-empty names as the column's rows; touches are on only for a non-empty list.
  void setData(int column, const QStringList& contentArray);
  using TradePickerBase::setData;
  bool takesTouches() const { return m_bTouches; }

 protected:
  void tellOwner(const QString& text) override;

 private:
  bool m_bTouches = false;
};

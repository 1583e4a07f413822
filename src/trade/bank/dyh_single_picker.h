// DYHSinglePicker: the choice wheel of the multi-bank forms (bank, currency, fund account). The wheel and
// its "确 定" / "取 消" buttons stand in the page's nib beside the form, hidden until the form shows them.
// It keeps the rows of all columns in the picker base's one store and sends nothing itself: a reload tells
// the owner the remembered choice at once, OK the chosen one. The owner answers the optional calls by
// deriving from their interfaces.
#pragma once

#include <QPointer>
#include <QStringList>

#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "platform/ui/picker_view.h"
#include "trade/kit/trade_picker.h"

// An owner that hears OK of a one-column wheel.
class DYHPickerEnsureOwner {
 public:
  virtual ~DYHPickerEnsureOwner() = default;
  virtual void pickerEnsureBtnSelected(const QString& text) = 0;
};

// The kit's optional owner calls: the two texts of a two-column wheel, the follow-up query.
using DYHPickerPairOwner = TradePickerPairOwner;
using DYHPickerRequestOwner = TradePickerRequestOwner;

inline constexpr const char* kDYHPickerOkTitle = "确 定";
inline constexpr const char* kDYHPickerCancelTitle = "取 消";

class DYHSinglePicker : public TradePickerBase, public IVZNibAwaking {
  Q_OBJECT

 public:
  explicit DYHSinglePicker(QWidget* parent = nullptr);
  DYHSinglePicker(VZNibDecoding decoding, QWidget* parent);
  ~DYHSinglePicker() override;

  // Takes its wheel and its "_okBtn" and "_cancelBtn"; the component answers the wheel.
  void awakeFromNib(const VZNib& nib) override;
  // Styles the buttons and starts the arrays (after setNumOfComps).
  void onFinishInflate() override;
  void initOkAndCancelBtnStyle();
  // A wheel made in code (tests).
  void setWheel(VZPickerView* wheel);
  VZPickerView* wheel() const { return _picker; }
  VZButton* okButton() const { return _okBtn; }
  VZButton* cancelButton() const { return _cancelBtn; }

  // Appends the texts as the column's rows; touches on the wheel only for a non-empty array.
  void setData(int column, const QStringList& contentArray);
  using TradePickerBase::setData;
  // An answer: the wheel reloads.
  void setData(CVZStuffBaseStruct* answer) override;
  // Reloads, turns the wheel to the remembered rows and tells the owner their texts.
  void reloadAllComponents();
  // The row the wheel shows in that column.
  int getSelRowIdx(int column) const;
  int rememberedRow(int column) const { return TradePickerBase::getSelRowIdx(column); }
  bool takesTouches() const;

  void setHidden(bool hidden) { CompView::setHidden(hidden); }
  void ensureSelect();
  void cancelSelect();
  // The owner's follow-up query, without waiting.
  void request();

  void didSelectRow(VZPickerView* picker, int row, int component) override;

 protected:
  void tellOwner(const QString& text) override;

 private:
  QString titleAt(int column, int row) const;

  QPointer<VZPickerView> _picker;
  QPointer<VZButton> _okBtn, _cancelBtn;
};

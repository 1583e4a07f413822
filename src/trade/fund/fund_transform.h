// FundTransform: the conversion form of page 2636 on the fund order-form base. The held-fund list (2027)
// and the funds the chosen one converts into (2029 with the fund-lookup reqctrl) each fill four parallel
// columns (names, codes, shares or charge texts, net values); a fund is chosen in a picker or by typing its
// code; the conversion goes out with both funds, the shares and the deferral (six controls), then the
// server's question or its confirmation (lines behind four blanks) and the confirm 2030.
#pragma once

#include <QStringList>
#include <array>

#include "trade/fund/fund_order_form.h"

class CVZStuffTableStruct;

extern const FundFormMember kFundTransformMember;
inline constexpr const char* kFundTransformCellId = "KTableCell_KFSJJ_JJZH";
inline constexpr int kFundTransformNameChars = 4;

class FundTransform : public FundOrderForm {
  Q_OBJECT
 public:
  explicit FundTransform(QWidget* parent = nullptr);
  FundTransform(VZNibDecoding decoding, QWidget* parent);
  ~FundTransform() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void didAppear() override;
  void requestData(bool queued) override;
  void requestDataWithCode(const QString& code) override;
  void setData(CVZStuffBaseStruct* answer) override;
  void clearData() override;
  void clearState() override;
  void fundCodeTextFiledValueChanged(QObject* sender) override;
  void onClickRedeemDelay();
  void setDelaySelected(bool selected);
  bool delaySelected() const { return m_bDelay; }

  int numberOfSectionsInTableView(VZTableView*) override { return 2; }
  int numberOfRowsInSection(VZTableView*, int) override { return 1; }
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  bool shouldChangeCharactersInRange(VZTextField* field, VZTextRange range,
                                     const QString& replacement) override;
  void setPickerSelected(const QString& text, ChoicePicker* picker) override;

  // The list a table answer fills (0 held funds, 1 targets), its column ids and columns.
  int requestType() const { return m_RequestType; }
  static int getKeyIDAtIndex(int list, int column);
  const QStringList& column(int list, int index) const { return m_lists[size_t(list)][size_t(index)]; }
  int leftIndex() const { return leftTablePickerIndex; }
  int rightIndex() const { return rightTablePickerIndex; }
  VZTextField* transInField() const { return transInTF; }
  VZTableView* leftTable() const { return m_tables[0]; }
  VZTableView* rightTable() const { return m_tables[1]; }
  VZTableView* bottomTable() const { return m_tables[2]; }
  QLabel* outNetValue() const { return transOutNetValue; }
  QLabel* inNetValue() const { return transInNetValue; }
  QLabel* transferable() const { return transableMoney; }
  ChoicePicker* outPicker() const { return m_pickers[0]; }
  ChoicePicker* inPicker() const { return m_pickers[1]; }
  ChoicePicker* chargePicker() const { return m_pickers[2]; }
  // The charge row's text and the charge picker's line of a target's charge text.
  static QString chargeRowText(const QString& charge);
  static QString chargePickerLine(const QString& charge);

 protected:
  std::optional<std::vector<std::pair<int, QString>>> submitPairs() override;
  TradeConfirmSplit confirmSplit() const override { return TradeConfirmSplit::LineBreaks; }

 private:
  using Columns = std::array<QStringList, 4>;
  void fileTable(CVZStuffTableStruct& table);
  void setPickerData(ChoicePicker* picker, const QStringList& names);
  void resetPicker(ChoicePicker* picker);
  void dropTargets();
  void reloadTables();
  void resignAll();
  VZTableViewCell* outCell(VZTableView* table, int section);
  VZTableViewCell* inCell(VZTableView* table, int section);
  VZTableViewCell* bottomCell(VZTableView* table, int section);
  QString at(int list, int column, int row) const;
  bool holds(int list, int column, int row) const;

  int m_RequestType = 0;
  int leftTablePickerIndex = -1, rightTablePickerIndex = -1;
  std::array<Columns, 2> m_lists;
  std::array<QPointer<VZTableView>, 3> m_tables;
  std::array<QPointer<ChoicePicker>, 3> m_pickers;
  QPointer<VZTextField> transInTF;
  QPointer<QLabel> transOutNetValue, transInNetValue, transableMoney, largeTransOpt;
  QPointer<VZButton> delayBtn;
  bool m_bDelay = false;
};

// transResearch: the bank transfer history (page 2625). It asks the trading server for the customer's
// transfers (1829, from row 0) when the page is shown and when the refresh button is tapped, and lists
// each transfer's kind, amount and state in the colours the server gives. Server texts go to the shared
// text handler.
#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <QLabel>

#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "ui/comp_view.h"

class CVZString16;
template <class T>
class CVZArrayPtr;
template <class T>
class CVZArray;

inline constexpr int kTransResearchTallShift = 88;

class transResearch : public CompView,
                      public IVZNibAwaking,
                      public IVZTableViewDataSource,
                      public IVZTableViewDelegate {
  Q_OBJECT

 public:
  explicit transResearch(QWidget* parent = nullptr);
  transResearch(VZNibDecoding decoding, QWidget* parent);
  ~transResearch() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void requestData(bool queue) override;
  void didAppear() override;
  void willDisappear() override;
  void setData(CVZStuffBaseStruct* answer) override;
  int onNotifyProcess(const QVariant&) override { return -1; }
  void onFreshData();

  void removeTableContent();
  static void setArrayData(CVZArrayPtr<CVZString16>* from, QStringList* to);
  static void setColorArrayData(CVZArray<unsigned long>* from, QVector<QColor>* to);
  void reloadData();

  int numberOfRowsInSection(VZTableView* table, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;

  QLabel* propertyLabel() const { return m_propertyLabel; }
  QLabel* titleLabelLeft() const { return m_titleLabelLeft; }
  QLabel* titleLabelMid() const { return m_titleLabelMid; }
  QLabel* titleLabelRight() const { return m_titleLabelRight; }
  VZButton* freshButton() const { return _freshBtn; }
  VZTableView* table() const { return _table; }
  const QStringList& typeNames() const { return _typeName; }
  const QStringList& amounts() const { return _transMoney; }
  const QStringList& states() const { return _zhuangTai; }
  const QVector<QColor>& typeColours() const { return _typeNameColor; }
  const QVector<QColor>& amountColours() const { return _transMoneyColor; }
  const QVector<QColor>& stateColours() const { return _zhuangTaiColor; }

 private:
  QPointer<QLabel> m_propertyLabel, m_titleLabelLeft, m_titleLabelMid, m_titleLabelRight;
  QPointer<VZButton> _freshBtn;
  QPointer<VZTableView> _table;
  QStringList _typeName, _transMoney, _zhuangTai;
  QVector<QColor> _typeNameColor, _transMoneyColor, _zhuangTaiColor;
  int _rows = 0;
  int _startRow = 0;
};

// RZRQTranRec: the credit account's bank transfers (2011, the whole list on every appearance and refresh)
// in three columns whose layout string 10023 picks: type, amount, status (0, the default); time, amount,
// bank (1); bank, operation, amount (2). Each column takes its colours from its own data id, the first
// column of layout 0 from 2109.
#pragma once

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QVector>

#include <memory>

#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "trade/kit/trade_text_handler.h"
#include "ui/comp_view.h"

class VZBarButtonItem;

inline constexpr int kRZRQTranRecLayoutString = 10023;

// One column layout: titles (looked up in "NormalNames" when localized), text and colour data ids.
struct RZRQTranRecLayout {
  const char* titles[3];
  bool localized;
  int textIds[3];
  int colourIds[3];
};

// The layout of a 10023 value (absent: 0); any value but 1 and 2 has layout 0's titles, and values
// other than 0, 1 and 2 show 2109 on the left.
RZRQTranRecLayout VZRZRQTranRecLayout(int display);

class RZRQTranRec : public CompView,
                    public IVZNibAwaking,
                    public IVZTableViewDataSource,
                    public IVZTableViewDelegate {
  Q_OBJECT
 public:
  explicit RZRQTranRec(QWidget* parent = nullptr);
  RZRQTranRec(VZNibDecoding decoding, QWidget* parent);
  ~RZRQTranRec() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void didAppear() override;
  void willDisappear() override;
  void requestData(bool queue) override;
  void setData(CVZStuffBaseStruct* answer) override;
  int onNotifyProcess(const QVariant&) override { return -1; }
  void onFreshData();
  void removeTableContent();
  void reloadData();

  int numberOfRowsInSection(VZTableView* table, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;

  int queryDataDisplay() const { return m_queryDataDisplay; }
  const QStringList& column(int i) const { return i == 0 ? _typeName : i == 1 ? _transMoney : _zhuangTai; }
  const QVector<QColor>& colours(int i) const {
    return i == 0 ? _typeNameColor : i == 1 ? _transMoneyColor : _zhuangTaiColor;
  }
  QLabel* titleLabel(int i) const {
    return i == 0 ? _titleLabelLeft : i == 1 ? _titleLabelMid : _titleLabelRight;
  }
  VZButton* freshButton() const { return _freshBtn; }
  VZTableView* table() const { return _table; }
  void setTextEffects(std::shared_ptr<TradeTextEffects> effects);

 private:
  QPointer<QLabel> _propertyLabel, _titleLabelLeft, _titleLabelMid, _titleLabelRight;
  QPointer<VZButton> _freshBtn;
  QPointer<VZTableView> _table;
  QPointer<VZBarButtonItem> _pNaviBackBtn;
  QStringList _typeName, _transMoney, _zhuangTai;
  QVector<QColor> _typeNameColor, _transMoneyColor, _zhuangTaiColor;
  int _rows = 0;
  int m_queryDataDisplay = 0;
  std::unique_ptr<TradeTextHandler> m_texts;
};

void VZRegisterRZRQTranRecNibClass();

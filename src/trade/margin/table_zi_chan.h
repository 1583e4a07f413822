// TableZiChan: the credit account's assets and debts as name and value rows (1974, always asked under
// page id 2604), over the base paged table. A hidden "listtype=" label keeps all items ("full", "zijin")
// or a fixed subset by position ("rzrq", "dbp"); the eight sub-item names stand indented.
//
// TableCellZiChan: its row, from the nib "TableCellZiChan" (outlets name and value).
#pragma once

#include <QPointer>
#include <QStringList>

#include <memory>

#include "pages/market/table_base_view.h"
#include "trade/kit/trade_text_handler.h"

class VZBarButtonItem;

inline constexpr const char* kZiChanTypeMark = "listtype=";
inline constexpr const char* kZiChanCellId = "Cell_ZiChan";
inline constexpr const char* kZiChanCellNib = "TableCellZiChan";

enum ZiChanType { kZiChanFull = 0, kZiChanRZRQ = 1, kZiChanDBP = 2, kZiChanZijin = 3 };

// The type a label text names after "listtype=" (the first of "full", "rzrq", "dbp", "zijin" found
// there), or -1 when the text has no mark or names none.
int VZZiChanTypeOf(const QString& labelText);
// Whether a type shows the item at this position of the answer.
bool VZZiChanKeepsRow(int type, int position);
// The name as the row shows it: the sub-items behind four spaces.
QString VZZiChanShownName(const QString& name);

class TableCellZiChan : public VZTableViewCell, public IVZNibAwaking {
  Q_OBJECT
 public:
  explicit TableCellZiChan(QWidget* parent = nullptr);
  void awakeFromNib(const VZNib& nib) override;
  QLabel* name() const { return m_name; }
  QLabel* value() const { return m_value; }
  void setDelegate(QObject* delegate) { m_delegate = delegate; }

 private:
  QPointer<QLabel> m_name;
  QPointer<QLabel> m_value;
  QPointer<QObject> m_delegate;
};

class TableZiChan : public TableBaseView {
  Q_OBJECT
 public:
  explicit TableZiChan(QWidget* parent = nullptr);
  TableZiChan(VZNibDecoding decoding, QWidget* parent);

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void didAppear() override;
  void willDisappear() override;
  void requestData(bool queued) override;
  void setData(CVZStuffBaseStruct* answer) override;
  void removeTableContent() override;

  int numberOfRowsInSection(VZTableView* table, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView*, const VZIndexPath&) override {}

  void onFreshData(QObject* sender);
  void onClickGoBack();
  void readListType();
  int listType() const { return _type; }
  const QStringList& rowNames() const { return _rowName; }
  const QStringList& rowValues() const { return _rowValue; }
  VZBarButtonItem* backItem() const { return _pNaviBackBtn; }
  // Where the text rows' effects go (tests); null puts back the facades.
  void setTextEffects(std::shared_ptr<TradeTextEffects> effects);

 private:
  int _type = kZiChanFull;
  QStringList _rowName;
  QStringList _rowValue;
  QPointer<VZBarButtonItem> _pNaviBackBtn;
  std::unique_ptr<TradeTextHandler> m_texts;
};

void VZRegisterTableZiChanNibClasses();

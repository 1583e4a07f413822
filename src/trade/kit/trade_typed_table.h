// TradeTypedTable: the trading side's typed list over TableBaseView. A hidden nib label "tabletype=<name>"
// picks the table type among the derived table's names; the type selects the request, the column data
// ids (one list per column) and the row cell. Rows come in one answer, never paged. An empty list shows
// the table's own no-results text, never the server's. A derived table gives its names, its column ids,
// its request text, its cell and its taps; the base keeps the column lists, the tip label and the text
// answers. A null cell of an answer column stays an empty text, so every column keeps its rows aligned.
#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "pages/market/table_base_view.h"
#include "platform/ui/navigation_item.h"
#include "trade/kit/trade_list_cell.h"
#include "trade/kit/trade_text_handler.h"

class CVZStuffTableStruct;
class CVZStuffTextStruct;

inline constexpr const char* kTradeTableTypeMark = "tabletype=";
inline constexpr const char* kTradeTableTypeError = "table Type error";
// A column without data id.
inline constexpr int kTradeTableNoColumn = -1;
inline constexpr double kTradeTableTipX = 10, kTradeTableTipY = 44, kTradeTableTipW = 300,
                        kTradeTableTipH = 44;

// The table type a label text names: the names' index of the text after the first "tabletype=", -1 when
// the text has no mark, -2 when it names no type.
int VZTradeTableTypeOf(const QString& labelText, const QStringList& names);
// The number at the start of a text (sign, digits, a decimal part), 0 when it starts with none.
double VZLeadingNumber(const QString& text);

class TradeTypedTable : public TableBaseView {
  Q_OBJECT

 public:
  explicit TradeTypedTable(QWidget* parent = nullptr);
  TradeTypedTable(VZNibDecoding decoding, QWidget* parent);
  ~TradeTypedTable() override;

  // The type from the component's labels, then the base's outlets.
  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void didAppear() override;
  void willDisappear() override;
  void requestData(bool queued) override;
  void setData(CVZStuffBaseStruct* answer) override;
  void removeTableContent() override;
  void reloadData() override;

  // Reads the type from the labels among the component's direct subviews.
  void readTableType();
  int tableType() const { return m_TableType; }
  void setTableType(int type) { m_TableType = type; }
  // The type's data id of column i; kTradeTableNoColumn outside the columns.
  int getKeyIDAtIndex(int i) const;
  // Column list i; null outside the lists.
  QStringList* getAryAtIndex(int i);
  const QList<QStringList>& columns() const { return _dataArray; }
  // Appends the column's texts in order, as they are; a null cell adds an empty text.
  static void setDataItem(const CVZArrayPtr<CVZString16>* column, QStringList& target);
  // The values of row r over the column lists in order: a list too short for the row gives nothing.
  QStringList rowValues(int r) const;
  // The data ids (decimal texts) and texts of the columns that hold a text for row r.
  QVariantList rowIdsAndTexts(int r) const;
  int ProcessTipAndSwitchId(CVZStuffTextStruct* text);
  // Sends "[instance]\r\n" and body at once (a re-ask with another request).
  void requestWithBody(const QString& body);

  QLabel* tipLabel() const { return _tipLabel; }
  bool showsTip() const { return _bTip; }
  VZBarButtonItem* backItem() const { return _pNaviBackBtn; }
  void setTextEffects(std::shared_ptr<TradeTextEffects> effects);

  int numberOfRowsInSection(VZTableView* table, int section) override;
  // The column titles of the last table answer over the rows, laid as the cells (listLayout).
  double heightForHeaderInSection(VZTableView* table, int section) override;
  QWidget* viewForHeaderInSection(VZTableView* table, int section) override;
  // The type's column titles as the last table answer named them, in column order.
  const QStringList& columnTitles() const { return m_columnTitles; }
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void scrollViewDidEndDragging(VZScrollView*, bool) override {}

 protected:
  // The derived table's type names in type order.
  virtual QStringList tableTypeNames() const = 0;
  // Its data ids per type: one list of column ids per type (kTradeTableNoColumn for an empty column).
  virtual const std::vector<std::vector<int>>& columnIds() const = 0;
  // The request id of the current type, and its text (by default the section and "id=").
  virtual int getProtocalId() const = 0;
  virtual QString getRequestText();
  // The no-results text.
  virtual QString tipText() const = 0;
  // A cell of the row's values in the row colour.
  virtual VZTableViewCell* cellForValues(VZTableView* table, const QStringList& values,
                                         const QColor& colour) = 0;
  // The row colour (black by default).
  virtual QColor tbViewCellColor(int tableType, const QStringList& values) const;
  // What a tap on row r does for the current type (nothing by default).
  virtual void rowTapped(int /*r*/) {}
  // After a table answer has filled the lists.
  virtual void tableAnswered() {}
  // The text ids the table acts on, before its lists empty.
  virtual std::vector<TradeTextRow> textRows();
  // How the server's texts show; never by default (the table shows its own no-results text).
  virtual TradeTipStyle tipStyle() const { return TradeTipStyle::None; }
  // The page title the table sets when it appears; none by default.
  virtual QString pageTitle() const { return QString(); }
  // The cells' layout table, which the column titles follow; none (no titles) by default.
  virtual const TradeListLayout* listLayout() const { return nullptr; }
  int columnCount() const;

  int m_TableType = 0;
  QList<QStringList> _dataArray;
  QPointer<QLabel> _tipLabel;
  bool _bTip = false;
  QPointer<VZBarButtonItem> _pNaviBackBtn;

 private:
  void showTipIfEmpty();
  void readColumnTitles(const CVZStuffTableStruct& table);
  QStringList m_columnTitles;
  std::shared_ptr<TradeTextEffects> m_effects;
  std::unique_ptr<TradeTextHandler> m_texts;
};

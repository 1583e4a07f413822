// TradeFixedDataGrid: the trading grid with columns of one width, the layout the fund grid and the
// multi-bank grid share. Row height and column width come from the nib's labels (0 < h < 100,
// 0 < w < 240, else 40 and 80); the first answer's columns stay for the grid's life; the server's sort
// echo (33283/33280) shows in the sort marks while a title tap does nothing; server texts go into the
// "信息提示" alert. A grid narrower than its columns scrolls; a wider one either widens its content
// (the fund grid) or widens its columns to fill it (the multi-bank grid).
// The grid writes its own requests (getRequestText) instead of asking a business page. While it shows it
// takes the fund pages' request bodies ("KFSJJ_REQUEST_Notification", from willAppear to willDisappear)
// and the fund search bar's filters ("KFSJJ_JJCX_Notification", from didAppear to didDisappear).
#pragma once

#include <QString>
#include <QStringList>

#include "trade/kit/trade_data_grid.h"

class QLabel;

inline constexpr int kTradeFixedGridCellWidth = 80;
inline constexpr const char* kTradeFixedGridTextNotification = "KFSJJ_REQUEST_Notification";
inline constexpr const char* kTradeFixedGridFilterNotification = "KFSJJ_JJCX_Notification";
inline constexpr const char* kTradeFixedGridFundCodeKey = "fundCode";
inline constexpr const char* kTradeFixedGridFundCompanyKey = "fundCompany";
// The lost trading login's tip stands this long before the login page opens.
inline constexpr int kTradeFixedGridSessionLostDelayMs = 1000;

enum class TradeFixedGridFill {
  // Columns keep their width; a grid wider than the columns by more than one column is filled across.
  WidenContent,
  // Columns narrower in all than the grid each get its width / n, rounded to the nearest point.
  SpreadColumns,
};

struct TradeFixedGridSizes {
  double cellHeight = kTradeGridDefaultCellHeight;
  double cellWidth = kTradeFixedGridCellWidth;
  double contentWidth = 0;
};

// Sizes from the labels' values for n columns in a grid of the given width.
TradeFixedGridSizes VZTradeFixedGridSizes(int heightValue, int widthValue, int columns, double width,
                                          TradeFixedGridFill fill);
// Arrow alphas from where the columns lie: the left lit once they are moved at all, the right while
// some lie beyond the visible edge.
VZTradeGridArrows VZTradeFixedGridArrowsAt(double offset, double visibleWidth, double contentWidth);
// A column of a table answer row by row up to its own length; a null cell keeps its row as an empty
// text. Empty without the column.
QStringList VZTradeGridColumnTexts(CVZStuffTableStruct* table, int dataId);

class TradeFixedDataGrid : public TradeDataGridComponent {
  Q_OBJECT
 public:
  TradeFixedDataGrid(TradeFixedGridFill fill, QWidget* parent);
  TradeFixedDataGrid(TradeFixedGridFill fill, VZNibDecoding, QWidget* parent);

  // The sizes for the columns set up (or for none yet).
  TradeFixedGridSizes fixedSizes() const;

  // The fund filter cleared and the request bodies taken.
  void willAppear() override;
  // The back button, the page's open-fund title, the filters taken and the first request, queued.
  void didAppear() override;
  void willDisappear() override;
  void didDisappear() override;

  // The grid's own request, sent queued (wait) or at once; nothing goes without a text.
  void requestData(bool wait) override;
  // The request of the grid: "id=" with the request id label's text as it is.
  virtual QString getRequestText();
  // A text: sent under the grid's section header.
  void requestDataWithPara(const QVariant& object) override;
  // A dictionary of "fundCode" and "fundCompany" asked of the request id label's number.
  void requestDataWithFilter(const QVariant& object) override;

  const QString& fundCode() const { return _fundCode; }
  const QString& fundCompany() const { return _fundCompany; }

 protected:
  TradeTipStyle tipStyle() const override { return TradeTipStyle::Alert; }
  bool keepsColumns() const override { return true; }
  void calcCellWidth(const QHash<int, QStringList>& texts) override;
  double getViewContentWidth() const override;
  double replyContentHeight(int rows) const override;
  void creatLabelAndShow(const QStringList& titles, int rows) override;
  // The echoed sort column (-1 without one) and order (kept without one).
  void takeSortEcho(CVZStuffTableStruct* table);
  // The appearing half the fixed grids share, the first request queued (wait) or sent at once.
  void appearAndRequest(bool wait);
  // A request body sent under the grid's section header.
  void sendBody(const QString& body);
  // A page of the funds the filter names, asked of requestId (a text that goes out as it is); empty
  // when a text would add lines.
  QString fundListText(const QString& requestId);
  // Takes a fund filter dictionary (null texts as empty) and asks requestId for the funds it names.
  void requestFundFilter(const QVariant& object, int requestId);
  void clearFundFilter();
  // The fund pages' request bodies / the fund search bar's filters while on.
  void observeTexts(bool on);
  void observeFilters(bool on);
  // A lost trading login: a tip, the login off, and the login page after the delay.
  static TradeTextRow loginAfterTipRow();
  // lost, then 3004 and 3006 asking again, and a silent 3050 opening the credit login page.
  std::vector<TradeTextRow> fixedTextRows(const TradeTextRow& lost);

  QString _fundCode;
  QString _fundCompany;

 private:
  TradeFixedGridFill m_fill;
};

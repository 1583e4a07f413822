// TradeDataGridComponent: the table of the trading side, a member of the landscape-grid family: it keeps
// the market grid's view tree (fixed first column, sideways columns under a title strip, the body
// scrolling vertically), its pull-to-turn paging, label tags and rows under a touch, and differs where the
// trading server's lists need it: the business component beside it (its delegate) writes the request,
// each table answer brings its own columns, titles and data ids, columns are as wide as their texts, a
// tapped row goes to the delegate as a dictionary, titles do not sort, the columns rest on multiples of
// the first column's width, and server texts blank the grid (3000 and 3051 open a login page 2.0 s after
// a tip). Later trading grids configure or override its hooks (textRows, requestDataWithFilter,
// forceRefresh, calcCellWidth, creatLabelAndShow), never copy it.
//
// TradeDataGridComponentDataSource: titles, rows of texts and rows of colours shown.
// TradeDataGridScrollView: the grid's two scroll views; a one-finger touch becomes a row by its y.
#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <vector>

#include "pages/market/data_grid.h"
#include "platform/notification_center.h"
#include "platform/ui/navigation_item.h"
#include "trade/kit/trade_text_handler.h"
#include "ui/elided_label.h"

class CVZStuffTableStruct;
class CVZStuffTextStruct;
class TradeDataGridComponent;

using TradeDataGridComponentDataSource = QXDataGridComponentDataSource;
using TradeDataGridScrollView = QXDataGridScrollView;

inline constexpr int kTradeGridDefaultCellHeight = 40;
inline constexpr double kTradeGridDefaultLeftWidth = 80;
inline constexpr int kTradeGridFontSize = 14;
inline constexpr double kTradeGridMeasureWidth = 320;
inline constexpr double kTradeGridPadding = 20;
// The arrows' arithmetic counts columns of 80 points in a screen of 320.
inline constexpr double kTradeGridArrowColumn = 80;
inline constexpr double kTradeGridArrowScreen = 320;
inline constexpr double kTradeGridArrowDim = 0.4;
inline constexpr const char* kTradeGridNoRowsText = "没有符合条件的证券";
inline constexpr const char* kTradeGridFilterNotification = "RZRQ_RZBDQCX_Notification";
inline constexpr const char* kTradeGridParaNotification = "RZRQ_ZZLSCX_Notification";
inline constexpr const char* kTradeGridStockCodeKey = "stockCode";
inline constexpr const char* kTradeGridLeftPartKey = "leftPartText";
inline constexpr const char* kTradeGridRightPartKey = "rightPartText";

// The business page beside a grid: it writes the grid's requests and takes its row taps.
class TradeDataGridDelegate {
 public:
  virtual ~TradeDataGridDelegate() = default;
  // Build the grid's request (section header = the grid's instance id, paging from startrow/rowcount)
  // and send it: queued when wait is set, at once otherwise (a page turn).
  virtual void dataGridRequest(bool wait) = 0;
  // A tapped row: each column's data id (decimal text) to the row's cell text.
  virtual void dataGridDidSelectedRowAtIndex(int row, const QVariantMap& data) = 0;
  virtual void dataGridRespose(QList<QVariant>& /*rows*/) {}
  virtual void dataGridRequestWithCondition(const QString& /*condition*/) {}
};

// A label's leading integer (VZLabelLeadingInt), 0 without the label.
int VZTradeGridLabelInt(const QLabel* label);
// Width of a text in the grid's font, wrapped by words inside kTradeGridMeasureWidth.
double VZTradeGridTextWidth(const QString& text);
// Column widths: the widest text of each column (its title among them) + the padding; a narrower sum
// than the grid gets (grid − sum) / n + 1 added to each.
QList<double> VZTradeGridColumnWidths(const QStringList& titles, const QList<QStringList>& columns,
                                      double gridWidth);
// The surplus spread alone.
QList<double> VZTradeGridSpread(QList<double> widths, double gridWidth);
// Alphas of the left and right arrows for the columns' rest offset x and the number of columns.
struct VZTradeGridArrows {
  double left = 1.0;
  double right = 1.0;
};
VZTradeGridArrows VZTradeGridArrowsAt(double x, int columns);

class TradeDataGridComponent : public QXDataGridComponent {
  Q_OBJECT
 public:
  explicit TradeDataGridComponent(QWidget* parent = nullptr);
  TradeDataGridComponent(VZNibDecoding, QWidget* parent);
  ~TradeDataGridComponent() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void initWithTitles(const QRectF& frame, std::unique_ptr<QXDataGridComponentDataSource> source,
                      int rows) override;
  // Asks the delegate for data: wait (non-zero) when the page shows, not for a page turn.
  void requestData(bool wait) override;
  void setData(CVZStuffBaseStruct* answer) override;
  virtual int ProcessTipAndSwitchId(CVZStuffTextStruct* text);
  void presstitlebuttonDown(QWidget*) override {}
  void didSelectRowAtIndexEnd(int row, QXDataGridScrollView* sender) override;

  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void didDisappear() override;

  void layoutSubView(const QRectF& frame) override;
  void creatLabelAndShow(const QStringList& titles, int rows) override;
  void fillData() override;
  void scrollViewDidEndDecelerating(VZScrollView* view) override;

  // The grid's own texts: the filter (a dictionary with an optional "stockCode"), the posted query (a
  // text, or a dictionary of "leftPartText" and "rightPartText") and the refresh of the pages that have one.
  virtual void requestDataWithFilter(const QVariant& object);
  virtual void requestDataWithPara(const QVariant& object);
  virtual void forceRefresh();
  // The refresh text of this page, or an empty text for a page without one.
  virtual QString refreshText() const;

  // Widths of the answer's columns from the texts by data id; no ids, no widths.
  virtual void calcCellWidth(const QHash<int, QStringList>& texts);
  void adjustCellWithArray();
  double getLeftViewCellWidth() const;
  virtual double getViewContentWidth() const;
  void removeAllLabel();

  void goWTLoginPage();
  void goXYLoginPage();
  virtual void onClickGoBack();

  unsigned short getDataGridInstanceId() { return getInstanceId(); }
  int startrow() const { return _startRow; }
  int rowcount() const { return _rows; }
  TradeDataGridDelegate* delegate() const { return m_delegateGuard ? m_delegate : nullptr; }
  void setDelegate(TradeDataGridDelegate* delegate);
  const QStringList& arrayPreId() const { return _arrayPreId; }
  void setArrayPreId(const QStringList& ids) { _arrayPreId = ids; }
  const QList<double>& cellWidths() const { return _cellWidthArr; }
  QLabel* tips() const { return m_tips; }
  bool tipsAllowed() const { return _bTips; }
  VZBarButtonItem* naviBackItem() const { return _pNaviBackBtn; }
  VZButton* leftArrow() const { return _btnLeftArrow; }
  VZButton* rightArrow() const { return _btnRightArrow; }
  int recRow() const { return _recRow; }

  // The effects of the server texts (tests give their own clock and records).
  void setTextEffects(std::shared_ptr<TradeTextEffects> effects);

 protected:
  double layoutWidth() const override;
  double replyContentHeight(int rows) const override;
  double restOffsetOf(double x) const override;
  // The rows of the text handler: 3000, 3004, 3006, 3050 and 3051.
  virtual std::vector<TradeTextRow> textRows();
  // How the texts the rows do not silence are shown.
  virtual TradeTipStyle tipStyle() const { return TradeTipStyle::Tip; }
  // True: the first answer's columns stay for the grid's life; later answers fill them by data id.
  virtual bool keepsColumns() const { return false; }
  // A table answer was taken into the rows, before the turner and the fill.
  virtual void tableTaken(CVZStuffTableStruct* /*table*/, bool /*direct*/) {}
  const std::shared_ptr<TradeTextEffects>& textEffects();
  // Sends one of the grid's own texts at once, the page's wait indicator up.
  void sendOwnText(const QString& text);
  // Sends a text of the grid's page and instance, held until the page flushes (queue) or at once.
  void sendGridText(const QString& text, bool queue);
  void updateArrows();
  void blank();
  using ObjectHandler = void (TradeDataGridComponent::*)(const QVariant&);
  // While on, name's notification object goes to handler (called virtually); off ends it alone.
  void observeShown(const char* name, bool on, ObjectHandler handler);

  QPointer<VZButton> _btnLeftArrow;
  QPointer<VZButton> _btnRightArrow;
  QPointer<QLabel> m_tips;
  bool _bTips = false;
  QPointer<VZBarButtonItem> _pNaviBackBtn;
  QList<double> _cellWidthArr;

 private:
  // The title buttons and cell labels shown, row by row, and the shape they were made for.
  struct LabelPool {
    int columns = -1;
    int rows = -1;
    double cellHeight = 0;
    QList<QPointer<VZButton>> titles;
    QList<QPointer<QLabel>> cells;
    bool fits(int columnCount, int rowCount, double height) const;
  };

  void init();
  void makeLabelPool(int columns, int rows);
  static bool fitsAsItIs(QLabel* label);
  // The "no rows" tip shows while the grid holds no rows after a blank or an empty answer.
  void showTips();
  // The margin pages' filter and query texts, once.
  void observeOnce(const char* name, ObjectHandler handler);
  void takeTable(CVZStuffTableStruct* table, bool direct);

  TradeDataGridDelegate* m_delegate = nullptr;
  QPointer<QObject> m_delegateGuard;
  std::shared_ptr<TradeTextEffects> m_effects;
  std::unique_ptr<TradeTextHandler> m_texts;
  VZObservations m_shown{this};
  LabelPool m_pool;
  VZCellFitter m_fitter;
};

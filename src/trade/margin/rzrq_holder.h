// The small component beside a grid (or the credit password forms) on a margin or fund page: the back
// item and the page title from the business configuration. `DayTrust`, `DayTrade`, `CreditStock` and
// `ChangePassword` are the plain holder under their nib names. The three cancel members add a row
// notification of their grid, a confirm alert and the text answers to their cancel:
//   `TrustCancel` (2655): a tapped row goes to the server at once, its 3024 text is the confirm, "确定"
//     sends 2013;
//   `CollateralCancel` (2670): a local confirm of the kept row, "确定" sends 1965 (reqctrl 5114); a 3016
//     text asks again and its "确定" sends the same cancel;
//   `FundCancellation` (2637): a local confirm of the kept row, "确定" sends 2031 (reqctrl 2026).
// A kept row without a column the cancel needs shows that value empty and "确定" sends nothing (logged).
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

#include "platform/notification_center.h"
#include "trade/kit/trade_text_handler.h"
#include "ui/comp_view.h"

class CVZStuffTextStruct;
class VZBarButtonItem;

// A tapped row as the grid posts it: the column data ids (decimal texts) and the row's cells.
struct RZRQKeptRow {
  QStringList ids;
  QStringList values;
  // How many elements the posted array held.
  int parts = 0;
  // [ids, values] as posted; nothing for an object of another kind.
  static std::optional<RZRQKeptRow> From(const QVariant& object);
  // The cell of column id; nothing when the row has no such column (or no cell for it).
  std::optional<QString> value(int id) const;
};

// The local confirm texts, each line "%@        <n>.<label>: %@\n", then the closing question.
QString VZCollateralCancelMessage(const RZRQKeptRow& row);
// Empty for a row of 7 values or fewer.
QString VZFundCancelMessage(const RZRQKeptRow& row);
// The cancel requests; nothing when a needed column is missing.
std::optional<QString> VZCollateralCancelText(int instanceId, const RZRQKeptRow& row);
std::optional<QString> VZFundCancelText(int instanceId, const RZRQKeptRow& row);

class RZRQHolder : public CompView {
  Q_OBJECT
 public:
  // How a member differs: its back item, its configuration section.
  struct Kind {
    bool backItem = true;
    const char* section = "RZRQ";
  };
  explicit RZRQHolder(QWidget* parent = nullptr);
  RZRQHolder(VZNibDecoding, QWidget* parent);
  RZRQHolder(const Kind& kind, VZNibDecoding, QWidget* parent);

  void onFinishInflate() override;
  void didAppear() override;
  void willDisappear() override;
  // The list comes from the grid's own requests.
  void requestData(bool) override {}
  void onClickGoBack();

  VZBarButtonItem* naviBackButton() const { return _pNaviBackBtn; }
  QString pageTitle() const;

 protected:
  const Kind& kind() const { return m_kind; }

 private:
  Kind m_kind;
  QPointer<VZBarButtonItem> _pNaviBackBtn;
};

// A cancel member: observes its grid's row notification while shown and hands text answers to its rows.
class RZRQCancelBase : public RZRQHolder {
  Q_OBJECT
 public:
  RZRQCancelBase(const Kind& kind, const char* notification, VZNibDecoding, QWidget* parent);

  void didAppear() override;
  void willDisappear() override;
  void setData(CVZStuffBaseStruct* answer) override;
  // 0 without a text, else 1.
  int ProcessTipAndSwitchId(CVZStuffTextStruct* text);

  // The row notification's object (a dictionary for the margin members, an array for the fund one).
  virtual void rowTapped(const QVariant& object) = 0;
  const std::optional<RZRQKeptRow>& keptRow() const { return _requestParamter; }
  bool isObserving() const { return !m_rowNotice.isEmpty(); }

 protected:
  // The member's text rows and its tip form; built on first use.
  virtual std::vector<TradeTextRow> textRows() = 0;
  virtual TradeTipStyle tipStyle() const { return TradeTipStyle::Alert; }
  // The page's spinner, then the text at once; a missing text is logged and nothing sent.
  void sendCancel(const std::optional<QString>& text);
  // A server confirm alert of the answer's text; its "确定" runs onOk.
  void showServerConfirm(const QString& title, CVZStuffTextStruct& text, std::function<void()> onOk);
  static std::vector<TradeTextRow> sharedRows(bool refreshOn3008);

  std::optional<RZRQKeptRow> _requestParamter;

 private:
  QString m_notification;
  std::unique_ptr<TradeTextHandler> m_text;
  // The row notification while shown.
  VZObservations m_rowNotice{this};
};

class TrustCancel : public RZRQCancelBase {
  Q_OBJECT
 public:
  explicit TrustCancel(QWidget* parent = nullptr);
  TrustCancel(VZNibDecoding, QWidget* parent);
  void rowTapped(const QVariant& object) override;

 protected:
  std::vector<TradeTextRow> textRows() override;
};

class CollateralCancel : public RZRQCancelBase {
  Q_OBJECT
 public:
  explicit CollateralCancel(QWidget* parent = nullptr);
  CollateralCancel(VZNibDecoding, QWidget* parent);
  void rowTapped(const QVariant& object) override;
  // The cancel of the kept row (the local alert's and the server alert's "确定").
  void sendKeptCancel();

 protected:
  std::vector<TradeTextRow> textRows() override;
  TradeTipStyle tipStyle() const override { return TradeTipStyle::Tip; }
};

class FundCancellation : public RZRQCancelBase {
  Q_OBJECT
 public:
  explicit FundCancellation(QWidget* parent = nullptr);
  FundCancellation(VZNibDecoding, QWidget* parent);
  void rowTapped(const QVariant& object) override;
  void willDisappear() override;
  void sendKeptCancel();

 public slots:
  // A page button's action: the page's appearance runs again.
  void refresh();

 protected:
  std::vector<TradeTextRow> textRows() override;
};

void VZRegisterRZRQHolderNibClasses();

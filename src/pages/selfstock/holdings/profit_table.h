// profitTable: the profit-analysis panel of the comparison page 2251. It asks the analysis service
// ("ylfx_mobile", relayed by the quote server) about the account of the page's data, shows the sentence
// of the returned `YLL` and draws the returned distribution `TJSTR` in its gauge.
#pragma once

#include <QLabel>
#include <QPointer>

#include <optional>

#include "pages/selfstock/holdings/holdings_charts.h"
#include "platform/ui/nib.h"
#include "ui/comp_view.h"

// What one analysis document holds: the last `YLL` text and the non-empty `TJSTR` values.
struct VZProfitAnalysis {
  std::optional<QString> yll;
  std::optional<QStringList> tjstr;
};
// The document read whole; nothing for a damaged one or one that declares entities.
std::optional<VZProfitAnalysis> VZReadProfitAnalysis(const QByteArray& xml);
// The sentence's "NormalNames" key of a `YLL` value: "chicangrateUp" from 50 on, else "chicangrateDown".
const char* VZProfitSentenceKey(const QString& yll);
// The comparison page's data key of the account's return in percent ("-15.47"), which the gauge marks:
// its bands are ranges of returns, while `YLL` is the share of investors the account beat.
inline constexpr const char* kVZProfitReturnKey = "profitReturn";
// The request text of the account, or nothing without a user id or fund account.
std::optional<QString> VZProfitRequestText(int instanceId, const QString& usrid, const QString& zjzh,
                                           const QString& hblx, const QString& wtid);

class profitTable : public CompView, public IVZNibAwaking {
  Q_OBJECT
 public:
  explicit profitTable(QWidget* parent = nullptr);
  profitTable(VZNibDecoding, QWidget* parent);
  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void requestData(bool wait) override;
  void setData(CVZStuffBaseStruct* answer) override;
  void didAppear() override;
  void willDisappear() override;

  levelView* gauge() const { return _bgView1; }
  QLabel* profitLabel() const { return _profitLabel; }
  float rate() const { return _rate; }

 private:
  QPointer<QWidget> _bgView;
  QPointer<levelView> _bgView1;
  QPointer<QLabel> _profitLabel;
  float _rate = 0;
};

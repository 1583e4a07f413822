// hyBaoJia: the sector strip of the stock quote page. It shows the industry sector of the page's stock,
// its name (at most four characters) and rise percent in the server's colours, kept live by the quote
// server's pushes while the page is shown; its arrow opens the stock list of that sector.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>

#include "platform/ui/nib.h"
#include "ui/comp_view.h"

// The public value the sector list takes its sector code from.
inline constexpr const char* kVZSectorCodeKey = "bankuai_code";
// 1 while the stock page was opened from a news item.
inline constexpr const char* kVZNewsStockNameDown = "NewsStockNameDown";
// Longer sector names show their first four characters.
constexpr int kVZSectorNameMaxChars = 4;

class hyBaoJia : public CompView, public IVZNibAwaking {
  Q_OBJECT
 public:
  explicit hyBaoJia(QWidget* parent = nullptr);
  hyBaoJia(VZNibDecoding, QWidget* parent);

  // Takes the two labels by their object names; the nib connects the arrow to onPressArrowButtonUp.
  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override {}
  void willAppear() override;
  void didAppear() override {}
  void willDisappear() override;
  void requestData(bool queued) override;
  void setData(CVZStuffBaseStruct* answer) override;
  int onNotifyProcess(const QVariant&) override { return -1; }
  void clearAllLabelDate();
  void setUserInteractionEnabled(bool on);
  bool isUserInteractionEnabled() const;

  QLabel* hyNameLabel() const { return _hyNameLabel; }
  void setHyNameLabel(QLabel* label) { _hyNameLabel = label; }
  QLabel* rateLabel() const { return _rateLabel; }
  void setRateLabel(QLabel* label) { _rateLabel = label; }
  const QString& curCodeRequest() const { return _curCodeRequest; }
  void setCurCodeRequest(const QString& code) { _curCodeRequest = code; }
  const QString& strHyCode() const { return _strHyCode; }

 public slots:
  void onPressArrowButtonUp();

 private:
  QPointer<QLabel> _hyNameLabel;
  QPointer<QLabel> _rateLabel;
  QString _strHyCode;
  QString _curCodeRequest;
};

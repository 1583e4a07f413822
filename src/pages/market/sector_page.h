// The sector page's two components, both on the sector code of the public value "bankuai_code" (else the
// page parameter "stockCode"): Tablebkt, the header strip with the sector's name and rise that opens the
// sector's index quote page when touched, and Tablebk, the paged list of the sector's stocks with a
// spinner of its own while a request is out.
#pragma once

#include <QLabel>
#include <QPointer>

#include "pages/market/table_base_view.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/image_view.h"
#include "ui/look.h"

inline constexpr const char* kVZSectorPlaceholder = "--";
// The header's touched background.
const QColor kVZSectorHeadHighlight(kVZTappedText);

// A server colour as the header's dark slate shows it: dark ones lighter, rises red and falls green still.
QColor VZReadableOnSlate(const QColor& colour);

// The sector the page shows: "bankuai_code", else the page parameter; null when neither is known.
QString VZSectorCodeOf(const CompView* component);

class Tablebkt : public CompView, public IVZNibAwaking {
  Q_OBJECT
 public:
  explicit Tablebkt(QWidget* parent = nullptr);
  Tablebkt(VZNibDecoding, QWidget* parent);

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override { _stockCode = QString(); }
  void willAppear() override;
  void didAppear() override {}
  void willDisappear() override;
  void requestData(bool queued) override;
  void setData(CVZStuffBaseStruct* answer) override;
  int onNotifyProcess(const QVariant&) override { return -1; }

  QLabel* stockName() const { return m_stockName; }
  QLabel* stockRate() const { return m_stockRate; }
  VZImageView* backgroundView() const { return m_backgroundView; }
  const QString& sectorCode() const { return _stockCode; }
  bool isHighlighted() const { return m_bHighlighted; }

  // The touch's two halves (the mouse handlers call them).
  void touchesBegan();
  void touchesEnded();

 protected:
  using CompView::touchesBegan;
  using CompView::touchesEnded;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QPointer<QLabel> m_stockName;
  QPointer<QLabel> m_stockRate;
  QPointer<VZImageView> m_backgroundView;
  QString _stockCode;
  bool m_bHighlighted = false;
};

class Tablebk : public TableBaseView {
  Q_OBJECT
 public:
  using TableBaseView::TableBaseView;
  ~Tablebk() override;

  void onFinishInflate() override;
  void willAppear() override;
  void requestData(bool queued) override;
  void setData(CVZStuffBaseStruct* answer) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void setWaitViewActivity(bool show);

  bool isSpinning() const;

 private:
  QString _curCode;
  VZActivityIndicator* _waitActivityView = nullptr;
};

// ShareStockRightView: the panel beside the stock page's chart: one scroll view holding the five-level
// and ten-level books, the trade details and the volume statistics, and three buttons choosing which
// tab shows (1 the order book, 2 the trade details, 3 the volume statistics). A tap on a shown component
// flips between the order book and the trade details. It passes the page's code and the lifecycle on
// to its components and asks nothing itself.
#pragma once

#include <QPointer>

#include "pages/quote/mai_mai_pan.h"
#include "pages/quote/mingxi.h"
#include "pages/quote/ten_level.h"
#include "pages/quote/volume_statistics.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "platform/ui/scroll_view.h"
#include "ui/comp_view.h"

// The page parameter that picks the tab a newly opened page shows; read once.
inline constexpr const char* kVZSidePanelTabKey = "baojiaSelectedIndex";

class ShareStockRightView : public CompView, public IVZNibAwaking {
  Q_OBJECT
 public:
  explicit ShareStockRightView(QWidget* parent = nullptr);
  ShareStockRightView(VZNibDecoding, QWidget* parent);
  ~ShareStockRightView() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override {}
  void willDisappear() override;
  void didDisappear() override;
  void requestData(bool queued) override;
  void setData(CVZStuffBaseStruct* answer) override;

  int selectedIndex() const { return _selectedIndex; }
  bool fiveOrTen() const { return _fiveOrTen; }
  // The component tab shows now (null for an unknown tab or a missing outlet).
  CompView* shownComponent() const;

  VZButton* fiveSpeedBtn() const { return _fiveSpeedBtn; }
  VZButton* detailsBtn() const { return _detailsBtn; }
  VZButton* clinchBtn() const { return _clinchBtn; }
  VZScrollView* scrollView() const { return _scrollView; }
  maiMaiPan* fiveSpeedView() const { return _fiveSpeedView; }
  Mingxi* detailsView() const { return _detailsView; }
  VolumeStatistics* clinchView() const { return _clinchView; }
  TenLevel* tenLevelView() const { return _tenLevelView; }

 public slots:
  void showFiveSpeedView();
  void showDetailsView();
  void showClinchView();

 private:
  void takeOutlets(const VZNib* nib);
  void passCode();
  void showTab(int tab);
  void tappedToward(int tab);
  void subViewAppear();
  void subViewDisappear();
  void refreshButtonState();
  QList<CompView*> components() const;

  QPointer<VZButton> _fiveSpeedBtn, _detailsBtn, _clinchBtn;
  QPointer<VZScrollView> _scrollView;
  QPointer<maiMaiPan> _fiveSpeedView;
  QPointer<Mingxi> _detailsView;
  QPointer<VolumeStatistics> _clinchView;
  QPointer<TenLevel> _tenLevelView;
  int _selectedIndex = 1;
  bool _fiveOrTen = true;
  // The panels' taps while shown.
  VZObservations _observations{this};
};

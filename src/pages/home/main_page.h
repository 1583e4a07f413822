// The second home screen (settings and feedback) and the home button panel: shortcuts to the market
// pages, news, trading, the personal centre and the holdings page the stored records lead to.
#pragma once

#include "ui/comp_view.h"

class MainPageSecondView : public CompView {
  Q_OBJECT
 public:
  explicit MainPageSecondView(QWidget* parent = nullptr);
  MainPageSecondView(VZNibDecoding, QWidget* parent);
  void onFinishInflate() override;

 public slots:
  void gotoXTSZ();
  void gotoZXFK();
};

class MainPage : public CompView {
  Q_OBJECT
 public:
  using CompView::CompView;

 public slots:
  void gotoSelfStock();
  void gotoDP();
  void gotoMarket();
  void gotoBK();
  void gotoOtherMarket();
  void gotoJCMM();
  void gotoLevel2();
  void gotoXGMX();
  void gotoZX();
  void gotoWT();
  void gotoMyAccount();
  void gotoMyPosition();
};

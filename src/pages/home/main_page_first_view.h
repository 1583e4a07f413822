// MainPageFirstView: the first home screen. An advert banner across its top (the picture and link the
// advert service gave, kept in the user defaults, or one of three bundle pictures) and the shortcut
// buttons of its nib, each opening a page by id. The advert service is asked 60 s after an appearance
// when the platform switch allows it and the last ask is more than 1800 s old.
#pragma once

#include <QPointer>
#include <QTimer>

#include "pages/home/home_advert.h"
#include "platform/notification_center.h"
#include "platform/ui/image_view.h"
#include "ui/comp_view.h"

class QLabel;
class VZButton;

// The banner: an image view whose tap calls back.
class VZAdvertBanner : public VZImageView {
  Q_OBJECT
 public:
  using VZImageView::VZImageView;

 signals:
  void tapped();

 protected:
  bool touchesBegan(const QPointF&) override { return true; }
  bool touchesEnded(const QPointF& point) override;
};

inline constexpr int kVZAdvertBannerTag = 29;

class MainPageFirstView : public CompView {
  Q_OBJECT
 public:
  explicit MainPageFirstView(QWidget* parent = nullptr);
  MainPageFirstView(VZNibDecoding, QWidget* parent);
  ~MainPageFirstView() override;

  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override {}
  void willDisappear() override;

  VZAdvertBanner* adImageView() const { return m_adImageView; }
  const QString& advUrl() const { return m_advUrl; }
  // The pending advert request's timer (one per screen); null when none waits.
  bool isAdvertRequestPending() const { return m_advertTimer.isActive(); }
  // The address the next advert request would use.
  QUrl advertRequestUrl() const;
  // Writes the ask time and hands one exchange to the download worker (or a thread of its own without one).
  void requestAdv();
  // The exchange's result, on the main thread: stores it in the user defaults and shows it.
  void applyAdvertExchange(const VZAdvertExchange& exchange);
  void setDefaultAdvImage();
  void imageTaped();
  void applicationWillResignActive();
  void applicationDidBecomeActive();

 public slots:
  void gotoSelfStock();
  void gotoDP();
  void gotoHQ();
  void gotoMarket();
  void gotoBK();
  void gotoOtherMarket();
  void gotoJCMM();
  void gotoZiXun();
  void gotoZX();
  void gotoLevel2();
  void gotoXGMX();
  void gotoZixunModel() {}
  void gotoGJYJ();
  void gotoRZRQ();
  void gotoWT();
  void gotoMyPosition();
  void gotoMyAccount();
  void gotoKZ_TZZBH();
  void gotoFW_TZZBH();
  void gotoFW_LNCF();
  void gotoDHNV_CFTS();
  void gotoDHNV_ZX();
  void gotoBKMT_WDKJ();
  void gotoBKMT_FXPJ();
  void gotoBKMT_YYKH();

 signals:
  // An exchange was applied (tests wait for it).
  void advertApplied();

 private:
  void ShowIfSwitch(const char* button, const char* label, bool shown);
  void StoreHideTime();
  void OpenOtherEditionPage(const QString& title, const QString& path);
  void ShowPicture(const QByteArray& bytes);

  QPointer<VZAdvertBanner> m_adImageView;
  QString m_advUrl;
  bool _shouldHideAd = false;
  QTimer m_advertTimer;
  // Becoming inactive or active while shown.
  VZObservations m_activeNotices{this};
};

// Opens the personal centre (2050) for a registered account, otherwise the login dialog; nothing before
// start-up has made the id convertor.
void VZGotoMyAccount();

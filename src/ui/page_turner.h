// PageTurner: pull-to-refresh for a scrolling list. While the user drags the list past its top or bottom
// edge, a strip with an arrow and two lines of text shows in the gap; letting go after pulling far enough
// asks the owner to load (upwards at the top, downwards at the bottom) and shows a spinner with
// "正在刷新 " until the owner reports the new rows shown. A plain object: the owner feeds it the scroll
// events of its scroll view (or lets followScrollView do so) and reads its pull state.
//
// PageTurnerEx: a reduced turner with a thinner strip, a spinner only and no call to the owner on release.
#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include "platform/ui/image.h"
#include "platform/ui/view.h"

class VZActivityIndicator;
class VZImageView;
class VZScrollView;

// Pull states.
enum PageTurnerState : int {
  kTurnerIdle = 0,
  kTurnerTopPull = 1,
  kTurnerTopRelease = 2,  // letting go loads upwards
  kTurnerBottomPull = 3,
  kTurnerBottomRelease = 4,  // letting go loads downwards
};

inline constexpr const char* kTurnerArrowUp = "scroll_up.png";
inline constexpr const char* kTurnerArrowDown = "scroll_down.png";
inline constexpr const char* kTurnerPullDownText = "下拉刷新";
inline constexpr const char* kTurnerPullUpText = "上拉刷新";
inline constexpr const char* kTurnerReleaseText = "松开立即请求";
inline constexpr const char* kTurnerLoadingText = "正在刷新 ";

class PageTurnerDelegate {
 public:
  virtual ~PageTurnerDelegate() = default;
  // Whether to start the load; top for a pull at the top. The strip is handed over so the owner can keep
  // it in view while it loads.
  virtual bool dragToEndShouldRequest(VZView* strip, bool top) = 0;
};

class PageTurner : public QObject {
  Q_OBJECT

 public:
  PageTurner();
  // Takes its views out of wherever they are.
  ~PageTurner() override;

  // Not retained: the owner clears it before it goes.
  void setDelegate(PageTurnerDelegate* delegate) { m_pDelegate = delegate; }
  // A notice is kept only for an enabled direction and a non-empty text.
  virtual void setTurnAbleUp(bool up, bool down, const QString& upNotice, const QString& downNotice);

  // The owner's scroll events: every scroll, the start of a drag, its end.
  void detectedDidScrolling(VZScrollView* view);
  void dragBegin(VZScrollView* view);
  virtual void dragEnd(VZScrollView* view);
  // The loaded rows are shown: the strip goes and tracking resumes.
  virtual void stopRequestingState();
  // Load as soon as a pull reaches a loading state, without waiting for the release; once clears it
  // after its first use.
  void setRequestNow(bool now, bool once);

  // Feeds the turner from view: its scrolling (after the view's own didScroll, which it keeps) and the
  // drags on it. The hook outlives the turner harmlessly.
  void followScrollView(VZScrollView* view);

  VZView* getLastStateView() const { return m_pBackView.get(); }
  // The strip's frame in content coordinates for the current state.
  QRectF getRect(VZScrollView* view) const;
  void setBackView(VZScrollView* view);
  virtual void setImage(VZScrollView* view, int oldState);
  virtual void setLabelNotice(VZScrollView* view);
  // 0: the up arrow, 1: the down arrow, else null.
  virtual VZImage getArrowImage(int which) const;

  int scrollOffsetState() const { return m_sScrollOffsetState; }
  void setScrollOffsetState(int state) { m_sScrollOffsetState = state; }
  const QString& upNotice() const { return m_pNstrUpNotice; }
  const QString& downNotice() const { return m_pNstrDownNotice; }
  VZActivityIndicator* activityIndicatorView() const { return m_pActivityIndicatorView.get(); }
  VZImageView* imageView() const { return m_pImageView.get(); }
  QLabel* labelNoticeAction() const { return m_pLabelNoticeAction; }
  QLabel* labelNoticeContext() const { return m_pLabelNoticeContext; }
  // A load the owner accepted is running.
  bool isLoading() const { return m_bLoading; }
  // Tracking stopped after a release in a loading state.
  bool isStayingShown() const { return m_bStayCurShowing; }

 protected:
  virtual int threshold() const;
  virtual double stripHeight() const;
  // A new strip before it joins the scroll view.
  virtual void prepareStrip(VZView* /*strip*/) {}
  // The state the end of a load leaves.
  virtual void resetStateAfterLoad() { m_sScrollOffsetState = kTurnerIdle; }
  bool eventFilter(QObject* watched, QEvent* event) override;

  // Takes the turner's own views out of the strip (and the strip out of its superview when asked).
  void takeViewsOutOfStrip();
  void removeStrip();

  PageTurnerDelegate* m_pDelegate = nullptr;
  bool m_bTurnUpAble = false;
  bool m_bTurnDownAble = false;
  QString m_pNstrUpNotice;
  QString m_pNstrDownNotice;
  int m_sScrollOffsetState = kTurnerIdle;
  VZRef<VZView> m_pBackView;
  VZRef<VZImageView> m_pImageView;
  QPointer<QLabel> m_pLabelNoticeAction;
  QPointer<QLabel> m_pLabelNoticeContext;
  VZRef<VZActivityIndicator> m_pActivityIndicatorView;
  bool m_bStayCurShowing = false;
  bool m_bRequestNow = false;
  bool m_bRequestNowOnce = false;
  bool m_bLoading = false;

 private:
  int newState(VZScrollView* view) const;
  // The right edge of the arrow inside the strip.
  double arrowRight() const;
};

class PageTurnerEx : public PageTurner {
  Q_OBJECT

 public:
  PageTurnerEx();

  // Only the flags: this turner shows no texts.
  void setTurnAbleUp(bool up, bool down, const QString& upNotice, const QString& downNotice) override;
  // Stops tracking in a loading state; the owner reads the state and loads itself.
  void dragEnd(VZScrollView* view) override;
  void setImage(VZScrollView* view, int oldState) override;
  void setLabelNotice(VZScrollView*) override {}
  VZImage getArrowImage(int) const override { return VZImage(); }

 protected:
  int threshold() const override;
  double stripHeight() const override;
  void prepareStrip(VZView* strip) override;
  // The state stays as it was.
  void resetStateAfterLoad() override {}
};

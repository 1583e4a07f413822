// PageTabberWT: the tab container of the trading lists: a bar of titles with a sliding mark over a
// circular pager of the pages its nib names ("title=…", "pageIds=a|b|c"). A swipe settles on a page, the
// mark slides under its title and, once it stops, the pages leave and arrive through their lifecycle.
// It answers the page group through IVZPageTabber, so the shown page gets the container's appearance,
// asks for its data and takes its answers; a title tap shows its page as well.
//
// RoundScrollerWT: the pager: one or two pages lie side by side, three or more cycle on pages of 320.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "platform/ui/nib.h"
#include "ui/comp_view.h"
#include "ui/page_hosts.h"
#include "ui/round_scroller.h"

class VZButton;
class VZScrollView;

inline constexpr double kTabberWTPageWidth = 320;

class RoundScrollerWT : public RoundScroller {
  Q_OBJECT
 public:
  explicit RoundScrollerWT(const std::vector<VZView*>& views, QWidget* parent = nullptr);
  void putViewToScroller(int index) override;
};

class PageTabberWT : public CompView,
                     public IVZNibAwaking,
                     public IVZPageTabber,
                     public RoundScrollerDelegate {
  Q_OBJECT
 public:
  explicit PageTabberWT(QWidget* parent = nullptr);
  PageTabberWT(VZNibDecoding, QWidget* parent);
  ~PageTabberWT() override;

  void awakeFromNib(const VZNib& nib) override;
  void initTopBar(const QStringList& titles);
  void setBothControl();
  void setFrame(const QRectF& frame);
  void layoutWithRect(const QRectF& rect);
  bool setFocusPageWithId(int pageId) override;
  PageView* getCurFocusPage() override;
  bool hasPageWithId(int pageId) override;
  QString titleString() const override { return _titleString; }
  void setTitleString(const QString& title) { _titleString = title; }

  void coustomBarChange(QObject* sender);
  void coustomItmeAnimation(VZButton* button, bool action);
  void animationDidStop(const QString& animationId, bool finished, void* context);
  void selectedViewChangedFrom(QWidget* oldView, QWidget* newView);
  void willStartScroll() override;
  void focusChangedFrom(VZView* from, VZView* to) override;

  QList<VZView*> pages() const;
  VZView* curSelectedView() const { return _curSelectedView; }
  VZView* topBarView() const { return _topBarView; }
  RoundScrollerWT* pageScroller() const { return _pageScroller; }
  const QList<QPointer<VZButton>>& buttons() const { return _btnArray; }
  VZView* selectionMark() const;
  const QStringList* pagesNeedingRequest() const { return _bHasNeedReq ? &_aryPagesNeedReq : nullptr; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Drags that reach a page move the pager.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static QString titleOfPage(VZView* page, const QStringList& before);
  VZScrollView* buttonRow() const;
  void layoutForSize();

  QList<VZRef<VZView>> _aryPages;
  RoundScrollerWT* _pageScroller = nullptr;
  QPointer<VZView> _curSelectedView;
  QPointer<VZView> _topBarView;
  QPointer<VZView> _backView;
  QList<QPointer<VZButton>> _btnArray;
  QString _titleString;
  QStringList _aryPagesNeedReq;
  bool _bHasNeedReq = false;
  QRectF m_laidOut;
};

void VZRegisterPageTabberWTNibClass();

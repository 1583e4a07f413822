// PageTabberWT: the tab container of the trading lists: a bar of titles with a sliding mark over a
// circular pager of the pages its nib names ("title=…", "pageIds=a|b|c"). A swipe settles on a page, the
// mark slides under its title and, once it stops, the pages leave and arrive through their lifecycle.
// It answers the page group through IVZPageTabber, so the shown page gets the container's appearance,
// asks for its data and takes its answers; a title tap shows its page as well.
// It is a PageTabberEx with its own pager, titles named by the pages themselves (each at the start of
// its share of the bar, as the other tabbers lay theirs), pages reaching 10 points up over the bar and laid
// out once a size.
//
// RoundScrollerWT: the pager: one or two pages lie side by side, three or more cycle on pages of 320
// in the middle of the pager's steps.
#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/ui/nib.h"
#include "ui/page_tabber.h"
#include "ui/round_scroller.h"

inline constexpr double kTabberWTPageWidth = 320;

class RoundScrollerWT : public RoundScroller {
  Q_OBJECT
 public:
  explicit RoundScrollerWT(const std::vector<VZView*>& views, QWidget* parent = nullptr);
  void putViewToScroller(int index) override;
};

class PageTabberWT : public PageTabberEx {
  Q_OBJECT
 public:
  explicit PageTabberWT(QWidget* parent = nullptr);
  PageTabberWT(VZNibDecoding, QWidget* parent);

  RoundScrollerWT* pageScroller() const;

 protected:
  RoundScroller* makePageScroller(const std::vector<VZView*>& views) const override;
  // The page's navigation title; a hosted view that is no page repeats the title before it.
  QString titleOfPage(VZView* page, const QStringList& before) const override;
  double pageOverlap() const override;
  // The pager turns to the page before its appearance calls: a title tap has not moved it yet.
  void arriveInPager(VZView* next) override;
  // Once a size: a move alone leaves the pager where it is.
  void layoutForSize() override;

 private:
  QSizeF m_laidOut{0, 0};
};

void VZRegisterPageTabberWTNibClass();

// What the page group and the page view controller ask of the things that stand in a page's place or
// sit on it: a page tabber (PageTabber, PageTabberExEx, PageTabberEx) and a page's drop-down menu
// (MenuTemplate). Kept apart so the grouper needs neither class.
#pragma once

#include <QString>

class PageView;

class IVZPageTabber {
 public:
  virtual ~IVZPageTabber() = default;
  // Whether a hosted page has that id.
  virtual bool hasPageWithId(int pageId) = 0;
  // Shows the hosted page of that id; false when none has it.
  virtual bool setFocusPageWithId(int pageId) = 0;
  // The hosted page shown, or null.
  virtual PageView* getCurFocusPage() = 0;
  virtual QString titleString() const = 0;
};

class IVZPageMenu {
 public:
  virtual ~IVZPageMenu() = default;
  // Whether an entry still has something new to show; flashes the entries' marks when asked.
  virtual bool showButtonPrompt(bool flash) = 0;
  // Called just before the menu comes on screen, so its entries match the current stock.
  virtual void prepareToShow() {}
};

// The frame every multi-bank page shares: the navigation bar's "返回" button at the left and a title from
// the "MutiBank" section of the trading menu configuration (the page's "DetailViewTitle" when the section
// has none for the page id). DYHCompViewEx is the base of the multi-bank business forms; UtilView is a
// stand-alone component a multi-bank nib may place. Neither sends a request.
#pragma once

#include <QPointer>

#include "platform/ui/navigation_item.h"
#include "platform/ui/nib.h"
#include "platform/ui/text_field.h"
#include "ui/comp_view.h"

// The title of a multi-bank page: the section's "Title" for the id, else the page data's
// "DetailViewTitle", else empty.
QString VZMutiBankPageTitle(int pageId, const VZPageData& pageData);
// Sets the current navigation bar's title (no subtitle) as above.
void VZSetMutiBankTitle(int pageId, const VZPageData& pageData);
// A fresh "返回" on the current navigation bar that goes back from the page.
void VZSetMutiBankBackItem(CompView* page);

class DYHCompViewEx : public CompView {
  Q_OBJECT

 public:
  explicit DYHCompViewEx(QWidget* parent = nullptr);
  DYHCompViewEx(VZNibDecoding decoding, QWidget* parent);

  // A fresh back button on every appearance; the navigation bar keeps it.
  void willAppear() override;
  void didAppear() override;
  void onBtnBack();
};

class UtilView : public CompView, public IVZNibAwaking {
  Q_OBJECT

 public:
  explicit UtilView(QWidget* parent = nullptr);
  UtilView(VZNibDecoding decoding, QWidget* parent);

  void awakeFromNib(const VZNib& nib) override;
  // Builds the back item once.
  void onFinishInflate() override;
  // The same item on every showing, then the title.
  void didAppear() override;
  // No pushes reach the hidden component.
  void willDisappear() override;
  void onClickGoBack();
  VZBarButtonItem* backItem() const { return _pNaviBackBtn; }

 private:
  QPointer<VZBarButtonItem> _pNaviBackBtn;
  QPointer<VZTextField> _stockCode;
};

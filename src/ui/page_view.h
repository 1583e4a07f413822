// PageView: one page of the app, the root view of a page nib holding the page's components. It hands
// them its page id and parameters, forwards the four appearance calls, flushes the requests they queued
// (once in willAppear, once in didAppear), routes every answer to the component of the answer's instance
// id, shows the waiting spinner, stops real-time data when the user leaves a page that needed it, and
// redirects itself to the page for the current stock's market when asked to request again.
//
// Components of a page, for every page-wide call: its direct subviews in order, a top-level scroll view
// opened in place (its direct subviews in order); of these the CompViews. Answer routing also opens the
// scroll views directly inside a component.
#pragma once

#include <QPointer>

#include "platform/ui/navigation_item.h"
#include "platform/ui/nib.h"
#include "ui/comp_view.h"

class VZActivityIndicator;

// What a page's custom title views answer (the title templates and the scrollable stock title).
class IVZTitleView {
 public:
  virtual ~IVZTitleView() = default;
  virtual void setTitle(const QString& title, const QString& subTitle) = 0;
  virtual void syncTitles() {}
};

// Page parameters the router sets ("YES") for the pages of the two pop-ups.
inline constexpr const char* kVZPageParamPopUp = "isPopUpPage";
inline constexpr const char* kVZPageParamLandscape = "isLandScapePage";
// The parameter the stock title sets to the page's own id before showing the page again.
inline constexpr const char* kVZPageParamOldPageId = "Old_PageId";

// The id of the page that last received didAppear.
extern int g_curPageid;

class PageView : public UIViewPage, public IVZNibAwaking {
  Q_OBJECT
 public:
  // Made in code: page id 0.
  explicit PageView(QWidget* parent = nullptr);
  // Decoded from a nib: page id -1 until the frame sets it.
  PageView(VZNibDecoding, QWidget* parent);
  ~PageView() override;

  // Takes the outlets "_titleItem", "_menu" and "_hengpingTitleView" from the nib.
  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate();

  void setPageId(int pageId);
  int getPageId() const { return _pageId; }
  void setStackId(int stackId) override { _nStackId = stackId; }
  int getStackId() const override { return _nStackId; }

  void setPageData(const VZPageData& pageData);
  // The parameters; an empty dictionary made (and handed to every component) on first use.
  VZPageData getPageData();
  void setComponentPageData(const VZPageData& pageData);

  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void didDisappear() override;

  // The answer entry of the page; the struct is valid during the call only. False when no component of
  // the page holds the instance id.
  bool setComponentData(unsigned short instanceId, CVZStuffBaseStruct* answer, bool offline);
  // Every component queues its request again, then one flush; unless the page redirects itself.
  void setNeedRequest();
  // Every component queues its request again, then one flush.
  void askComponentsAgain();
  // Switches to the page for the current stock's market when that is another page; true when it did.
  bool AdjustToRealPage();
  void checkStopRealData(int newPage, int oldPage);
  int notifyComponentProcess(unsigned short instanceId, const QVariant& param);
  void setRequestWaitView(bool show);
  VZActivityIndicator* waitActivityView() const { return _waitActivityView; }

  VZNavigationItem* titleItem() const { return _titleItem; }
  void set_titleItem(VZNavigationItem* item);
  QWidget* menu() const { return _menu; }
  void set_menu(QWidget* menu);
  QWidget* hengpingTitleView() const { return _hengpingTitleView; }
  void set_hengpingTitleView(QWidget* view);
  // The landscape title view when there is one, else the navigation item's title view.
  QWidget* getTitleView() const;
  void setTitle(const QString& title, const QString& subTitle);
  void syncTitles();

  bool isLandscapePage() const;
  bool isPopupPage() const;
  bool isForbidenSendParam() const;
  static QRectF getLandscapeRect(const QRectF& rect);
  void setFrame(const QRectF& frame);
  void setLandscapeOrientation();

  // The components every page-wide call reaches, in order.
  QList<CompView*> components() const;

 protected:
  // Touches that reach the page go no further.
  bool touchesBegan(const QPointF&) override { return true; }
  bool touchesMoved(const QPointF&) override { return true; }
  bool touchesEnded(const QPointF&) override { return true; }
  // The spinner stays in the middle of the page as the page takes its final size.
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Centres the spinner on the page.
  void placeWaitView();
  bool ParamContainsYes(const char* key) const;
  // Keeps a view of the nib the page holds as an outlet without making it a subview.
  QWidget* KeepOutlet(QWidget* view);

  int _pageId = 0;
  QPointer<VZNavigationItem> _titleItem;
  QPointer<QWidget> _menu;
  VZActivityIndicator* _waitActivityView = nullptr;
  int _nStackId = 0;
  VZPageData _dataWhenShow;
  QPointer<QWidget> _hengpingTitleView;
  // Holds the outlet views that are not subviews; never walked, never shown.
  QWidget* m_pOutletStore = nullptr;
};

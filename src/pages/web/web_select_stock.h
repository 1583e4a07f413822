// The stock-selection pages over a WebViewEx of their nib, each its web view's hosting object:
// WebSelectStock, the web menu of selection services (page 2717), whose links open native pages
// (2236, 2255, 2259, the stock pool 2715, the cloud page 2716 with "linkUrl"); CloudTableView, the
// cloud-parameter page (2716) of one of four indicators, switched by the "更改" button's picker.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include "pages/web/web_view_ex.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/nib.h"
#include "platform/ui/picker_view.h"
#include "ui/comp_view.h"
#include "ui/custom_picker_view.h"

class VZBarButtonItem;

// The menu page and the delegate of its web view. The view is looked up in the nib, and the
// methods that use it do nothing while it is missing.
class WebSelectStock : public CompView,
                       public IVZNibAwaking,
                       public CustomWebDelegate,
                       public VZAlertViewDelegate {
  Q_OBJECT
 public:
  static constexpr char kAddressKey[] = "WebSelectStock";
  // Looked for anywhere in the link, so text before or after it does not matter.
  static constexpr char kPageCloseMarker[] = "client.html?action=pageclose";
  static constexpr char kNoNetworkTip[] = "连接失败，请检查你的网络";
  static constexpr char kLoginTitle[] = "请登录";
  static constexpr char kLoginMessage[] = "登录后即可使用更多特色服务";
  static constexpr int kLoginAlertTag = 1000;

  explicit WebSelectStock(QWidget* parent = nullptr);
  WebSelectStock(VZNibDecoding, QWidget* parent);
  ~WebSelectStock() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void willDisappear() override;
  void didDisappear() override;

  // False refuses the load because the link was handled natively; true lets the web view follow
  // it.
  std::optional<bool> shouldStartLoadWithRequest(CustomWebView* view, const QUrl& url, int type) override;
  void webViewExDidStartLoad(CustomWebView* view) override;
  void webViewExDidFinishLoad(CustomWebView* view) override;
  void clickedButtonAtIndex(VZAlertView* alertView, int buttonIndex) override;

  // The menu address of now.
  static QString menuUrl();
  void webRequest();
  // A negative result means that the link has no native page.
  static int getPageidByURLString(const QString& url);
  void clickLeftNavigation();
  WebViewEx* webView() const { return _webView; }
  const QString& lastLoadSuccess() const { return _lastLoadSuccess; }

 private:
  QPointer<WebViewEx> _webView;
  // The address of the last load that finished, empty while one is running. webRequest compares
  // the menu address with it.
  QString _lastLoadSuccess;
  QPointer<VZAlertView> m_loginAlert;
};

// The cloud page, which is the delegate of its web view and also feeds and answers the picker. The
// row picked there, the title and the loaded address all follow _curPickerRow.
class CloudTableView : public CompView,
                       public IVZNibAwaking,
                       public CustomWebDelegate,
                       public IVZPickerViewDataSource,
                       public IVZPickerViewDelegate,
                       public CustomPickerViewDelegate {
  Q_OBJECT
 public:
  static constexpr char kAddressKey[] = "MACDCloudTech";
  static constexpr char kChangeTitle[] = "更改";
  static constexpr char kSubTitle[] = "买入";
  // Page-data key for a complete address to load; it also sets the row back to 0 and shows the
  // button.
  static constexpr char kLinkUrlKey[] = "linkUrl";
  // Page-data key for an indicator index, valid from 0 to 3; it wins over the link address when
  // both are given.
  static constexpr char kSelectTypeKey[] = "selectType";
  // Read only together with a valid indicator index.
  static constexpr char kHideButtonKey[] = "HideButton";
  static constexpr char kClosePassportMarker[] = "close_newwindow_refresh_passport";

  explicit CloudTableView(QWidget* parent = nullptr);
  CloudTableView(VZNibDecoding, QWidget* parent);
  ~CloudTableView() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void didDisappear() override;

  std::optional<bool> shouldStartLoadWithRequest(CustomWebView* view, const QUrl& url, int type) override;
  void webViewExDidFinishLoad(CustomWebView* view) override;
  void webViewExdidFailLoadWithError(CustomWebView* view) override;

  void hideItemButton(bool hide);
  void changeTech();
  // The picker.
  int numberOfComponentsInPickerView(VZPickerView*) override { return 2; }
  // Component 0 has a row for each indicator; component 1 has the single fixed text kSubTitle.
  int numberOfRowsInComponent(VZPickerView*, int component) override;
  QString titleForRow(VZPickerView*, int row, int component) override;
  double widthForComponent(VZPickerView*, int component) override { return component == 0 ? 160 : 80; }
  double rowHeightForComponent(VZPickerView*, int) override { return 40; }
  // Ignores a row outside 0 to 3; a valid one becomes current and is loaded even if it was current
  // before.
  void pickDone(VZPickerView* picker) override;
  // Cancelling leaves the row and the loaded page as they are.
  void pickCancel(VZPickerView*) override {}

  WebViewEx* webView() const { return _webView; }
  int curPickerRow() const { return _curPickerRow; }
  static QString techUrl(int index);

 private:
  void titleStep();
  void loadTech(const QString& url);

  QPointer<WebViewEx> _webView;
  QStringList _techArray;
  QStringList _techParam;
  // Kept between 0 and 3, as it indexes the names and the addresses alike.
  int _curPickerRow = 0;
  // Set anew for each link that shouldStartLoadWithRequest is asked about.
  bool _isCloseWindowRefreshPassport = false;
  QPointer<VZBarButtonItem> m_changeItem;
};

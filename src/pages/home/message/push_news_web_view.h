// PushNewsWebView (page 2728, a pop-up): a news article in a WebViewEx, opened by the push manager
// ("PushManager") or with a news list of another entrance. "关闭" closes the pop-up pages; the three right
// buttons pick the text size (shared with the article reader through its size file) and step to the
// previous or next article of the list. The article address is built on the news host from the seq, the
// size's word and the app version. Links may carry an in-page command (the article reader's grammar) or
// jump to app pages through "client.html" with this reader's own table of pages.
#pragma once

#include <QPointer>
#include <QStringList>

#include <optional>

#include "pages/web/custom_web_view.h"
#include "pages/web/web_view_ex.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/nib.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/view.h"
#include "ui/comp_view.h"
#include "ui/custom_picker_view.h"

class VZView;

class PushNewsWebView : public CompView,
                        public IVZNibAwaking,
                        public CustomWebDelegate,
                        public CustomPickerViewDelegate,
                        public IVZPickerViewDataSource,
                        public IVZPickerViewDelegate {
  Q_OBJECT
 public:
  static constexpr double kPickerWidth = 240;
  static constexpr double kPickerRowHeight = 40;

  explicit PushNewsWebView(QWidget* parent = nullptr);
  PushNewsWebView(VZNibDecoding, QWidget* parent);
  ~PushNewsWebView() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  // The router hands a reader on screen a new reading (a second pushed item) without a new appearance:
  // one with an entrance starts it as an appearance does.
  void setPageData(const VZPageData& pageData) override;
  // Loads the current address.
  void requestData(bool queue) override;

  // The nib's actions and the close button's.
  void pressFontChangeBtn(QObject* sender);
  void pressTurnUpBtn();
  void pressTurnDownBtn();
  void goBack();

  // The web view's hosting object.
  std::optional<bool> shouldStartLoadWithRequest(CustomWebView* view, const QUrl& url,
                                                 int navigationType) override;
  void webViewExDidStartLoad(CustomWebView* view) override;
  void webViewExDidFinishLoad(CustomWebView* view) override;
  void webViewExdidFailLoadWithError(CustomWebView* view) override;

  // The size picker.
  void pickDone(VZPickerView* picker) override;
  void pickCancel(VZPickerView*) override {}
  int numberOfComponentsInPickerView(VZPickerView*) override { return 1; }
  int numberOfRowsInComponent(VZPickerView*, int) override { return int(_aryFontName.size()); }
  double widthForComponent(VZPickerView*, int) override { return kPickerWidth; }
  double rowHeightForComponent(VZPickerView*, int) override { return kPickerRowHeight; }
  QString titleForRow(VZPickerView*, int row, int component) override;

  QString getLastLinkUrl();
  QString getSelectedFont() const;
  void getFontSize();
  void saveFontSize();
  void updateFontChange(int index);
  void changePressStatus(int row);
  void stopLoading();
  void clearHistoryContent();

  WebViewEx* pWebView() const { return _pWebView; }
  VZButton* changeFontBtn() const { return _changeFontBtn; }
  VZButton* turnUpBtn() const { return _turnUpBtn; }
  VZButton* turnDownBtn() const { return _turnDownBtn; }
  VZBarButtonItem* rightBarItem() const { return _rightBarItem; }
  VZBarButtonItem* closeItem() const { return _pNaviBtn; }
  const QString& lastLinkUrl() const { return _lastLinkUrl; }
  const QString& saveTypeLinkUrl() const { return _saveTypeLinkUrl; }
  int nSelectRow() const { return _nSelectRow; }
  int fontSize() const { return _nFont; }
  int indexFocus() const { return _nIndexFocus; }
  int callAd() const { return _callAd; }
  const QString& linkUrl() const { return _linkUrl; }
  // Loads that showed the overlay and loads that showed the small spinner (tests read them).
  int overlaysShown() const { return m_overlays; }
  int spinnersShown() const { return m_spinners; }

 private:
  void initFontTopPickViewAndShow();
  void showPicker();
  void initUIBarButtonItemViewAndShow();
  void setStepEnabled(VZButton* button, bool on);
  QString documentFolder() const;

  QPointer<WebViewEx> _pWebView;
  QPointer<VZButton> _changeFontBtn, _turnUpBtn, _turnDownBtn;
  QString _lastLinkUrl;
  QString _saveTypeLinkUrl;
  QStringList _seqAry, _urlAry;
  int _nSelectRow = -1;
  int _nFont = 16;
  int _nIndexFocus = 2;
  QStringList _aryFontName;
  bool _isViewFontTopInit = false;
  QPointer<VZBarButtonItem> _rightBarItem;
  QPointer<VZView> _rightView;
  QPointer<VZBarButtonItem> _pNaviBtn;
  int _callAd = -1;
  QString _linkUrl;
  int _anchor = 1;
  bool _curUrlCached = false;
  int m_overlays = 0;
  int m_spinners = 0;
  bool m_bOnScreen = false;
};

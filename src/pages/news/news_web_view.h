// NewsWebView: the article reader. It shows one article of a news, notice or headline list as a web page
// built by the server from the article's seq and the reader's text size and read type, and preloads the
// previous and next article in two more web views; the three sit in a circular pager, so a swipe shows a
// loaded page and loads only the new far neighbour, and the list wraps round at both ends. A settings
// panel ("设置") changes the text size (rescaling the loaded pages) and the read type (reloading them);
// both choices live in two files of the document folder shared by every reader. Page-jump links go to
// ProcessWebProtocol, "tel://" links to a call prompt, in-page command links ("#*(call)…(/call)(url)…(/url)")
// replace the page or open outside the app. Page 2708 shows one article without swiping or settings;
// page 2265 has a fixed text size of 16 and no settings.
#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>

#include <vector>

#include "config/page_ids.h"
#include "pages/news/ui_view_ex.h"
#include "pages/web/custom_web_view.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/nib.h"
#include "ui/comp_view.h"
#include "ui/round_scroller.h"

class VZBarButtonItem;
class VZButton;

class NewsWebView : public CompView,
                    public IVZNibAwaking,
                    public CustomWebDelegate,
                    public RoundScrollerDelegate,
                    public VZAlertViewDelegate {
  Q_OBJECT
 public:
  static constexpr int kNoticeFontSize = 16;
  static constexpr int kOverlayTag = 10000;
  static constexpr int kLoadTimeoutSeconds = 300;
  static constexpr char kSettingsTitle[] = "设置";
  static constexpr char kCheckMarkPicture[] = "choiceSelected.png";
  static constexpr char kRequestNewsDataKey[] = "isRequestNewsData";
  static constexpr char kVisitStatisticsQuery[] = "/q?ld=mobile&id=c_";
  static constexpr char kLoadingText[] = "我们正在努力为您加载中...";
  static constexpr char kFailedText[] = "加载失败";
  static constexpr char kCallCancel[] = "取消";
  static constexpr char kCallOk[] = "呼叫";

  explicit NewsWebView(QWidget* parent = nullptr);
  NewsWebView(VZNibDecoding, QWidget* parent);
  ~NewsWebView() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;
  void didDisappear() override;

  // The web views' hosting object.
  std::optional<bool> shouldStartLoadWithRequest(CustomWebView* view, const QUrl& url,
                                                 int navigationType) override;
  void webViewExDidStartLoad(CustomWebView* view) override;
  void webViewExDidFinishLoad(CustomWebView* view) override;
  void webViewExdidFailLoadWithError(CustomWebView* view) override;
  // The pager's delegate.
  void willStartScroll() override {}
  void focusChangedFrom(VZView* from, VZView* to) override;
  // The call prompt.
  void clickedButtonAtIndex(VZAlertView* alertView, int buttonIndex) override;

  // The article address of the list's row offset (wrapping); "lastLinkUrl" without a list.
  QString getPreLoadUrl(int offset) const;
  int nSelectRow() const { return _nSelectRow; }
  void stopLoading();
  void clearHistoryContent();

  // The settings panel.
  void pressSettingBtn();
  void pressFontChangeBtn(int tag);
  void pressChangeReadTypeBtn(int tag);
  void refreshFontAndArticleBtn();

  // The web view in the middle, and the next and previous ones (the middle one alone on page 2708).
  CustomWebView* middleWebView() const;
  CustomWebView* nextWebView() const;
  CustomWebView* previousWebView() const;
  CustomWebView* pWebView() const { return _pWebView; }
  RoundScroller* roundScrollView() const { return _roundScrollView; }
  UIViewEx* settingView() const { return _settingView; }
  const QString& lastLinkUrl() const { return _lastLinkUrl; }
  int fontSize() const { return _nFont; }
  int allFontSize() const { return _allFontSize; }
  int readType() const { return _readType; }
  int callAd() const { return _callAd; }
  const QString& linkUrl() const { return _linkUrl; }
  const QString& dailNumber() const { return _dailNumber; }
  // The overlay (tag 10000) on the view's holder; null without one.
  QWidget* overlayOf(CustomWebView* view) const;
  // The script each view was last rescaled with (tests).
  const QStringList& rescaleScripts() const { return m_rescaleScripts; }
  // Reads an in-page command link into callAd and linkUrl.
  void parseLinkWithURL(const QString& url);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString getLastLinkUrl();
  void requestWeb();
  void preLoadWebView(CustomWebView* view, const QString& url);
  void initPreLoadCompoment();
  void setNewsHadRead(int row);
  void showDailTip(const QString& number);
  void getFontSize();
  void saveFontSize();
  void getReadType();
  void saveReadType(int readType);
  void initUIBarButtonItemViewAndShow();
  void addLoadingView(CustomWebView* view);
  void addErrorView(CustomWebView* view);
  void removeErrorAndLoadingView(CustomWebView* view);
  void addOverlay(CustomWebView* view, const char* picture, const char* text, bool failed);
  void sendVisitPing(int row);
  void rescale(CustomWebView* view, int loadSize);
  void setDelegates(CustomWebDelegate* delegate);
  CustomWebView* makeWebView();
  VZView* holderOf(CustomWebView* view) const;
  int slotOf(VZView* holder) const;
  bool isSingle() const { return _pageId == kPageSingleArticle; }
  bool isMiddle(CustomWebView* view) const { return view && view == middleWebView(); }
  QString documentFolder() const;

  QPointer<CustomWebView> _pWebView;
  QPointer<CustomWebView> _nextWebView;
  QPointer<CustomWebView> _preWebView;
  // Each web view lies in a holder the pager places (and the overlays cover).
  std::vector<VZView*> m_holders;
  // A child of the reader.
  QPointer<RoundScroller> _roundScrollView;
  std::vector<CustomWebView*> _roundScrollViewArray;
  QStringList _seqArray;
  QStringList _urlAry;
  int _nSelectRow = -1;
  QString _lastLinkUrl;
  int _nFont = 16;
  int _allFontSize = 0;
  int _readType = 5;
  QPointer<UIViewEx> _settingView;
  QPointer<VZButton> _smallFontBtn, _normalFontBtn, _bigFontBtn, _summaryBtn, _fullTextBtn;
  QPointer<VZImageView> _fontSelectedFlag, _articleSelectFlag;
  QPointer<VZBarButtonItem> _rightBarItem;
  QList<QPointer<CustomWebView>> _CachedWebAry;
  bool _fstLoad = false;
  int _callAd = -1;
  QString _linkUrl;
  int _anchor = 1;
  QString _dailNumber;
  QStringList m_rescaleScripts;
};

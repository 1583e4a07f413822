// CompInfoWebView: the F10 detail web page (2262): one F10 item the server delivers as a web page, opened
// by the F10 index with "lastLinkUrl" and "stockCode". The address gets "platform=iphone"; the page shows
// the stock's two-line title and the " F10" back button, blanks its old content when it comes back and
// shows the page's spinner instead of the loading overlay when the web cache holds the request.
#pragma once

#include <QPointer>
#include <QString>

#include <memory>

#include "pages/news/news_f10_title.h"
#include "platform/ui/nib.h"
#include "platform/web/web_view.h"
#include "ui/comp_view.h"

class QUrl;

class CompInfoWebView : public CompView, public IVZNibAwaking {
  Q_OBJECT
 public:
  static constexpr char kPlatformName[] = "platform";
  static constexpr char kPlatformValue[] = "iphone";

  explicit CompInfoWebView(QWidget* parent = nullptr);
  CompInfoWebView(VZNibDecoding, QWidget* parent);
  ~CompInfoWebView() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  // Loads the page's address (the argument is not used).
  void requestData(bool queued) override;
  void onAnswerTimeOut() override {}

  void stopLoading();
  void clearHistoryContent();
  VZWebView* pWebView() const { return _pWebView; }
  const QString& lastLinkUrl() const { return _lastLinkUrl; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void initWebView();
  void attach(VZWebView* view);
  void getLastLinkUrl();
  void setCurTitle();
  bool shouldStartLoad(const QUrl& url);
  void didStartLoad();
  void didFinishLoad(bool ok);

  // Made on the first appearance, a child of the page component.
  VZWebView* _pWebView = nullptr;
  QString _lastLinkUrl;
  std::unique_ptr<VZF10BackButton> _pNaviBtn;
  QPointer<QWidget> m_titleView;
  bool _curUrlCached = false;
  // Blanking the old content is a load of its own; it shows no feedback.
  bool m_blanking = false;
};

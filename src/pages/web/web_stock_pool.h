// WebStockPool: the stock pool page (2715), a web page of the "StockPool" address shown full size in a
// WebViewEx with the navigation bar hidden. The page asks the app through the page bridge for quotes
// ("request": a quote request sent at once, its answer rows handed to the page's callback), to open app
// pages, to read and add self-selected stocks and to log in. Only bridge links of its own web view's page,
// from the stock pool's host, are acted on; others are logged and ignored.
#pragma once

#include <QPointer>
#include <QString>

#include "comm/data_ids.h"
#include "pages/web/custom_web_view.h"
#include "pages/web/web_view_ex.h"
#include "ui/comp_view.h"

class NavigationControllEx;
class WebStockPool;

// The stock pool's web view: the bridge links of its own page go to the pool.
class StockPoolWebView : public WebViewEx {
  Q_OBJECT
 public:
  explicit StockPoolWebView(WebStockPool* pool, QWidget* parent);
  void doClientProtocolEvent(const QString& url) override;

 private:
  QPointer<WebStockPool> m_pool;
};

class WebStockPool : public CompView {
  Q_OBJECT
 public:
  static constexpr char kAddressKey[] = "StockPool";
  static constexpr char kNeedRefreshKey[] = "needrefresh";
  static constexpr char kDefaultCallback[] = "receive";
  static constexpr int kRetryDelayMs = 500;
  static constexpr double kTallScreenExtra = 88;

  explicit WebStockPool(QWidget* parent = nullptr);
  WebStockPool(VZNibDecoding, QWidget* parent);
  ~WebStockPool() override;

  void onFinishInflate() override;
  void willAppear() override;
  void willDisappear() override;
  // Every view from this component up to the stack's area that the hidden bar left short grows to it.
  void fillWhatTheBarLeft();
  void resizeEvent(QResizeEvent* event) override;
  void setData(CVZStuffBaseStruct* answer) override;

  void clean();
  void webRequest();
  void webRequestEx();
  // A bridge link of the pool's own web view's page: true when it held none of the pool's actions. The
  // pool takes no links from the URL cache, which reports those of every web view.
  bool doWebEvent(const QString& url);
  using CompView::requestData;
  void requestData(bool flag, const QString& requestId, const QString& pageId, const QString& buffer);

  WebViewEx* webView() const { return _webView; }
  const QString& callBack() const { return _callBack; }
  bool needRefreshToTop() const { return _bNeedRefreshToTop; }
  // The start address; empty without one.
  static QString startAddress();

 private:
  void answer(const QString& callback, const QString& text);
  bool isPoolPage() const;

  QString _callBack;
  QPointer<NavigationControllEx> _curNavi;
  bool _bNeedRefreshToTop = false;
  QPointer<WebViewEx> _webView;
};

// MessageDetail (page 2726): one message of the message centre. A price warning ("isGuJia" 1) shows
// natively (source line, time, text); any other message is a web page in a CustomWebView, at its own
// "url" or at the "MessageCenterDetail" format filled with its "seq" and the app version. A cached page
// shows only the small spinner, an uncached one the loading overlay. Each appearance sets "bBack" so the
// centre does not refresh when the user comes back.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QUrl>

#include "pages/web/custom_web_view.h"
#include "platform/ui/view.h"
#include "ui/comp_view.h"

inline constexpr char kVZMessageDetailTitle[] = "消息详情";
inline constexpr char kVZMessageSource[] = "来源:\t\t青禾岭";

class MessageDetail : public CompView, public CustomWebDelegate {
  Q_OBJECT
 public:
  explicit MessageDetail(QWidget* parent = nullptr);
  MessageDetail(VZNibDecoding, QWidget* parent);
  ~MessageDetail() override;

  void onFinishInflate() override { _curUrlCached = false; }
  void willAppear() override;
  void willDisappear() override;

  std::optional<bool> shouldStartLoadWithRequest(CustomWebView* view, const QUrl& url,
                                                 int navigationType) override;
  void webViewExDidStartLoad(CustomWebView* view) override;
  void webViewExDidFinishLoad(CustomWebView* view) override;
  void webViewExdidFailLoadWithError(CustomWebView* view) override;

  // The address of the current page data; empty when it has neither url nor seq.
  QString createUrl() const;
  bool showsNative() const { return _gujiaView && !_gujiaView->isHidden(); }
  bool showsWeb() const { return _pWebView && !_pWebView->isHidden(); }
  CustomWebView* webView() const { return _pWebView; }
  QLabel* contentLabel() const { return _lblContent; }
  const QUrl& url() const { return _pURL; }
  // Loads that showed the overlay and loads that showed the small spinner (tests read them).
  int overlaysShown() const { return m_overlays; }
  int spinnersShown() const { return m_spinners; }

 private:
  void initView();
  void showNative();
  void showWeb();
  void webRequest();
  QString pageValue(const char* key) const;
  QLabel* makeLabel(QPointer<QLabel>& label, const QRectF& frame, const QString& text, const QColor& colour,
                    const QFont& font);

  QString _isGuJia;
  QPointer<CustomWebView> _pWebView;
  QUrl _pURL;
  QPointer<VZView> _gujiaView;
  QPointer<QLabel> _lblSource, _lblTime, _lblContent;
  bool _curUrlCached = false;
  bool _fstLoad = false;
  int m_overlays = 0;
  int m_spinners = 0;
};

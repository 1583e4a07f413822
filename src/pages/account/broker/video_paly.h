// VideoPaly: the video player page (2742): the content site's video page in a web view, hidden until it
// has loaded, then a script that fits the page's 600-wide player to the phone (300 by 320).
#pragma once

#include <QPointer>

#include "platform/ui/nib.h"
#include "platform/web/web_view.h"
#include "ui/comp_view.h"

inline constexpr char kVZFitPlayerScript[] =
    "$('script').load(function(){ cc_js_Player.showPlayerViewEnd = cc_js_Player.showPlayerView; "
    "cc_js_Player.showPlayerView = function(video){ this.showPlayerViewEnd(video);"
    "$('[width=600]').attr('width',300).attr('height',320); }; });";

class VideoPaly : public CompView, public IVZNibAwaking {
  Q_OBJECT

 public:
  explicit VideoPaly(QWidget* parent = nullptr) : VideoPaly(VZNibDecoding{}, parent) {}
  VideoPaly(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

  void awakeFromNib(const VZNib& nib) override;
  void willAppear() override;
  void willDisappear() override;
  void webViewDidFinishLoad();

  VZWebView* videoPlayWebView() const { return m_webView; }

 private:
  QPointer<VZWebView> m_webView;
};

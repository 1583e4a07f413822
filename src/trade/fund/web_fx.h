// WebFXCX (the risk level page 2643) and WebFXCP (the risk questionnaire 2644): pages the trading server
// delivers through web requests (0x130000, "wt_url="). Its answer is a GB18030 JSON document whose
// "extend_return" carries the page's HTML in Base64; the copy is saved in the documents folder
// ("wv_risk_level.html", "wv_risk_ask.html") and shown under the app's own scheme on a host of its own,
// without file access. The level page asks for the level its text names ("action=req_risk_info^") and
// hands the answer to the page's afterTest; the questionnaire's links submit the answers
// ("action=req_risk_ask^", accepted: page 2643) or show a text ("action=risk_ask_alert^"). The copies go
// when the trading login ends.
#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <optional>

#include "platform/ui/navigation_item.h"
#include "platform/web/web_view.h"
#include "ui/comp_view.h"

class CVZStuffTextStruct;
struct VZWebNavigation;

inline constexpr const char* kWebFXLevelFile = "wv_risk_level.html";
inline constexpr const char* kWebFXAskFile = "wv_risk_ask.html";
inline constexpr const char* kWebFXLevelLine =
    "param*html/fxpc/wv_risk_level_new.html|cmd*ajax_html|&cmd=cmd_generic_dt&";
inline constexpr const char* kWebFXAskLine =
    "param*html/fxpc/wv_ask_new.html|cmd*ajax_html|&cmd=cmd_generic_dt&";
// The host of the app's scheme the saved copies are shown under.
inline constexpr const char* kWebFXHost = "risk";

// "extend_return" of the answer's JSON (GB18030 bytes up to the first zero); none when it does not read.
std::optional<QVariantMap> VZWebFXAnswer(const CVZStuffTextStruct& text);
// The page's HTML: "data" Base64-decoded (strict), cut right after the first "</html>"; none when it does
// not decode.
std::optional<QByteArray> VZWebFXPage(const QVariantMap& result);
// The info request's value in the page's text: after "action=req_risk_info^" up to the next double quote,
// every "amp;" removed; none without the marker or the quote.
std::optional<QString> VZWebFXInfoValue(const QString& html);
// The afterTest call with its arguments as JavaScript string literals.
QString VZWebFXAfterTest(const QStringList& arguments);
// "retcode" as a text (a number or a text).
QString VZWebFXRetcode(const QVariantMap& result);
// The saved copy's path in the documents folder, and its URL under the app's scheme.
QString VZWebFXFilePath(const char* name);
QUrl VZWebFXFileUrl(const char* name);
// Serves the two copies under the app's scheme and removes them when the trading login ends (once).
void VZInstallWebFXPages();
void VZRemoveWebFXFiles();

class WebFXBase : public CompView {
  Q_OBJECT
 public:
  WebFXBase(int requestId, const char* pageLine, const char* fileName, QWidget* parent);
  WebFXBase(int requestId, const char* pageLine, const char* fileName, VZNibDecoding decoding,
            QWidget* parent);

  void onFinishInflate() override;
  void didAppear() override;
  void willDisappear() override;
  void requestData(bool queued) override;
  void setData(CVZStuffBaseStruct* answer) override;
  int onNotifyProcess(const QVariant&) override { return -1; }

  VZWebView* webView() const { return _webpage; }
  VZBarButtonItem* backItem() const { return _pNaviBackBtn; }
  virtual void onClickGoBack();

 protected:
  // The answer while the pending flag is set.
  virtual bool pending() const = 0;
  virtual void takeResult(const QVariantMap& result) = 0;
  void sendUrl(const QString& value, bool queued);
  void runScript(const QString& script);

  QPointer<VZWebView> _webpage;

 private:
  int m_nRequestId;
  const char* m_pageLine;
  const char* m_fileName;
  QPointer<VZBarButtonItem> _pNaviBackBtn;
};

class WebFXCX : public WebFXBase {
  Q_OBJECT
 public:
  explicit WebFXCX(QWidget* parent = nullptr);
  WebFXCX(VZNibDecoding decoding, QWidget* parent);

  void onFinishInflate() override;
  void willAppear() override;
  void requestInfo(const QString& html);
  bool isRequestingInfo() const { return _bReqInfo; }

 protected:
  bool pending() const override { return _bReqInfo; }
  void takeResult(const QVariantMap& result) override;

 private:
  bool _bReqInfo = false;
};

class WebFXCP : public WebFXBase {
  Q_OBJECT
 public:
  explicit WebFXCP(QWidget* parent = nullptr);
  WebFXCP(VZNibDecoding decoding, QWidget* parent);

  void onFinishInflate() override;
  void willAppear() override;
  void onClickGoBack() override;
  void submitAnswer(const QString& text);
  // The web view's navigation: false refuses it.
  bool shouldStartLoad(const QUrl& url);
  bool isSubmitting() const { return _bSubmit; }
  bool reloadsNextTime() const { return _isBackByClickBtn; }

 protected:
  bool pending() const override { return _bSubmit; }
  void takeResult(const QVariantMap& result) override;

 private:
  bool _bSubmit = false;
  bool _isBackByClickBtn = true;
};

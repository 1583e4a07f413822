// WebViewForgetPassport: the password help page, with recovery by SMS (2019) or e-mail (2020), the
// customer-service call and a close button. WenxinTipsView: the notice panel the session reply opens; it
// shows the notice kept under "wenxinKey" once (the record goes as it is read) as HTML, and hands only
// links the user taps to the system, staying on the notice itself.
#pragma once

#include <QPointer>
#include <QTextEdit>

#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "ui/comp_view.h"

class VZImageView;
class VZWebView;

class WebViewForgetPassport : public CompView, public IVZNibAwaking {
  Q_OBJECT
 public:
  using CompView::CompView;
  void awakeFromNib(const VZNib& nib) override;
  void SMSForgetClick();
  void EmailForgetClick();
  void close(int tag);
  void telButtonClicked();
};

class WenxinTipsView : public CompView, public IVZNibAwaking {
  Q_OBJECT
 public:
  static constexpr int kCornerRadius = 10;
  using CompView::CompView;
  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void initBtnStyle();
  void LoadData();
  void BtnClose();
  // The notice's web view once placed (null while the text area shows).
  VZWebView* noticeView() const { return m_web; }
  QTextEdit* context() const { return _context; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool isLandscape() const;

  QPointer<QTextEdit> _context;
  QPointer<VZButton> _buttonClose;
  QPointer<VZImageView> _BackImg;
  QPointer<VZWebView> m_web;
};

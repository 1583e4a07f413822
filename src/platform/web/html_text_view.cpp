#include "platform/web/html_text_view.h"

#include <QPointer>

namespace {

VZWebPageSettings LockedPage() {
  VZWebPageSettings settings;
  settings.scripts = false;
  settings.contextMenu = false;
  settings.locked = true;
  return settings;
}

}  // namespace

VZHtmlTextView::VZHtmlTextView(QWidget* parent)
    : VZWebWidget(parent, VZWebProfileKind::kPrivate, LockedPage()) {}

VZHtmlTextView::~VZHtmlTextView() = default;

void VZHtmlTextView::LoadHtml(const QString& html) {
  VZWebWidget::LoadHtml(html, QUrl());
}

bool VZHtmlTextView::AllowsUrl(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("data") || url.toString() == QLatin1String("about:blank");
}

bool VZHtmlTextView::AcceptNavigation(const QUrl& url, int type, bool isMainFrame) {
  if (isMainFrame && type != kVZWebNavigationLinkClicked && AllowsUrl(url)) return true;
  ++m_nRefused;
  return false;
}

bool VZHtmlTextView::AcceptNewWindow() {
  ++m_nRefused;
  return false;
}

bool VZHtmlTextView::AcceptRequest(const QUrl& url, bool) {
  if (AllowsUrl(url)) return true;
  QMetaObject::invokeMethod(
      this,
      [view = QPointer<VZHtmlTextView>(this)] {
        if (view) ++view->m_nRefused;
      },
      Qt::QueuedConnection);
  return false;
}

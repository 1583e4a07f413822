// VZHtmlTextView: a web view that shows an HTML text handed over by a server as it is, and nothing more:
// its page runs no scripts, follows no link and no redirection, and fetches nothing (pictures, styles,
// frames) from any place; only the text's own inline page loads. It sits on the off-the-record profile,
// outside the app's page bridge.
#pragma once

#include <QUrl>
#include <QWebEngineView>

class VZHtmlTextView : public QWebEngineView {
  Q_OBJECT

 public:
  explicit VZHtmlTextView(QWidget* parent = nullptr);
  ~VZHtmlTextView() override;

  void LoadHtml(const QString& html);
  // Refused navigations and fetches since the view was made.
  int RefusedCount() const { return m_nRefused; }

  // Whether a page of this view may load the URL: inline data only.
  static bool AllowsUrl(const QUrl& url);

 private:
  friend class VZHtmlTextPage;
  friend class VZHtmlTextRequests;
  void Refused() { ++m_nRefused; }

  int m_nRefused = 0;
};

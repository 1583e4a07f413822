// FendraWebView: the search-service page ("觅川", page 2718) on a plain web view of its own. Searches and
// result lists load inside it; a result article the user taps opens in the single-article reader (2708)
// instead, and coming back shows the last result list again, scrolled to the top.
#pragma once

#include <QPointer>
#include <QString>

#include "platform/web/web_view.h"
#include "ui/comp_view.h"

class FendraWebView : public CompView {
  Q_OBJECT
 public:
  static constexpr char kAddressKey[] = "FenDra";
  static constexpr char kReaderTitle[] = "觅川";
  static constexpr char kEntranceType[] = "Fendra";
  static constexpr double kTallScreenExtra = 88;

  explicit FendraWebView(QWidget* parent = nullptr);
  FendraWebView(VZNibDecoding, QWidget* parent);
  ~FendraWebView() override;

  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void requestData(bool queue) override;

  void stopLoading();
  void initWebView();
  QString getLastLinkUrl() const;
  VZWebView* pWebView() const { return _pWebView; }
  const QString& lastRequestUrl() const { return _lastRequestUrl; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool shouldStartLoad(const VZWebNavigation& navigation);
  void didStartLoad();
  void didEndLoad(bool ok);

  QPointer<VZWebView> _pWebView;
  QString _preUrl;
  QString _lastRequestUrl;
  QString _lastLinkUrl;
  bool _curUrlCached = false;
};

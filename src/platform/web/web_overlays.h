// The two overlays a web view shows: the load-failed view ("加载失败" under its picture) and the loading
// view ("我们正在努力为您加载中..." under its picture). Each is made on first use, then kept and refilled;
// it lies on at most one web view at a time.
#pragma once

#include <QPointer>
#include <QWidget>

class VZWebOverlays {
 public:
  static constexpr char kFailedPicture[] = "webload_failed.jpg";
  static constexpr char kLoadingPicture[] = "loading_image.jpg";

  VZWebOverlays() = default;
  ~VZWebOverlays();
  VZWebOverlays(const VZWebOverlays&) = delete;
  VZWebOverlays& operator=(const VZWebOverlays&) = delete;

  // Puts the overlay on the web view; nothing happens without one, or when the overlay already lies
  // directly on it.
  void AddErrorView(QWidget* webView);
  // Empties the overlay and takes it off its web view; the overlay object stays for reuse.
  void RemoveErrorView();
  void AddLoadingView(QWidget* webView);
  void RemoveLoadingView();

  QWidget* ErrorView() const { return m_pErrorView; }
  QWidget* LoadingView() const { return m_pLoadingView; }

 private:
  enum class Kind { kFailed, kLoading };
  void Add(Kind kind, QWidget* webView);
  static void Remove(QWidget* overlay);

  QPointer<QWidget> m_pErrorView;
  QPointer<QWidget> m_pLoadingView;
};

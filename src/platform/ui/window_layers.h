// The layers of a window, bottom to top: content (the root view controller's view), modal views,
// pop-ups, the 20-point status bar strip, alerts and toasts. Content and modal views fill the window
// below the status bar strip (the whole window while the strip is hidden); pop-ups, alerts and toasts
// cover the whole window. A layer above the content is shown only while it holds a shown view, so an
// empty layer never takes touches; toasts never take them. Layers follow the window's size (portrait
// 320x480, landscape 480x320, tall 320x568), their views by their auto-resizing masks.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>

#include "platform/ui/view.h"

enum class VZWindowLevel { Content = 0, Modal, PopUp, StatusBar, Alert, Toast };

// The strip at the top of the window: dark, with the time in the middle.
class VZStatusBarStrip : public VZView {
  Q_OBJECT

 public:
  explicit VZStatusBarStrip(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class VZWindowLayers : public QObject {
  Q_OBJECT

 public:
  // The layers become the window's children, in the order above; the window keeps them.
  explicit VZWindowLayers(QWidget* window);
  ~VZWindowLayers() override;

  // The layers of the window the view is in, else null.
  static VZWindowLayers* of(const QWidget* view);
  // The layers made last and still alive (the app's main window), else null.
  static VZWindowLayers* main();

  QWidget* window() const { return m_window; }
  QWidget* layer(VZWindowLevel level) const;
  VZStatusBarStrip* statusBar() const { return m_statusBar; }

  // The root view fills the content layer; the previous one is taken out (not freed).
  void setRootView(QWidget* view);
  QWidget* rootView() const { return m_rootView; }

  bool isStatusBarHidden() const { return m_bStatusBarHidden; }
  void setStatusBarHidden(bool hidden);
  // The window less the status bar strip while it shows.
  QRectF applicationFrame() const;

  // Lays the layers out for the window's size; the window's resizes do it by themselves.
  void layOut();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool isLayer(const QObject* object) const;
  // A view put on the window itself stays below the status bar, the alerts and the toasts.
  void raiseTopLayers();
  // A layer above the content shows while it holds a shown view.
  void showWhileHolding(QObject* layer);

  QPointer<QWidget> m_window;
  QList<VZView*> m_layers;
  VZStatusBarStrip* m_statusBar = nullptr;
  QPointer<QWidget> m_rootView;
  bool m_bStatusBarHidden = false;
};

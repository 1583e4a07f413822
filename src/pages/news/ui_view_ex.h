// The settings panel's two small views: UIViewEx hides itself when a touch ends on it (a tap beside the
// panel's content closes the panel); UIImageViewEx, the content, keeps every touch to itself, so touching
// it does not close the panel.
#pragma once

#include "platform/ui/image_view.h"
#include "platform/ui/view.h"

class UIViewEx : public VZView {
  Q_OBJECT
 public:
  using VZView::VZView;

 protected:
  bool touchesBegan(const QPointF& point) override;
  bool touchesEnded(const QPointF& point) override;
};

class UIImageViewEx : public VZImageView {
  Q_OBJECT
 public:
  using VZImageView::VZImageView;

 protected:
  bool touchesBegan(const QPointF&) override { return true; }
  bool touchesMoved(const QPointF&) override { return true; }
  bool touchesEnded(const QPointF&) override { return true; }
};

// The page lifecycle every view of the framework answers: pages, components, the index bar and the static
// bar of a page group take the four appearance calls and a stack id; every other view answers them with
// the empty defaults, so the framework sends them to any view it holds without asking for its class.
#pragma once

#include "platform/ui/view.h"

class UIViewPage : public VZView {
  Q_OBJECT
 public:
  explicit UIViewPage(QWidget* parent = nullptr) : VZView(parent) {}

  virtual void willAppear() {}
  virtual void didAppear() {}
  virtual void willDisappear() {}
  virtual void didDisappear() {}
  virtual void setStackId(int) {}
  virtual int getStackId() const { return 0; }
};

// The same calls on any view (nothing, or 0, for a view that is not a UIViewPage).
namespace UIViewplus {
void willAppear(QWidget* view);
void didAppear(QWidget* view);
void willDisappear(QWidget* view);
void didDisappear(QWidget* view);
void setStackId(QWidget* view, int stackId);
int getStackId(QWidget* view);
// A subview with the tag, never the view itself (see VZViewWithTagWithoutSelf).
QWidget* viewWithTagWithoutSelf(QWidget* view, int tag);
}  // namespace UIViewplus

#include "ui/ui_view_plus.h"

namespace UIViewplus {

namespace {
UIViewPage* Page(QWidget* view) {
  return qobject_cast<UIViewPage*>(view);
}
}  // namespace

void willAppear(QWidget* view) {
  if (UIViewPage* page = Page(view)) page->willAppear();
}

void didAppear(QWidget* view) {
  if (UIViewPage* page = Page(view)) page->didAppear();
}

void willDisappear(QWidget* view) {
  if (UIViewPage* page = Page(view)) page->willDisappear();
}

void didDisappear(QWidget* view) {
  if (UIViewPage* page = Page(view)) page->didDisappear();
}

void setStackId(QWidget* view, int stackId) {
  if (UIViewPage* page = Page(view)) page->setStackId(stackId);
}

int getStackId(QWidget* view) {
  UIViewPage* page = Page(view);
  return page ? page->getStackId() : 0;
}

QWidget* viewWithTagWithoutSelf(QWidget* view, int tag) {
  return VZViewWithTagWithoutSelf(view, tag);
}

}  // namespace UIViewplus

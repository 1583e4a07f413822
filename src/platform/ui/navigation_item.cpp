/*
 * Holds what a navigation bar shows for a controller: titles, bar buttons and custom views. Items
 * are themselves hidden widgets, which lets them own their views as Qt children; the setters take
 * a view in hidden, and a bar borrows it for display.
 */
#include "platform/ui/navigation_item.h"

#include <QEvent>

#include "platform/ui/view.h"

namespace {

void MarkNotAView(QWidget* widget) {
  widget->setProperty(kVZNotAViewProperty, true);
  widget->hide();
}

// Takes a view into the item: hidden until a bar shows it.
void Keep(QWidget* item, QWidget* view) {
  if (!view) return;
  // A view coming back from a bar has the bar as parent and is taken over again here.
  if (view->parentWidget() != item) view->setParent(item);
  view->hide();
}

}  // namespace

VZBarButtonItem::VZBarButtonItem(QWidget* parent) : QWidget(parent) {
  MarkNotAView(this);
}

VZBarButtonItem::VZBarButtonItem(const QString& title, QWidget* parent) : VZBarButtonItem(parent) {
  m_title = title;
}

void VZBarButtonItem::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // QWidget has no signal for this change, and the bar's button follows the item through this one.
  if (event->type() == QEvent::EnabledChange) emit enabledChanged(isEnabled());
}

void VZBarButtonItem::setCustomView(QWidget* view) {
  Keep(this, view);
  m_customView = view;
}

VZNavigationItem::VZNavigationItem(QWidget* parent) : QWidget(parent) {
  MarkNotAView(this);
}

void VZNavigationItem::setTitleView(QWidget* view) {
  Keep(this, view);
  m_titleView = view;
}

void VZNavigationItem::setLeftBarButtonItem(VZBarButtonItem* item) {
  Keep(this, item);
  m_left = item;
}

void VZNavigationItem::setRightBarButtonItem(VZBarButtonItem* item) {
  Keep(this, item);
  m_right = item;
}

void VZNavigationItem::setBackBarButtonItem(VZBarButtonItem* item) {
  Keep(this, item);
  m_back = item;
}

// Fills only places still empty, matching direct children by object name.
void VZNavigationItem::awakeFromNib(const VZNib&) {
  if (!m_titleView) m_titleView = findChild<QWidget*>("titleView", Qt::FindDirectChildrenOnly);
  if (!m_left) m_left = findChild<VZBarButtonItem*>("leftBarButtonItem", Qt::FindDirectChildrenOnly);
  if (!m_right) m_right = findChild<VZBarButtonItem*>("rightBarButtonItem", Qt::FindDirectChildrenOnly);
  if (!m_back) m_back = findChild<VZBarButtonItem*>("backBarButtonItem", Qt::FindDirectChildrenOnly);
}

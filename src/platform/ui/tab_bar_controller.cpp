/*
 * Draws a bar of tabs and shows the view of one child controller at a time above it. A press on
 * the bar emits itemTapped, which tapItem turns into a pop to the root or a switch of tabs, with
 * the delegate asked before and told after. The controller owns the selection and pushes it to the
 * bar, whose items are rebuilt from the children. Changes of selection, children or bar visibility
 * all end in layOut, which does nothing until loadView has made the root view.
 */
#include "platform/ui/tab_bar_controller.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

#include "kit/vz_trace.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/look.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

namespace {

constexpr int kFadeMs = 250;
constexpr int kPictureSize = 30;
constexpr int kTitleHeight = 14;
constexpr int kBadgeSize = 18;
const QColor kBarColor(0x1c, 0x1c, 0x1c);
const QColor kSelectedCellColor(0x3a, 0x3a, 0x3a);
const QColor kTitleColor(0xa0, 0xa0, 0xa0);
const QColor kSelectedTitleColor(Qt::white);
const QColor kBadgeColor(0xe0, 0x20, 0x20);

}  // namespace

VZTabBar::VZTabBar(QWidget* parent) : VZView(parent) {
  setAutoresizingMask(VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleTopMargin);
  setBackgroundColor(kBarColor);
}

void VZTabBar::setItems(const QVector<VZTabBarItem>& items) {
  m_items = items;
  // A selection past the end of a shorter list falls back to the first item, or to -1 when the
  // list is empty.
  if (m_nSelected >= m_items.size()) m_nSelected = m_items.isEmpty() ? -1 : 0;
  update();
}

void VZTabBar::setSelectedIndex(int index) {
  m_nSelected = index;
  update();
}

void VZTabBar::setBadgeValue(int index, const QString& badge) {
  if (index < 0 || index >= m_items.size()) return;
  m_items[index].badgeValue = badge;
  update();
}

QRect VZTabBar::itemRect(int index) const {
  if (m_items.isEmpty() || index < 0 || index >= m_items.size()) return {};
  const int count = int(m_items.size());
  // Both edges come from the same formula, so neighbouring cells meet without gaps and the last
  // one ends at the full width: 320 across three items gives edges 0, 106, 213 and 320.
  const int left = width() * index / count;
  const int right = width() * (index + 1) / count;
  return QRect(left, 0, right - left, height());
}

void VZTabBar::paintEvent(QPaintEvent* event) {
  VZView::paintEvent(event);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QFont font = painter.font();
  font.setPixelSize(vzlook::kIndexFontSize);
  painter.setFont(font);
  for (int i = 0; i < m_items.size(); ++i) {
    const VZTabBarItem& item = m_items[i];
    const QRect cell = itemRect(i);
    const bool selected = i == m_nSelected;
    if (selected) painter.fillRect(cell.adjusted(2, 2, -2, -2), kSelectedCellColor);
    // Through the pictures kept for every page, which the start reads ahead.
    VZImage picture =
        UIImagePlus::imageNamed(selected && !item.selectedImage.isEmpty() ? item.selectedImage : item.image);
    // A selected picture that can't be loaded gives way to the plain one, so the tab keeps its
    // picture.
    if (selected && picture.isNull()) picture = UIImagePlus::imageNamed(item.image);
    const QRect pictureRect(cell.center().x() - kPictureSize / 2, 3, kPictureSize, kPictureSize);
    if (!picture.isNull()) painter.drawImage(pictureRect, picture.image());
    painter.setPen(selected ? kSelectedTitleColor : kTitleColor);
    painter.drawText(QRect(cell.left(), cell.bottom() - kTitleHeight - 1, cell.width(), kTitleHeight),
                     Qt::AlignCenter, item.title);
    if (!item.badgeValue.isEmpty()) {
      // The badge straddles the picture's right edge, half of it on either side.
      const QRect badge(pictureRect.right() - kBadgeSize / 2, 1, kBadgeSize, kBadgeSize);
      painter.setPen(Qt::NoPen);
      painter.setBrush(kBadgeColor);
      painter.drawEllipse(badge);
      painter.setPen(Qt::white);
      painter.drawText(badge, Qt::AlignCenter, item.badgeValue);
    }
  }
}

void VZTabBar::mousePressEvent(QMouseEvent* event) {
  for (int i = 0; i < m_items.size(); ++i) {
    if (itemRect(i).contains(event->position().toPoint())) {
      emit itemTapped(i);
      return;
    }
  }
}

VZTabBarController::VZTabBarController() = default;

void VZTabBarController::setViewControllers(const QList<VZViewController*>& controllers) {
  VZViewController* old = selectedViewController();
  const bool onScreen = isOnScreen();
  // A selected controller that is dropped gets its disappearance calls first, while it is still a
  // child; the loop below then abandons it.
  if (onScreen && old && !controllers.contains(old)) {
    old->beginAppearanceTransition(false, false);
    old->endAppearanceTransition();
  }
  for (const auto& before : m_controllers) {
    if (before && !controllers.contains(before.data())) abandon(before);
  }
  m_controllers.clear();
  for (VZViewController* controller : controllers) {
    adopt(controller);
    m_controllers.append(controller);
    // A navigation controller's new top page may want the bar hidden or back, so each change lays
    // out again. The unique connection keeps a controller that stays through several calls from
    // being connected twice.
    if (auto* navigation = qobject_cast<VZNavigationController*>(controller))
      connect(navigation, &VZNavigationController::topChanged, this, &VZTabBarController::layOut,
              Qt::UniqueConnection);
  }
  // The selection returns to the first tab, even if the controller selected before is still in the
  // list.
  m_nSelected = controllers.isEmpty() ? -1 : 0;
  VZViewController* now = selectedViewController();
  // A controller that was selected and still is never left the screen, so it gets no second
  // appearance.
  if (onScreen && now && now != old) {
    now->beginAppearanceTransition(true, false);
    now->endAppearanceTransition();
  }
  updateTabBar();
  layOut();
}

QList<VZViewController*> VZTabBarController::viewControllers() const {
  QList<VZViewController*> all;
  for (const auto& controller : m_controllers) {
    if (controller) all.append(controller);
  }
  return all;
}

VZViewController* VZTabBarController::selectedViewController() const {
  if (m_nSelected < 0 || m_nSelected >= m_controllers.size()) return nullptr;
  return m_controllers.at(m_nSelected);
}

void VZTabBarController::setSelectedIndex(int index) {
  if (index < 0 || index >= m_controllers.size() || index == m_nSelected) return;
  switchTo(index, false);
}

void VZTabBarController::setSelectedViewController(VZViewController* controller) {
  // A controller that isn't a child gives -1, which setSelectedIndex ignores.
  setSelectedIndex(int(viewControllers().indexOf(controller)));
}

void VZTabBarController::tapItem(int index) {
  if (index < 0 || index >= m_controllers.size()) return;
  VZViewController* chosen = m_controllers.at(index);
  if (!chosen) return;
  // The delegate's answer may delete this controller, so the guard is checked before any member is
  // touched again, and once more after the switch.
  QPointer<VZTabBarController> self(this);
  if (m_delegate && !m_delegate->tabBarControllerShouldSelect(this, chosen)) return;
  if (!self) return;
  // Tapping the tab already shown takes its navigation stack back to the root page; the delegate
  // is told of the selection in this case too.
  if (index == m_nSelected) {
    if (auto* navigation = qobject_cast<VZNavigationController*>(chosen))
      navigation->popToRootViewControllerAnimated(true);
  } else {
    switchTo(index, false);
  }
  if (self && m_delegate) m_delegate->tabBarControllerDidSelect(this, chosen);
}

void VZTabBarController::switchTo(int index, bool animated) {
  VZViewController* old = selectedViewController();
  // The index changes before anything is measured or placed, since fitChildForAppearance and
  // layOut both work on the selected controller. Off screen the views are only laid out, with no
  // transition run.
  m_nSelected = index;
  VZViewController* now = selectedViewController();
  if (m_bar) m_bar->setSelectedIndex(index);
  auto place = [this](std::function<void()> done) {
    layOut();
    done();
  };
  if (isOnScreen()) {
    if (now) fitChildForAppearance(now);
    VZTransition(old, now, animated, place);
  } else {
    place([] {});
  }
}

VZTabBar* VZTabBarController::tabBar() {
  // The bar is made in loadView, so the view is asked for first.
  view();
  return m_bar;
}

void VZTabBarController::updateTabBar() {
  // Before the view is loaded there is no bar to fill; loadView calls this again once there is
  // one.
  if (!m_bar) return;
  QVector<VZTabBarItem> items;
  for (VZViewController* controller : viewControllers()) items.append(controller->tabBarItem());
  m_bar->setItems(items);
  m_bar->setSelectedIndex(m_nSelected);
}

void VZTabBarController::setBadgeValue(int index, const QString& badge) {
  const QList<VZViewController*> all = viewControllers();
  if (index < 0 || index >= all.size()) return;
  // The badge goes into the controller's own item as well, because updateTabBar rebuilds the bar's
  // items from there and would otherwise lose it.
  all.at(index)->tabBarItem().badgeValue = badge;
  if (m_bar) m_bar->setBadgeValue(index, badge);
}

void VZTabBarController::setTabBarHidden(bool hidden, bool animated) {
  if (m_bBarHidden == hidden) return;
  m_bBarHidden = hidden;
  if (!m_bar || !animated) return layOut();
  // The bar stays on screen while it fades; the content takes its new size at once.
  m_bFading = true;
  // With m_bFading set, layOut keeps the bar visible even when it is to be hidden, while the
  // content height already follows the new state.
  layOut();
  auto* fade = new QPropertyAnimation(m_fade, "opacity", m_bar);
  fade->setDuration(kFadeMs);
  fade->setStartValue(hidden ? 1.0 : 0.0);
  fade->setEndValue(hidden ? 0.0 : 1.0);
  connect(fade, &QPropertyAnimation::finished, this, [this] {
    m_bFading = false;
    // From here visibility alone hides the bar, so the opacity goes back to full; left at 0, a
    // later show without animation would bring up an invisible bar.
    m_fade->setOpacity(1.0);
    layOut();
  });
  fade->start(QAbstractAnimation::DeleteWhenStopped);
}

bool VZTabBarController::barShouldHide() const {
  // The bar hides either by the controller's own flag or by the wish of the selected navigation
  // controller.
  if (m_bBarHidden) return true;
  auto* navigation = qobject_cast<VZNavigationController*>(selectedViewController());
  return navigation && navigation->hidesBottomBar();
}

void VZTabBarController::loadView() {
  auto* root = new VZView;
  root->setFrame(QRectF(0, 0, kVZScreenWidth, kVZScreenHeight - kVZStatusBarHeight));
  m_root = root;
  m_bar = new VZTabBar(root);
  m_bar->setObjectName("tabBar");
  m_fade = new QGraphicsOpacityEffect(m_bar);
  m_fade->setOpacity(1.0);
  m_bar->setGraphicsEffect(m_fade);
  connect(m_bar, &VZTabBar::itemTapped, this, &VZTabBarController::tapItem);
  // The root, the bar and its fade effect all exist by now, as updateTabBar and layOut use them.
  setView(root);
  updateTabBar();
  layOut();
}

void VZTabBarController::fitChildForAppearance(VZViewController* child) {
  // The area layOut gives the selected controller, before its will-appear call (see the base); its view
  // is loaded here, as layOut would load it right after.
  view();
  // Only the selected child is fitted, so switchTo must have set the index before it calls this.
  if (!child || !m_root || child != selectedViewController()) return;
  const QRectF bounds = m_root->bounds();
  const double contentHeight = qMax(0.0, bounds.height() - (barShouldHide() ? 0 : kVZTabBarHeight));
  // The same truncation to whole points as in layOut, so the later setGeometry doesn't change the
  // size again.
  const QSize area(int(bounds.width()), int(contentHeight));
  QWidget* shown = child->view();
  if (shown->size() != area) shown->resize(area);
}

void VZTabBarController::layOut() {
  if (!m_root) return;
  VZViewController* selected = selectedViewController();
  QWidget* shown = selected ? selected->view() : nullptr;
  for (VZViewController* controller : viewControllers()) {
    // Asking an unloaded controller for its view would load it, so tabs not opened yet are passed
    // over.
    if (controller != selected && controller->isViewLoaded()) controller->view()->hide();
  }
  const QRectF bounds = m_root->bounds();
  const bool hide = barShouldHide();
  const double contentHeight = qMax(0.0, bounds.height() - (hide ? 0 : kVZTabBarHeight));
  if (shown) {
    // Qt hides a widget when its parent changes, so the show below is needed as well as the move.
    if (shown->parentWidget() != m_root) shown->setParent(m_root);
    shown->setGeometry(QRect(0, 0, int(bounds.width()), int(contentHeight)));
    shown->setProperty(kVZAutoresizingProperty, VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleHeight);
    shown->show();
  }
  m_bar->setFrame(QRectF(0, bounds.height() - kVZTabBarHeight, bounds.width(), kVZTabBarHeight));
  m_bar->setVisible(m_bFading || !hide);
  // A view newly put into the root lands above its siblings, so the bar is raised last to stay on
  // top and keep getting the taps.
  m_bar->raise();
}

/*
 * Draws a bar over the view of a stack's top controller and switches between controllers, with or
 * without a slide. Push, pop and replace change m_stack first and then hand the old top to
 * switchTop, which ends a running slide and puts the new view in place through slide or placeTop.
 * Both refill the bar from the navigation items of the two topmost controllers. The bar borrows
 * the top item's views as its own children, so it gives them back before it shows others or is
 * destroyed. Controllers taken off the stack are given up after the switch, and wait in m_leaving
 * while a slide runs.
 */
#include "platform/ui/navigation_controller.h"

#include <QLabel>
#include <QPushButton>

#include "kit/vz_trace.h"
#include "platform/ui/look.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_animation.h"

namespace {

// The back button's text when the item below has no title.
constexpr const char* kDefaultBackTitle = "返回";
constexpr int kBarMargin = 5;
constexpr int kButtonHeight = 30;
constexpr const char* kSlideAnimationId = "VZNavigationSlide";
// The slide's first frame, taken on the switch itself: the incoming view starts a point inside the stack
// (about what the eased curve moves in its first 1/60 s), so it is drawn as the switch's event ends, not
// on the animation's first tick.
constexpr int kSlideFirstStep = 1;
constexpr int kNavigationControllerFillMask = VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleHeight;

// The stack's view may have been turned while hidden, when no autoresizing reaches its bar: the bar
// spans the stack whatever its width.
void SpanStack(QWidget* bar, const QWidget* content) {
  // Only the width is matched; the resize makes the bar lay its items out again through
  // resizeEvent.
  if (bar && content && bar->width() != content->width()) bar->resize(content->width(), bar->height());
}

}  // namespace

VZNavigationBar::VZNavigationBar(QWidget* parent) : VZView(parent) {
  setAutoresizingMask(VZAutoresizingFlexibleWidth);
  m_title = new QLabel(this);
  m_title->setAlignment(Qt::AlignCenter);
  // The bar's own colours, so the title reads on any window.
  setBackgroundColor(vzlook::kNavigationBarGround);
  m_title->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: bold;"));
  // The label has to exist by now: a resize leads to layOut, which uses m_title without a null
  // check.
  setFrame(QRectF(0, 0, kVZScreenWidth, kVZNavigationBarHeight));
}

// Borrowed views are children of the bar at this point and Qt would delete them with it, leaving
// their items without them.
VZNavigationBar::~VZNavigationBar() {
  giveBackTitleView();
}

QString VZNavigationBar::titleText() const {
  return m_title->text();
}

void VZNavigationBar::giveBackTitleView() {
  // Custom views go back to the items that own them, whether or not a title view was shown.
  // A view whose item is gone goes with it.
  if (m_leftView && m_leftViewOwner)
    m_leftViewOwner->setCustomView(m_leftView);
  else
    delete m_leftView.data();
  m_leftView = nullptr;
  m_leftViewOwner = nullptr;
  if (m_rightView && m_rightViewOwner)
    m_rightViewOwner->setCustomView(m_rightView);
  else
    delete m_rightView.data();
  m_rightView = nullptr;
  m_rightViewOwner = nullptr;
  if (!m_titleView) return;
  if (m_titleViewOwner) {
    // The view goes back hidden into its item, which keeps whatever title view it holds now: another
    // one or none, when its page group's next page in front has its own or only a title.
    m_titleView->hide();
    m_titleView->setParent(m_titleViewOwner);
  } else {
    delete m_titleView.data();
  }
  m_titleView = nullptr;
  m_titleViewOwner = nullptr;
}

QAbstractButton* VZNavigationBar::makeButton(VZBarButtonItem* item, const QString& name) {
  auto* button = new QPushButton(item->title(), this);
  button->setObjectName(name);
  // The item can be deleted while its button still stands on the bar, so the tap checks a guarded
  // pointer.
  QPointer<VZBarButtonItem> tapped(item);
  connect(button, &QPushButton::clicked, this, [tapped] {
    if (tapped) emit tapped->triggered();
  });
  // A page disables its item (恢复默认 at the default values): the button shows it and takes no tap.
  button->setEnabled(item->isEnabled());
  // The button is the receiver, so the connection ends when showItems deletes the button, though
  // the item lives on.
  connect(item, &VZBarButtonItem::enabledChanged, button, &QWidget::setEnabled);
  return button;
}

// Clears the bar completely, then fills it again: the left place takes the item's custom view,
// else a button for the item, else the back button; the right place has no such fallback. Either
// item may be null, and with both null the bar stays empty.
void VZNavigationBar::showItems(VZNavigationItem* top, VZNavigationItem* back) {
  // Deleting the button also nulls the QPointer, so layOut finds no left button unless one is made
  // below.
  delete m_left.data();
  delete m_right.data();
  m_bBack = false;
  giveBackTitleView();
  m_title->clear();
  if (top && top->leftBarButtonItem() && top->leftBarButtonItem()->customView()) {
    // The owner is noted with the view, because giveBackTitleView deletes a borrowed view that has
    // no living owner.
    m_leftViewOwner = top->leftBarButtonItem();
    m_leftView = m_leftViewOwner->customView();
    m_leftView->setParent(this);
    m_leftView->show();
  } else if (top && top->leftBarButtonItem()) {
    m_left = makeButton(top->leftBarButtonItem(), "left");
  } else if (back) {
    // The item below names the button: its back item's title if it has a back item, else its own
    // title. An empty text from either falls to the default.
    VZBarButtonItem* named = back->backBarButtonItem();
    QString text = named ? named->title() : back->title();
    if (text.isEmpty()) text = QString::fromUtf8(kDefaultBackTitle);
    auto* button = new QPushButton(text, this);
    button->setObjectName("back");
    connect(button, &QPushButton::clicked, this, &VZNavigationBar::backTapped);
    m_left = button;
    m_bBack = true;
  }
  if (top && top->rightBarButtonItem() && top->rightBarButtonItem()->customView()) {
    m_rightViewOwner = top->rightBarButtonItem();
    m_rightView = m_rightViewOwner->customView();
    m_rightView->setParent(this);
    m_rightView->show();
  } else if (top && top->rightBarButtonItem()) {
    m_right = makeButton(top->rightBarButtonItem(), "right");
  }
  if (top && top->titleView()) {
    m_titleView = top->titleView();
    m_titleViewOwner = top;
    m_titleView->setParent(this);
    m_titleView->show();
  } else if (top) {
    m_title->setText(top->title());
  }
  m_title->setVisible(!m_titleView);
  // Qt leaves a child added to an already visible parent hidden until it is shown explicitly.
  for (QAbstractButton* button : {m_left.data(), m_right.data()}) {
    if (button) button->show();
  }
  // New items don't change the bar's size, so no resize event would place them.
  layOut();
}

void VZNavigationBar::resizeEvent(QResizeEvent* event) {
  VZView::resizeEvent(event);
  layOut();
}

// Works inwards from both ends: left and right mark the edges of the space still free, each moved
// past its button or view and a margin. In a 320 by 44 bar with only a left button 50 wide, the
// button stands at x 5, y 7, left becomes 60 and right stays 315.
void VZNavigationBar::layOut() {
  const int top = (height() - kButtonHeight) / 2;
  int left = kBarMargin;
  int right = width() - kBarMargin;
  if (m_left) {
    const int w = m_left->sizeHint().width();
    m_left->setGeometry(left, top, w, kButtonHeight);
    left += w + kBarMargin;
  } else if (m_leftView) {
    // A custom view keeps its own size but is cut to the bar's: 100 by 60 becomes 100 by 44 in a
    // bar 44 high.
    const QSize size = m_leftView->size().boundedTo(QSize(width(), height()));
    m_leftView->setGeometry(left, (height() - size.height()) / 2, size.width(), size.height());
    left += size.width() + kBarMargin;
  }
  if (m_right) {
    const int w = m_right->sizeHint().width();
    right -= w;
    m_right->setGeometry(right, top, w, kButtonHeight);
    right -= kBarMargin;
  } else if (m_rightView) {
    const QSize size = m_rightView->size().boundedTo(QSize(width(), height()));
    right -= size.width();
    m_rightView->setGeometry(right, (height() - size.height()) / 2, size.width(), size.height());
    right -= kBarMargin;
  }
  // The title keeps to the middle of the bar, as wide as the buttons leave room for on both sides.
  const int half = qMax(0, qMin(width() / 2 - left, right - width() / 2));
  // With left 60 and right 315 in a width of 320, half is min(100, 155) = 100: the title spans x
  // 60 to 260, and a title view 240 wide is cut to 200. When the buttons reach the middle, half is
  // 0 rather than negative.
  if (m_titleView) {
    const QSize size = m_titleView->size().boundedTo(QSize(2 * half, height()));
    m_titleView->setGeometry(width() / 2 - size.width() / 2, (height() - size.height()) / 2, size.width(),
                             size.height());
  } else {
    m_title->setGeometry(width() / 2 - half, 0, 2 * half, height());
  }
}

VZNavigationController::VZNavigationController(VZViewController* root) {
  // No view is loaded yet, so this only fills the stack; loadView places the root later.
  if (root) pushViewController(root, false);
}

QList<VZViewController*> VZNavigationController::viewControllers() const {
  // The stack holds guarded pointers, so controllers deleted elsewhere are left out here. Callers
  // can index the answer without null checks, but its positions may differ from those in m_stack.
  QList<VZViewController*> all;
  for (const auto& controller : m_stack) {
    if (controller) all.append(controller);
  }
  return all;
}

VZViewController* VZNavigationController::topViewController() const {
  for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it) {
    if (*it) return *it;
  }
  return nullptr;
}

VZViewController* VZNavigationController::visibleViewController() const {
  VZViewController* top = topViewController();
  // A modal presented by the stack itself goes before one presented by its top.
  if (modalViewController()) return modalViewController();
  return top && top->modalViewController() ? top->modalViewController() : top;
}

bool VZNavigationController::refuse(VZViewController* controller) const {
  // Only a controller that is not null, not this stack and has no parent yet is accepted.
  if (controller && controller != this && !controller->parentViewController()) return false;
  VZ_ASSERT_FAIL();
  return true;
}

void VZNavigationController::pushViewController(VZViewController* controller, bool animated) {
  if (refuse(controller)) return;
  // The old top has to be read before the append, as switchTop compares it with the new one.
  VZViewController* old = topViewController();
  adopt(controller);
  m_stack.append(controller);
  // The wish is read once, at the push; changing it later has no effect on a controller already on
  // the stack.
  if (controller->hidesBottomBarWhenPushed()) m_barHiders.append(controller);
  switchTop(old, animated);
}

VZViewController* VZNavigationController::popViewControllerAnimated(bool animated) {
  const QList<VZViewController*> all = viewControllers();
  if (all.size() < 2) return nullptr;
  // The target is the controller just below the top, so the answered list holds exactly one: with
  // A, B, C the target is B and C is popped.
  const QList<VZViewController*> popped = popToViewController(all.at(all.size() - 2), animated);
  return popped.isEmpty() ? nullptr : popped.last();
}

QList<VZViewController*> VZNavigationController::popToViewController(VZViewController* controller,
                                                                     bool animated) {
  QList<VZViewController*> all = viewControllers();
  const qsizetype at = all.indexOf(controller);
  if (at < 0) {
    VZ_ASSERT_FAIL();
    return {};
  }
  VZViewController* old = topViewController();
  // With A, B, C, D and B given, at is 1: C and D are popped and A, B stay. Given the top itself,
  // the list is empty and the view is merely placed again.
  const QList<VZViewController*> popped = all.mid(at + 1);
  all.resize(at + 1);
  m_stack = QList<QPointer<VZViewController>>(all.begin(), all.end());
  switchTop(old, animated);
  // This has to follow switchTop, which decides whether a slide runs; giveUp then knows whether
  // the old view is still needed.
  for (VZViewController* gone : popped) giveUp(gone);
  return popped;
}

QList<VZViewController*> VZNavigationController::popToRootViewControllerAnimated(bool animated) {
  const QList<VZViewController*> all = viewControllers();
  return all.isEmpty() ? QList<VZViewController*>() : popToViewController(all.first(), animated);
}

void VZNavigationController::setViewControllers(const QList<VZViewController*>& controllers, bool animated) {
  const QList<VZViewController*> before = viewControllers();
  // The whole list is checked before anything changes, so a duplicate, a null or a refused
  // controller leaves the stack as it was. Controllers already on the stack skip refuse, since
  // their parent would make it fail.
  for (VZViewController* controller : controllers) {
    if (controllers.count(controller) > 1) {
      VZ_ASSERT_FAIL();
      return;
    }
    if (!before.contains(controller) && refuse(controller)) return;
  }
  VZViewController* old = topViewController();
  for (VZViewController* controller : controllers) adopt(controller);
  m_stack = QList<QPointer<VZViewController>>(controllers.begin(), controllers.end());
  switchTop(old, animated);
  for (VZViewController* gone : before) {
    if (!controllers.contains(gone)) giveUp(gone);
  }
}

// Expects m_stack to hold the new stack already, with old being the top from before the change;
// either top may be null.
void VZNavigationController::switchTop(VZViewController* old, bool animated) {
  // A running slide ends first, because slide keeps just one pair of views and one flag.
  finishSlide();
  const QList<VZViewController*> all = viewControllers();
  // Deleted hiders go too: their pointer is null, and the list from viewControllers holds no
  // nulls.
  m_barHiders.removeIf(
      [&all](const QPointer<VZViewController>& hider) { return !all.contains(hider.data()); });
  VZViewController* top = topViewController();
  const bool slides = animated && old && top && old != top && m_content && m_content->isVisible() &&
                      VZViewAnimation::areAnimationsEnabled();
  // If the old top is still on the stack, something was put over it and the new view comes from
  // the right; otherwise it comes from the left.
  const bool forward = viewControllers().contains(old);
  QPointer<VZViewController> leaving(old);
  auto place = [this, slides, forward, leaving](std::function<void()> done) {
    // Checked again when place runs, as either controller may be gone by then; the switch then
    // happens without a slide.
    if (slides && leaving && topViewController()) {
      slide(leaving, forward, std::move(done));
      return;
    }
    placeTop();
    done();
  };
  if (old != top && isOnScreen()) {
    // Done before the transition, so the appearance calls meet a view that already has its final
    // size.
    if (top) fitChildForAppearance(top);
    VZTransition(old, top, animated, place);
  } else {
    place([] {});
  }
  // Sent without waiting for the slide, so listeners may find isSliding() true.
  if (old != top) emit topChanged();
}

bool VZNavigationController::hidesBottomBar() const {
  const QList<VZViewController*> all = viewControllers();
  // Any hider on the stack counts, not just the top: a plain page pushed over one keeps the tab
  // bar hidden until the hider itself is popped.
  for (const auto& hider : m_barHiders) {
    if (hider && all.contains(hider.data())) return true;
  }
  return false;
}

void VZNavigationController::slide(VZViewController* old, bool forward, std::function<void()> done) {
  QWidget* from = old->view();
  QWidget* to = topViewController()->view();
  const QRect area = contentRect();
  // For an area 320 wide, a push starts the new view at x 319 and moves the old one to -320; a pop
  // starts the new view at -319 and moves the old one to 320.
  const int shift = forward ? area.width() : -area.width();
  // Reparenting hides a widget in Qt, hence the show() below.
  if (to->parentWidget() != m_content) to->setParent(m_content);
  to->setProperty(kVZAutoresizingProperty, kNavigationControllerFillMask);
  VZSetFrame(to, area.translated(forward ? shift - kSlideFirstStep : shift + kSlideFirstStep, 0));
  to->show();
  from->show();
  (forward ? to : from)->raise();
  m_bar->setVisible(!m_bBarHidden);
  m_bar->raise();
  updateNavigationBar();
  // From here until endSlide, giveUp holds popped controllers back, which keeps the leaving view
  // alive while it moves.
  m_bSliding = true;
  m_slideViews = {from, to};
  VZViewAnimation::beginAnimations(QLatin1String(kSlideAnimationId));
  VZViewAnimation::setAnimationDuration(kSlideDuration);
  // endSlide runs before done, so the views are settled and isSliding() is false when the did
  // calls come.
  VZViewAnimation::setAnimationDidStop(this, [this, done](const QString&, bool, void*) {
    endSlide();
    done();
  });
  // Frames set between begin and commit are where the animation ends; the starting frames had to
  // be set before it.
  VZSetFrame(to, area);
  VZSetFrame(from, area.translated(-shift, 0));
  VZViewAnimation::commitAnimations();
}

void VZNavigationController::finishSlide() {
  // A copy is walked, since endSlide clears m_slideViews. It also clears m_bSliding, so once the
  // slide has ended the other view is not cancelled as well.
  const QList<QPointer<QWidget>> views = m_slideViews;
  for (const QPointer<QWidget>& view : views) {
    if (view && m_bSliding) VZViewAnimation::cancelAnimations(view);
  }
}

void VZNavigationController::endSlide() {
  m_bSliding = false;
  m_slideViews.clear();
  placeTop();
  // The list is copied and emptied first, so nothing done while abandoning a controller can change
  // the list being walked.
  const QList<QPointer<VZViewController>> leaving = m_leaving;
  m_leaving.clear();
  for (const QPointer<VZViewController>& gone : leaving) {
    // A controller that is on the stack again by now is kept.
    if (gone && !viewControllers().contains(gone)) abandon(gone);
  }
}

void VZNavigationController::giveUp(VZViewController* controller) {
  if (m_bSliding) {
    m_leaving.append(controller);
  } else {
    abandon(controller);
  }
}

VZNavigationBar* VZNavigationController::navigationBar() {
  // Asking for the view is what creates the bar, in loadView; m_bar is null before that.
  view();
  return m_bar;
}

// The second argument is ignored and the bar changes at once. Before the view is loaded only the
// flag is kept, and placeTop reads it on loading.
void VZNavigationController::setNavigationBarHidden(bool hidden, bool) {
  m_bBarHidden = hidden;
  placeTop();
}

void VZNavigationController::updateNavigationBar() {
  if (!m_bar) return;
  SpanStack(m_bar, m_content);
  const QList<VZViewController*> all = viewControllers();
  VZViewController* top = all.isEmpty() ? nullptr : all.last();
  VZViewController* below = all.size() > 1 ? all.at(all.size() - 2) : nullptr;
  m_bar->showItems(top ? top->navigationItem() : nullptr, below ? below->navigationItem() : nullptr);
}

void VZNavigationController::fitChildForAppearance(VZViewController* child) {
  // A freshly loaded view has Qt's default size; laid out at it and then shrunk to the stack's area,
  // its autoresized subviews would lose that much (a page drawn blank after a pop-up closed). A stack not
  // loaded yet places its top when it loads.
  if (!child || !isViewLoaded() || !m_content) return;
  QWidget* shown = child->view();
  const QRect area = contentRect();
  // Only the size is set; the position comes later from slide or placeTop.
  if (shown->size() != area.size()) shown->resize(area.size());
  SpanStack(m_bar, m_content);
}

QRect VZNavigationController::contentRect() const {
  // In a stack 320 by 460 the top's view gets y 44 and height 416 under the bar, or the full 460
  // with the bar hidden.
  const int barHeight = m_bBarHidden ? 0 : int(kVZNavigationBarHeight);
  return QRect(0, barHeight, m_content->width(), qMax(0, m_content->height() - barHeight));
}

void VZNavigationController::loadView() {
  const QRectF whole(QPointF(0, 0), QSizeF(kVZScreenWidth, kVZScreenHeight - kVZStatusBarHeight));
  auto* root = new VZView;
  root->setFrame(whole);
  // A non-null m_content tells the other methods that the view is loaded, and they then use m_bar
  // unchecked, so both are set before placeTop runs.
  m_content = root;
  m_bar = new VZNavigationBar(root);
  m_bar->setFrame(QRectF(0, 0, whole.width(), kVZNavigationBarHeight));
  connect(m_bar, &VZNavigationBar::backTapped, this, [this] { popViewControllerAnimated(true); });
  setView(root);
  placeTop();
}

// Brings the views in line with m_stack without animation, and can be repeated at will; it does
// nothing until the view is loaded.
void VZNavigationController::placeTop() {
  if (!m_content) return;
  m_bar->setVisible(!m_bBarHidden);
  VZViewController* top = topViewController();
  QWidget* shown = top ? top->view() : nullptr;
  // Views of controllers below the top, or popped, stay in place hidden until their controllers go.
  for (QWidget* child : m_content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child != m_bar && child != shown) child->hide();
  }
  if (shown) {
    if (shown->parentWidget() != m_content) shown->setParent(m_content);
    shown->setGeometry(contentRect());
    shown->setProperty(kVZAutoresizingProperty, kNavigationControllerFillMask);
    shown->show();
  }
  // A reparented view lands on top of its siblings, so the bar is raised after it.
  m_bar->raise();
  updateNavigationBar();
}

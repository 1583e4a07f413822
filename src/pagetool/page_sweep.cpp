#include "pagetool/page_sweep.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "app/main_window.h"
#include "app/ui_public_proxy.h"
#include "config/node_manager.h"
#include "pagetool/page_texts.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/soft_keyboard.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window_layers.h"
#include "ui/custom_alert_view.h"
#include "ui/custom_picker_view.h"
#include "ui/frame_work.h"
#include "ui/page_grouper.h"
#include "ui/page_view.h"
#include "ui/tab_controllers.h"
#include "ui/tab_frame.h"
#include "ui/tip_views.h"

namespace {

// A spinner may turn this long after the last answer.
constexpr int kSpinnerMs = 10000;
constexpr int kSpinnerLookMs = 200;
// Scroll offsets that differ by less than this are the same.
constexpr double kOffsetSlack = 1.0;
// The labels of a page's own close item when its bar has no back item.
const QStringList kCloseLabels = {QStringLiteral("返回"), QStringLiteral("关闭"), QStringLiteral("取消"),
                                  QStringLiteral("完成")};

QXUITabFm* Tabs() {
  return g_uiframeWork ? dynamic_cast<QXUITabFm*>(g_uiframeWork) : nullptr;
}

QString TextOf(const QWidget* widget) {
  for (const char* name : {"text", "title"}) {
    const QVariant shown = widget->property(name);
    if (shown.metaType().id() == QMetaType::QString && !shown.toString().trimmed().isEmpty())
      return shown.toString().simplified();
  }
  return {};
}

// The first text a row shows, for its label.
QString RowLabel(const QWidget* row) {
  for (const QLabel* label : row->findChildren<QLabel*>())
    if (label->isVisible() && !label->text().trimmed().isEmpty()) return label->text().simplified();
  return {};
}

// The widget's rect in the window, clipped by every parent's (its own opaque children do not hide it).
QRect ShownArea(QWidget* top, const QWidget* widget) {
  QRect area(widget->mapTo(top, QPoint()), widget->size());
  for (const QWidget* up = widget->parentWidget(); up && up != top; up = up->parentWidget())
    area &= QRect(up->mapTo(top, QPoint()), up->size());
  return area & top->rect();
}

// Whether a finger on the middle of the widget's shown area reaches it (nothing of another branch lies over
// it there; a plain label over it passes the press on).
bool Reachable(QWidget* top, QWidget* widget, QPoint* at) {
  const QRect area = ShownArea(top, widget);
  if (area.width() < 2 || area.height() < 2) return false;
  const QPoint inWindow = area.center();
  QWidget* hit = top->childAt(inWindow);
  if (hit && hit != widget && !widget->isAncestorOf(hit)) {
    const auto* label = qobject_cast<QLabel*>(hit);
    const bool passes =
        label && label->parentWidget() &&
        (label->parentWidget()->isAncestorOf(widget) || label->parentWidget() == widget->parentWidget());
    if (!passes) return false;
  }
  *at = inWindow;
  return true;
}

bool InsideRow(const QWidget* widget) {
  for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
    if (qobject_cast<const VZTableViewCell*>(up)) return true;
  return false;
}

bool InsideTabBar(const QWidget* widget) {
  for (const QWidget* up = widget; up; up = up->parentWidget())
    if (qobject_cast<const VZTabBar*>(up)) return true;
  return false;
}

// The picker panel shown over the page, if any (one closing is gone already).
CustomPickerView* ShownPicker() {
  if (!g_vzWindow) return nullptr;
  for (CustomPickerView* panel : g_vzWindow->findChildren<CustomPickerView*>())
    if (panel->isVisible() && panel->isShown() && !panel->isClosing() && panel->picker()) return panel;
  return nullptr;
}

// A first-use guide over the window: it takes every tap until one on it takes it away.
FullScreenTipView* ShownGuide() {
  if (!g_vzWindow) return nullptr;
  QPoint at;
  for (FullScreenTipView* guide : g_vzWindow->findChildren<FullScreenTipView*>())
    if (guide->isVisible() && Reachable(g_vzWindow, guide, &at)) return guide;
  return nullptr;
}

// A modal list over the page (a chart's choice of indicator or period): a view on the window's modal layer
// with a list of its own, not the page's. It covers the page until a row or its 取消 takes it away, and no
// tab's tap does.
QWidget* ShownModalList() {
  VZWindowLayers* layers = g_vzWindow ? VZWindowLayers::of(g_vzWindow) : nullptr;
  QWidget* modal = layers ? layers->layer(VZWindowLevel::Modal) : nullptr;
  if (!modal || !modal->isVisible()) return nullptr;
  QWidget* page = g_uiframeWork ? g_uiframeWork->getCurPage() : nullptr;
  for (QWidget* view : modal->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (view->isVisible() && !(page && view->isAncestorOf(page)) && view->findChild<QTableWidget*>())
      return view;
  return nullptr;
}

QTableWidget* ModalRows(QWidget* modal) {
  return modal ? modal->findChild<QTableWidget*>() : nullptr;
}

// The group of the page in front, if any.
PageGrouper* FrontGrouper() {
  QWidget* page = g_uiframeWork ? g_uiframeWork->getCurPage() : nullptr;
  for (QWidget* up = page; up; up = up->parentWidget())
    if (auto* grouper = qobject_cast<PageGrouper*>(up)) return grouper;
  return nullptr;
}

// The page's own menu (its 菜单's feature list) shown over it: the way to its charts, F10 and news.
QWidget* ShownPageMenu() {
  PageGrouper* grouper = FrontGrouper();
  QWidget* menu = grouper && grouper->isMenuShown() ? grouper->shownMenu() : nullptr;
  return menu && menu->isVisible() ? menu : nullptr;
}

// The modal list's title: the first text of its bar.
QString ModalTitle(QWidget* modal) {
  for (const QLabel* label : modal->findChildren<QLabel*>())
    if (label->isVisible() && !label->text().trimmed().isEmpty()) return label->text().simplified();
  return QStringLiteral("list");
}

// The picker's rows tapped at most: each pick brings the opener back by its path.
constexpr int kMaxPickerRows = 12;

// The alert or panel shown over the page, if any.
QWidget* ShownAlert() {
  if (!g_vzWindow) return nullptr;
  for (VZButtonPanel* panel : g_vzWindow->findChildren<VZButtonPanel*>())
    if (panel->isVisible()) return panel;
  for (CustomAlertView* alert : g_vzWindow->findChildren<CustomAlertView*>())
    if (alert->isVisible()) return alert;
  return nullptr;
}

// A text that is no content: a disabled control's title, a field's placeholder; held to no contrast.
bool Inactive(const QWidget* drawer) {
  if (!drawer->isEnabled()) return true;
  const auto* field = qobject_cast<const QLineEdit*>(drawer);
  return field && field->text().isEmpty();
}

// The texts a user sees: a text whose middle another view covers (a panel, a dimming layer) does not count;
// inactive: whether the texts of disabled controls and placeholders are wanted, or the others.
std::vector<VZShotText> SeenTexts(bool inactive) {
  std::vector<VZShotText> seen;
  if (!g_vzWindow) return seen;
  const std::vector<VZShotText> inFront = VZCollectDrawnTexts(g_vzWindow);
  auto kept = [&inFront](const VZShotText& t) {
    return std::any_of(inFront.begin(), inFront.end(), [&t](const VZShotText& f) {
      return f.drawer == t.drawer && f.box == t.box && f.text == t.text;
    });
  };
  // What lies over the page, dimming it or hiding it: only its own texts are seen where it lies.
  std::vector<QWidget*> overlays;
  if (QWidget* alert = ShownAlert()) overlays.push_back(alert);
  if (QWidget* picker = ShownPicker()) overlays.push_back(picker);
  if (QWidget* list = ShownModalList()) overlays.push_back(list);
  for (VZSoftKeyboardView* keys : g_vzWindow->findChildren<VZSoftKeyboardView*>())
    if (keys->isVisible()) overlays.push_back(keys);
  auto hidden = [&overlays](const VZShotText& t, QPointF middle) {
    return std::any_of(overlays.begin(), overlays.end(), [&](QWidget* over) {
      const QRect area(over->mapTo(g_vzWindow, QPoint()), over->size());
      return area.contains(middle.toPoint()) && over != t.drawer && !over->isAncestorOf(t.drawer);
    });
  };
  for (const VZShotText& text : VZCollectDrawnTexts(g_vzWindow, true)) {
    const QRectF shown = text.box.intersected(text.visible);
    if (shown.isEmpty() || !text.drawer || Inactive(text.drawer) != inactive) continue;
    if (hidden(text, shown.center())) continue;
    // A plain label without a ground of its own lets the text of a label beside it show through.
    const auto* label = qobject_cast<QLabel*>(g_vzWindow->childAt(shown.center().toPoint()));
    const bool seeThrough = label && label->parentWidget() == text.drawer->parentWidget() &&
                            qobject_cast<QLabel*>(text.drawer) && !label->autoFillBackground() &&
                            !label->styleSheet().contains(QLatin1String("background"));
    if (kept(text) || seeThrough) seen.push_back(text);
  }
  return seen;
}

// A spinner a user sees turning: shown, in the window and not covered; nullptr when none. A spinner lets
// touches through, so what a finger meets on its middle is what lies under it: its own holder's views
// (the list it turns over, the page) leave it seen, another branch's (a page or panel over it) cover it.
VZActivityIndicator* TurningSpinner() {
  if (!g_vzWindow) return nullptr;
  for (VZActivityIndicator* spinner : g_vzWindow->findChildren<VZActivityIndicator*>()) {
    if (!spinner->isVisible() || !spinner->isAnimating()) continue;
    const QRect area = ShownArea(g_vzWindow, spinner);
    if (area.width() < 2 || area.height() < 2) continue;
    const QWidget* holder = spinner->parentWidget();
    const QWidget* under = g_vzWindow->childAt(area.center());
    if (!under || under == spinner || (holder && (under == holder || holder->isAncestorOf(under))))
      return spinner;
  }
  return nullptr;
}

bool AnySpinnerTurning() {
  return TurningSpinner() != nullptr;
}

// Where a view is and what holds it, for a fault's line.
QString Whereabouts(const QWidget* view) {
  QStringList chain;
  for (const QWidget* up = view; up && up != g_vzWindow && chain.size() < 4; up = up->parentWidget())
    chain << QString::fromLatin1(up->metaObject()->className());
  const QPoint at = view->mapTo(g_vzWindow, QPoint());
  return QStringLiteral("%1 at %2,%3").arg(chain.join(QLatin1Char('<'))).arg(at.x()).arg(at.y());
}

}  // namespace

QString VZPageSweep::Place::Key() const {
  QString key = QString::number(pageId);
  if (!code.isEmpty()) key += QLatin1Char(':') + code;
  if (alert) key += QStringLiteral("+alert");
  if (!picker.isEmpty()) key += QStringLiteral("+picker:") + picker;
  return key;
}

bool VZPageSweep::Place::operator==(const Place& other) const {
  return pageId == other.pageId && code == other.code && tab == other.tab && stackDepth == other.stackDepth &&
         popUp == other.popUp && alert == other.alert && picker == other.picker;
}

VZPageSweep::VZPageSweep(VZSweepOptions options, Hooks hooks)
    : m_options(std::move(options)), m_hooks(std::move(hooks)) {}

VZPageSweep::Place VZPageSweep::Here() {
  Place place;
  QXUITabFm* tabs = Tabs();
  auto* page = g_uiframeWork ? qobject_cast<PageView*>(g_uiframeWork->getCurPage()) : nullptr;
  if (page) {
    place.pageId = page->getPageId();
    if (const VZPageData data = page->getPageData())
      place.code = data->value(QString::fromLatin1(kVZPageParamStockCode)).toString();
  }
  if (tabs) {
    place.tab = tabs->getCurSelectedTabIndex();
    place.popUp = tabs->popIsShow();
    if (NavigationControllEx* stack = tabs->getCurStackController())
      place.stackDepth = int(stack->viewControllers().size());
  }
  place.alert = ShownAlert() != nullptr;
  if (CustomPickerView* panel = ShownPicker()) {
    VZPickerView* wheel = panel->picker();
    IVZPickerViewDelegate* rows = wheel->delegate();
    const QString first =
        rows && wheel->numberOfRowsInComponent(0) > 0 ? rows->titleForRow(wheel, 0, 0) : QString();
    place.picker = first.simplified().isEmpty() ? QStringLiteral("wheel") : first.simplified();
  } else if (QWidget* list = ShownModalList()) {
    place.picker = QStringLiteral("list:") + ModalTitle(list);
  } else if (ShownPageMenu()) {
    // One menu a page kind: its items are tapped once, whatever security the page shows.
    place.picker = QStringLiteral("menu:") + QString::number(place.pageId);
  }
  return place;
}

namespace {

VZPageSweep::Target MakeTarget(const QString& kind, const QString& label, int ordinal, QPointF at, bool back,
                               QWidget* widget) {
  VZPageSweep::Target target;
  target.kind = kind;
  target.label = label;
  target.ordinal = ordinal;
  target.at = at;
  target.back = back;
  target.widget = widget;
  return target;
}

// The innermost scroll view (not a list) in scope holding the widget, or null.
VZScrollView* ScrollHolder(const QWidget* widget, const QWidget* scope) {
  for (QWidget* up = widget->parentWidget(); up && up != scope; up = up->parentWidget())
    if (auto* scroll = qobject_cast<VZScrollView*>(up))
      return qobject_cast<VZTableView*>(up) ? nullptr : scroll;
  return nullptr;
}

// The offset that shows the widget in its scroll view: its screen when the view pages, else centred.
QPointF OffsetShowing(const VZScrollView* scroll, const QWidget* widget) {
  const QPointF inContent = QPointF(widget->mapTo(scroll, QPoint())) + scroll->contentOffset();
  const QSizeF view = scroll->size();
  QPointF offset =
      scroll->pagingEnabled() && view.width() > 0 && view.height() > 0
          ? QPointF(std::floor(inContent.x() / view.width()) * view.width(),
                    std::floor(inContent.y() / view.height()) * view.height())
          : inContent - QPointF((view.width() - widget->width()) / 2, (view.height() - widget->height()) / 2);
  const QSizeF content = scroll->contentSize();
  offset.setX(std::clamp(offset.x(), 0.0, std::max(0.0, content.width() - view.width())));
  offset.setY(std::clamp(offset.y(), 0.0, std::max(0.0, content.height() - view.height())));
  return offset;
}

// The scroll views (lists apart) and the lists of the page in front, in a stable order, as targets name
// them by index.
std::vector<VZScrollView*> ShownScrollers(QWidget* scope) {
  std::vector<VZScrollView*> found;
  for (VZScrollView* scroll : scope->findChildren<VZScrollView*>())
    if (scroll->isVisible() && !qobject_cast<VZTableView*>(scroll)) found.push_back(scroll);
  return found;
}
// The rows a list shows of its own (a list that lays out its cells itself), top to bottom.
std::vector<VZTableViewCell*> ShownCells(QWidget* top, VZTableView* list) {
  std::vector<VZTableViewCell*> rows;
  for (VZTableViewCell* row : list->findChildren<VZTableViewCell*>())
    if (row->isVisible() && !ShownArea(top, row).isEmpty()) rows.push_back(row);
  std::sort(rows.begin(), rows.end(), [top](QWidget* a, QWidget* b) {
    return a->mapTo(top, QPoint()).y() < b->mapTo(top, QPoint()).y();
  });
  return rows;
}

// Whether a finger meets the list itself (a row or its ground) at the middle of its shown area or a
// quarter down it: a list that a sibling's list or a pushed page covers is none of the page's.
bool ListInFront(QWidget* top, VZTableView* list) {
  const QRect area = ShownArea(top, list);
  for (const QPoint at : {area.center(), QPoint(area.center().x(), area.top() + area.height() / 4)}) {
    QWidget* hit = top->childAt(at);
    if (hit && (hit == list || list->isAncestorOf(hit))) return true;
  }
  return false;
}

// The lists a user sees, in a stable order: a list hidden under another at the same place (a segment's
// sibling kept alive, the page under a pushed one) is left out, so a list's index does not move when the
// app lays its siblings out anew.
std::vector<VZTableView*> ShownLists(QWidget* top, QWidget* scope) {
  std::vector<VZTableView*> found;
  for (VZTableView* list : scope->findChildren<VZTableView*>())
    if (list->isVisible() && !ShownArea(top, list).isEmpty() && ListInFront(top, list)) found.push_back(list);
  return found;
}

}  // namespace

std::vector<VZPageSweep::Target> VZPageSweep::Targets(int rowsPerList) {
  std::vector<Target> targets;
  if (!g_vzWindow) return targets;
  QWidget* top = g_vzWindow;
  if (CustomPickerView* panel = ShownPicker()) {
    // A picker: each of its rows chosen and taken by OK; Cancel is its way back.
    VZPickerView* wheel = panel->picker();
    IVZPickerViewDelegate* rows = wheel->delegate();
    QPoint at;
    if (panel->cancelButton() && Reachable(top, panel->cancelButton(), &at))
      targets.push_back(MakeTarget(QStringLiteral("button"), QStringLiteral("取消"), 0, QPointF(at), true,
                                   panel->cancelButton()));
    if (!panel->okButton() || !Reachable(top, panel->okButton(), &at)) return targets;
    const int count = std::min({wheel->numberOfRowsInComponent(0), rowsPerList, kMaxPickerRows});
    for (int row = 0; row < count; ++row) {
      Target pick =
          MakeTarget(QStringLiteral("pick"), rows ? rows->titleForRow(wheel, row, 0).simplified() : QString(),
                     row, QPointF(at), false, panel->okButton());
      pick.row = row;
      targets.push_back(pick);
    }
    return targets;
  }
  if (QWidget* list = ShownModalList(); list && !ShownAlert()) {
    // A modal list: each of its rows chosen by a tap; its 取消 is its way back.
    QTableWidget* rows = ModalRows(list);
    for (QAbstractButton* button : list->findChildren<QAbstractButton*>()) {
      QPoint at;
      // The list's own corner button is no choice.
      if (rows && rows->isAncestorOf(button)) continue;
      if (button->isVisible() && button->isEnabled() && Reachable(top, button, &at))
        targets.push_back(MakeTarget(QStringLiteral("button"), TextOf(button), 0, QPointF(at),
                                     kCloseLabels.contains(TextOf(button)), button));
    }
    const int count = std::min({rows ? rows->rowCount() : 0, rowsPerList, kMaxPickerRows});
    for (int row = 0; row < count; ++row) {
      const QTableWidgetItem* item = rows->item(row, 0);
      Target choice = MakeTarget(QStringLiteral("choice"), item ? item->text().simplified() : QString(), row,
                                 QPointF(-1, -1), false, rows->viewport());
      choice.row = row;
      if (Reveal(&choice)) targets.push_back(choice);
    }
    std::stable_sort(targets.begin(), targets.end(),
                     [](const Target& a, const Target& b) { return a.back && !b.back; });
    return targets;
  }
  QWidget* alert = ShownAlert();
  QWidget* menu = alert ? nullptr : ShownPageMenu();
  QWidget* scope = alert ? alert : menu ? menu : top;
  const std::vector<VZScrollView*> scrollers = ShownScrollers(scope);
  auto add = [&](QWidget* widget, const QString& kind, QString label, bool back = false) {
    if (!widget->isEnabled()) return;
    Target target = MakeTarget(kind, label, 0, QPointF(), back, widget);
    QPoint at;
    VZScrollView* holder = ScrollHolder(widget, scope);
    const auto held = std::find(scrollers.begin(), scrollers.end(), holder);
    if (holder && held != scrollers.end()) {
      // A view of a scroll view: the offset it is tapped at, the one it shows at now or else its own.
      target.scroller = int(held - scrollers.begin());
      target.offset = holder->contentOffset();
      if (!Reachable(top, widget, &at)) {
        if (!ShownArea(top, widget).isEmpty() || ShownArea(top, holder).isEmpty()) return;
        target.offset = OffsetShowing(holder, widget);
        if ((target.offset - holder->contentOffset()).manhattanLength() < kOffsetSlack) return;
        at = QPoint(-1, -1);
      }
    } else if (!Reachable(top, widget, &at)) {
      return;
    }
    if (label.isEmpty())
      target.label = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                    : widget->objectName();
    for (const Target& t : targets)
      if (t.kind == kind && t.label == target.label) ++target.ordinal;
    target.at = QPointF(at);
    for (const Target& t : targets)
      if (at.x() >= 0 && t.scroller == target.scroller && (t.offset - target.offset).manhattanLength() < 1 &&
          (t.at - target.at).manhattanLength() < 2)
        return;
    targets.push_back(target);
  };
  // A page's menu: its own items, and the bar's 菜单 that takes it away.
  if (menu) {
    if (QXUITabFm* tabs = Tabs())
      if (NavigationControllEx* stack = tabs->getCurStackController())
        if (VZNavigationBar* bar = stack->navigationBar(); bar && bar->isVisible())
          if (QAbstractButton* right = bar->rightButton(); right && right->isVisible())
            if (TextOf(right) == QString::fromUtf8(kVZMenuBarItemTitle))
              add(right, QStringLiteral("bar"), TextOf(right), true);
  }
  // The bar's items first: its left one is the way back.
  if (!alert && !menu) {
    if (QXUITabFm* tabs = Tabs()) {
      if (NavigationControllEx* stack = tabs->getCurStackController()) {
        VZNavigationBar* bar = stack->navigationBar();
        if (bar && bar->isVisible()) {
          if (QAbstractButton* left = bar->leftButton(); left && left->isVisible())
            add(left, QStringLiteral("bar"), TextOf(left),
                bar->showsBackButton() || kCloseLabels.contains(TextOf(left)));
          if (QAbstractButton* right = bar->rightButton(); right && right->isVisible())
            add(right, QStringLiteral("bar"), TextOf(right), kCloseLabels.contains(TextOf(right)));
        }
      }
    }
  }
  for (QAbstractButton* button : scope->findChildren<QAbstractButton*>())
    if (button->isVisible() && !InsideTabBar(button) && !InsideRow(button))
      add(button, QStringLiteral("button"), TextOf(button), kCloseLabels.contains(TextOf(button)));
  for (VZButton* button : scope->findChildren<VZButton*>())
    if (button->isVisible() && !InsideTabBar(button) && !InsideRow(button))
      add(button, QStringLiteral("button"), TextOf(button), kCloseLabels.contains(TextOf(button)));
  const std::vector<VZTableView*> lists = ShownLists(top, scope);
  for (size_t l = 0; l < lists.size(); ++l) {
    // Every row in the order of the list, those off its shown part scrolled to before their tap.
    int nth = 0;
    if (lists[l]->numberOfSections() == 0) {
      // Cells without a data source's rows: those shown, by their order on screen.
      for (VZTableViewCell* cell : ShownCells(top, lists[l])) {
        QPoint at;
        if (nth >= rowsPerList || !Reachable(top, cell, &at)) continue;
        Target target = MakeTarget(QStringLiteral("row"), RowLabel(cell), nth, QPointF(at), false, cell);
        target.list = int(l);
        target.section = -1;
        target.row = nth++;
        targets.push_back(target);
      }
    }
    for (int section = 0; section < lists[l]->numberOfSections() && nth < rowsPerList; ++section) {
      for (int row = 0; row < lists[l]->numberOfRowsInSection(section) && nth < rowsPerList; ++row, ++nth) {
        VZTableViewCell* cell = lists[l]->cellForRowAtIndexPath(VZIndexPath{section, row});
        QPoint at(-1, -1);
        const bool shown = cell && cell->isVisible() && Reachable(top, cell, &at);
        Target target = MakeTarget(QStringLiteral("row"), shown ? RowLabel(cell) : QString(), nth,
                                   QPointF(at), false, shown ? cell : nullptr);
        target.list = int(l);
        target.section = section;
        target.row = row;
        targets.push_back(target);
      }
    }
  }
  std::stable_sort(targets.begin(), targets.end(),
                   [](const Target& a, const Target& b) { return a.back && !b.back; });
  return targets;
}

bool VZPageSweep::Reveal(Target* target) {
  if (!g_vzWindow) return false;
  QWidget* top = g_vzWindow;
  QPoint at;
  if (target->kind == QLatin1String("pick")) {
    CustomPickerView* panel = ShownPicker();
    if (!panel || target->row >= panel->picker()->numberOfRowsInComponent(0)) return false;
    VZPickerView* wheel = panel->picker();
    // As a turn of the wheel to the row would: it rests there and its owner hears of it.
    wheel->selectRow(target->row, 0);
    if (IVZPickerViewDelegate* owner = wheel->delegate()) owner->didSelectRow(wheel, target->row, 0);
    if (!panel->okButton() || !Reachable(top, panel->okButton(), &at)) return false;
    target->widget = panel->okButton();
    target->at = QPointF(at);
    return true;
  }
  if (target->kind == QLatin1String("choice")) {
    QTableWidget* rows = ModalRows(ShownModalList());
    QTableWidgetItem* item = rows && target->row < rows->rowCount() ? rows->item(target->row, 0) : nullptr;
    if (!item) return false;
    rows->scrollToItem(item);
    const QPoint middle = rows->viewport()->mapTo(top, rows->visualItemRect(item).center());
    QWidget* hit = top->childAt(middle);
    if (!hit || (hit != rows->viewport() && !rows->viewport()->isAncestorOf(hit))) return false;
    target->widget = rows->viewport();
    target->at = QPointF(middle);
    return true;
  }
  QWidget* scope = ShownAlert() ? ShownAlert() : ShownPageMenu() ? ShownPageMenu() : top;
  if (target->list >= 0) {
    const std::vector<VZTableView*> lists = ShownLists(top, scope);
    if (size_t(target->list) >= lists.size()) return false;
    VZTableView* list = lists[size_t(target->list)];
    if (target->section < 0) {
      const std::vector<VZTableViewCell*> cells = ShownCells(top, list);
      if (size_t(target->row) >= cells.size() || !Reachable(top, cells[size_t(target->row)], &at))
        return false;
      target->widget = cells[size_t(target->row)];
      target->at = QPointF(at);
      return true;
    }
    const VZIndexPath path{target->section, target->row};
    if (target->section >= list->numberOfSections() ||
        target->row >= list->numberOfRowsInSection(target->section))
      return false;
    VZTableViewCell* cell = list->cellForRowAtIndexPath(path);
    if (!cell || !cell->isVisible() || !Reachable(top, cell, &at)) {
      list->scrollToRowAtIndexPath(path, VZTableViewScrollPosition::Middle, false);
      cell = list->cellForRowAtIndexPath(path);
      if (!cell || !cell->isVisible() || !Reachable(top, cell, &at)) return false;
    }
    if (target->label.isEmpty()) target->label = RowLabel(cell);
    target->widget = cell;
    target->at = QPointF(at);
    return true;
  }
  if (target->scroller >= 0) {
    const std::vector<VZScrollView*> scrollers = ShownScrollers(scope);
    if (size_t(target->scroller) >= scrollers.size()) return false;
    VZScrollView* scroll = scrollers[size_t(target->scroller)];
    if ((scroll->contentOffset() - target->offset).manhattanLength() >= kOffsetSlack)
      scroll->setContentOffset(target->offset, false);
  }
  if (target->widget) {
    if (!target->widget->isVisible() || !Reachable(top, target->widget, &at)) return false;
    target->at = QPointF(at);
  }
  return target->at.x() >= 0;
}

std::vector<QPointF> VZPageSweep::ScrollOffsets() {
  std::vector<QPointF> offsets;
  auto* page = g_uiframeWork ? g_uiframeWork->getCurPage() : nullptr;
  if (!page) return offsets;
  for (const VZScrollView* scroll : page->findChildren<VZScrollView*>())
    if (scroll->isVisible()) offsets.push_back(scroll->contentOffset());
  return offsets;
}

void VZPageSweep::Run(std::function<void(bool)> done) {
  m_done = std::move(done);
  m_clock.start();
  QDir().mkpath(m_options.folder);
  m_journal.setFileName(m_options.folder + QStringLiteral("/sweep.log"));
  if (!m_journal.open(QIODevice::WriteOnly | QIODevice::Truncate)) return m_done(false);
  Node root;
  root.place = Here();
  root.offsets = ScrollOffsets();
  m_root = root.place;
  m_seen.insert(root.place.Key());
  Explore(root, [this] {
    Line(QStringLiteral("end pages=%1 taps=%2 seconds=%3")
             .arg(m_nPages)
             .arg(m_nTaps)
             .arg(m_clock.elapsed() / 1000));
    m_journal.close();
    m_done(true);
  });
}

bool VZPageSweep::OverBudget() const {
  return m_clock.elapsed() > qint64(VZPageToolScaled(m_options.budgetSeconds)) * 1000;
}

void VZPageSweep::Line(const QString& line) {
  m_journal.write(line.toUtf8() + '\n');
  m_journal.flush();
}

QString VZPageSweep::PathText(const std::vector<Target>& path) const {
  QStringList taps;
  for (const Target& t : path) {
    if (t.list >= 0 || t.kind == QLatin1String("pick") || t.kind == QLatin1String("choice"))
      taps << QStringLiteral("%1 %2 (%3)").arg(t.kind, t.label).arg(t.ordinal + 1);
    else
      taps << (t.ordinal ? QStringLiteral("%1#%2").arg(t.label).arg(t.ordinal) : t.label);
  }
  return taps.isEmpty() ? QStringLiteral("-") : taps.join(QStringLiteral(" > "));
}

QString VZPageSweep::Shot(const QString& stem) {
  const QString name = QStringLiteral("p%1%2.png").arg(++m_nShots, 4, 10, QLatin1Char('0')).arg(stem);
  if (!g_vzWindow) return name;
  const QString file = m_options.folder + QLatin1Char('/') + name;
  g_vzWindow->grab().save(file, "PNG");
  QFile texts(file + QStringLiteral(".txt"));
  if (texts.open(QIODevice::WriteOnly | QIODevice::Truncate))
    texts.write(VZFormatDrawnTexts(SeenTexts(false)).toUtf8());
  QFile inactive(file + QStringLiteral(".inactive.txt"));
  if (inactive.open(QIODevice::WriteOnly | QIODevice::Truncate))
    inactive.write(VZFormatDrawnTexts(SeenTexts(true)).toUtf8());
  return name;
}

void VZPageSweep::Picture(const Node& node, const QString& orientation) {
  const QString shot = Shot(orientation.left(1));
  Line(QStringLiteral("page %1 tab=%2 %3 shot=%4 size=%5x%6 | %7")
           .arg(node.place.Key())
           .arg(node.place.tab)
           .arg(orientation, shot)
           .arg(g_vzWindow ? g_vzWindow->width() : 0)
           .arg(g_vzWindow ? g_vzWindow->height() : 0)
           .arg(PathText(node.path)));
}

void VZPageSweep::Fault(const QString& kind, const Node& node, const QString& detail, const QString& shot) {
  Line(QStringLiteral("fault %1 %2 shot=%3 | %4 | %5")
           .arg(kind, node.place.Key(), shot.isEmpty() ? Shot(QStringLiteral("f")) : shot,
                PathText(node.path), detail));
}

void VZPageSweep::Explore(Node node, std::function<void()> done) {
  ++m_nPages;
  Picture(node, QStringLiteral("upright"));
  auto here = std::make_shared<Node>(std::move(node));
  AwaitSpinners(*here, [this, here, done = std::move(done)]() mutable {
    CheckTurned(*here, [this, here, done = std::move(done)]() mutable {
      if (here->level >= m_options.depth || OverBudget()) return done();
      ClearGuides(kGuideTaps,
                  [this, here, done = std::move(done)]() mutable { ExploreTargets(here, std::move(done)); });
    });
  });
}

void VZPageSweep::ExploreTargets(std::shared_ptr<Node> here, std::function<void()> done) {
  // The walk looks at the page as it stands now, scrolled as it opened.
  here->offsets = ScrollOffsets();
  auto targets = std::make_shared<std::vector<Target>>(Targets(kMaxRowsPerList));
  targets->erase(std::remove_if(targets->begin(), targets->end(), [](const Target& t) { return t.back; }),
                 targets->end());
  // The bound holds for the page's other taps; a menu's rows are all its own.
  int others = 0;
  targets->erase(std::remove_if(targets->begin(), targets->end(),
                                [this, &others](const Target& t) {
                                  return t.list < 0 && t.kind != QLatin1String("pick") &&
                                         t.kind != QLatin1String("choice") && ++others > m_options.targets;
                                }),
                 targets->end());
  QStringList labels;
  for (const Target& t : *targets)
    if (t.list < 0 || t.ordinal < m_options.rows) labels << t.kind + QLatin1Char(' ') + t.label;
  Line(QStringLiteral("targets %1 | %2").arg(here->place.Key(), labels.join(QStringLiteral(", "))));
  TryTarget(here, targets, 0, std::move(done));
}

void VZPageSweep::AwaitSpinners(const Node& node, std::function<void()> then) {
  QElapsedTimer clock;
  clock.start();
  AwaitSpinnersFrom(node, std::move(then), clock, QXUIFrameWork::answerCount());
}

void VZPageSweep::AwaitSpinnersFrom(const Node& node, std::function<void()> then, QElapsedTimer clock,
                                    int answers) {
  if (!AnySpinnerTurning()) return then();
  if (QXUIFrameWork::answerCount() != answers) {
    answers = QXUIFrameWork::answerCount();
    clock.restart();
  }
  if (clock.elapsed() > VZPageToolScaled(kSpinnerMs)) {
    const VZActivityIndicator* spinner = TurningSpinner();
    Fault(QStringLiteral("spinner"), node,
          QStringLiteral("a spinner (%1) still turns 10 s after the last answer")
              .arg(spinner ? Whereabouts(spinner) : QString()));
    return then();
  }
  QTimer::singleShot(kSpinnerLookMs, this, [this, node, then = std::move(then), clock, answers]() mutable {
    AwaitSpinnersFrom(node, std::move(then), clock, answers);
  });
}

void VZPageSweep::CheckTurned(const Node& node, std::function<void()> then) {
  if (!m_options.turn || !g_vzWindow || node.place.alert || !node.place.picker.isEmpty()) return then();
  const bool upright = g_vzWindow->width() < g_vzWindow->height();
  // A page that may not turn keeps the window upright; the turn is then no turn at all.
  if (!upright || !VZUIWindow::PageMayTurn(node.place.pageId)) return then();
  g_vzWindow->turnDevice();
  m_hooks.turned([this, node, then = std::move(then)](bool followed) mutable {
    const bool wide = g_vzWindow && g_vzWindow->width() > g_vzWindow->height();
    if (wide) {
      Node turned = node;
      turned.place = Here();
      Picture(turned, QStringLiteral("turned"));
      if (!followed)
        Fault(QStringLiteral("turn"), turned, QStringLiteral("the page did not follow the turn"));
    }
    if (!wide) {
      // The device is held wide still though the page stayed upright: turned back, or the next page that
      // may turn would open wide.
      if (g_vzWindow) g_vzWindow->turnDevice();
      return then();
    }
    g_vzWindow->turnDevice();
    m_hooks.turned([this, node, then = std::move(then)](bool) mutable {
      if (Here() == node.place) return then();
      Restore(node, [then = std::move(then)](bool) { then(); });
    });
  });
}

void VZPageSweep::TapTarget(const Target& target, std::function<void(const Target&)> then) {
  Target aimed = target;
  if (!Reveal(&aimed)) aimed.at = target.at;
  ++m_nTaps;
  m_hooks.tap(aimed.at);
  m_hooks.settle([aimed, then = std::move(then)]() { then(aimed); });
}

// A data list's rows past the first ones: they all lead to one page kind, which the first rows showed.
bool VZPageSweep::SkippedRow(const Node& node, const Target& target) const {
  if (target.list < 0 || target.ordinal < m_options.rows) return false;
  const auto led = node.rowOutcomes.find(target.list);
  return led == node.rowOutcomes.end() || led->second.size() < 2;
}

void VZPageSweep::TryTarget(std::shared_ptr<Node> node, std::shared_ptr<std::vector<Target>> targets,
                            size_t i, std::function<void()> done, bool anew) {
  if (i >= targets->size() || OverBudget()) {
    if (OverBudget() && !m_bBudgetSaid) {
      m_bBudgetSaid = true;
      Line(QStringLiteral("budget over at %1").arg(node->place.Key()));
    }
    return done();
  }
  auto next = [this, node, targets, i, done]() mutable { TryTarget(node, targets, i + 1, std::move(done)); };
  if (SkippedRow(*node, (*targets)[i])) return next();
  auto aim = [this, node, targets, i, next, done](bool anew) mutable {
    Target target = (*targets)[i];
    // Found again as the page stands now (a replay made it anew), scrolled into view.
    for (const Target& t : Targets(kMaxRowsPerList))
      if (SameTarget(t, target)) target.widget = t.widget;
    if (!Reveal(&target)) {
      // Something the last tap opened over the page (a menu of its own) hides it: the page is made anew once.
      if (!anew)
        return Restore(
            *node,
            [this, node, targets, i, done](bool ok) mutable {
              if (!ok) return done();
              TryTarget(node, targets, i, std::move(done), true);
            },
            true);
      Line(QStringLiteral("gone %1 | %2 %3").arg(node->place.Key(), target.kind, target.label));
      return next();
    }
    // The opener as it stands at the tap is what 返回 must show.
    node->offsets = ScrollOffsets();
    TapTarget(target,
              [this, node, next](const Target& tapped) mutable { Arrived(node, tapped, std::move(next)); });
  };
  // A page made anew by the way back may show its first-use guide again.
  auto go = [this, aim, anew]() mutable { ClearGuides(kGuideTaps, [aim, anew]() mutable { aim(anew); }); };
  if (Here() == node->place) return go();
  Restore(*node, [go, done](bool ok) mutable {
    if (!ok) return done();
    go();
  });
}

void VZPageSweep::Arrived(std::shared_ptr<Node> node, const Target& target, std::function<void()> then) {
  const Place now = Here();
  if (target.list >= 0)
    node->rowOutcomes[target.list].insert(now == node->place ? QStringLiteral("-")
                                          : now.alert        ? QStringLiteral("alert")
                                                             : QString::number(now.pageId));
  if (now == node->place) return then();
  Node child;
  child.place = now;
  child.path = node->path;
  child.path.push_back(target);
  // A tap that brought an alert: its texts are looked at, then its first button closes it.
  if (now.alert) {
    const bool fresh = !m_seen.contains(now.Key());
    if (fresh) {
      m_seen.insert(now.Key());
      ++m_nPages;
      Picture(child, QStringLiteral("upright"));
    }
    return DismissAlert(child, std::move(then));
  }
  if (now.tab != node->place.tab) {
    // The router shows a page of another tab's page list in that tab; the fault says so, for the table.
    CVZNodeManager* nodes = VZGetNodeManager();
    const int own =
        nodes ? nodes->GetToolBarItemIndex(static_cast<unsigned short>(now.pageId), node->place.tab) : -1;
    Fault(QStringLiteral("tab"), child,
          QStringLiteral("shown in tab %1%2, its opener in tab %3")
              .arg(now.tab)
              .arg(own == now.tab ? QStringLiteral(", its own tab") : QString())
              .arg(node->place.tab));
  }
  const bool pushed = now.stackDepth > node->place.stackDepth || (now.popUp && !node->place.popUp);
  // The same page for another security (the title's arrows to the list's next one) is a step deeper too:
  // else the walk follows the arrows through the whole list, each replay longer than the last.
  const bool nextSecurity = now.pageId == node->place.pageId && now.code != node->place.code;
  child.level = pushed || nextSecurity || now.tab != node->place.tab ? node->level + 1 : node->level;
  // One picker shows on several pages (a list's sort wheel): its rows are chosen once.
  const QString seen = now.picker.isEmpty() ? now.Key() : QStringLiteral("picker:") + now.picker;
  const bool fresh = !m_seen.contains(seen) && !m_options.skip.contains(now.pageId);
  if (fresh) m_seen.insert(seen);
  auto back = [this, node, child, pushed, then = std::move(then)]() mutable {
    // A page that took the opener's place (a segment's sibling) has no way back to it; the walk goes there.
    if (!pushed || child.place.tab != node->place.tab)
      return Restore(*node, [then](bool) mutable { then(); });
    GoBack(child, *node, std::move(then));
  };
  if (!fresh) return back();
  Explore(child, std::move(back));
}

void VZPageSweep::ClearGuides(int taps, std::function<void()> then) {
  FullScreenTipView* guide = ShownGuide();
  if (!guide || taps <= 0) return then();
  ++m_nTaps;
  m_hooks.tap(QRectF(ShownArea(g_vzWindow, guide)).center());
  m_hooks.settle([this, taps, then = std::move(then)]() mutable { ClearGuides(taps - 1, std::move(then)); });
}

void VZPageSweep::GoBack(const Node& child, const Node& opener, std::function<void()> then,
                         bool guidesTapped) {
  if (!guidesTapped && ShownGuide())
    return ClearGuides(kGuideTaps, [this, child, opener, then = std::move(then)]() mutable {
      GoBack(child, opener, std::move(then), true);
    });
  std::vector<Target> ways = Targets(0);
  const auto way = std::find_if(ways.begin(), ways.end(), [](const Target& t) { return t.back; });
  if (way == ways.end()) {
    QStringList seen;
    for (const Target& t : ways) seen << t.kind + QLatin1Char(' ') + t.label + (t.back ? "(back)" : "");
    Fault(QStringLiteral("back"), child,
          QStringLiteral("no 返回 or close item (%1)").arg(seen.join(QStringLiteral(", "))));
    return Restore(opener, [then = std::move(then)](bool) { then(); });
  }
  const Target target = *way;
  TapTarget(target, [this, child, opener, then = std::move(then)](const Target&) mutable {
    const Place now = Here();
    // A page's menu or a modal list the opener showed goes as its item opens a page: 返回 shows the page.
    Place bare = opener.place;
    if (bare.picker.startsWith(QLatin1String("menu:")) || bare.picker.startsWith(QLatin1String("list:")))
      bare.picker.clear();
    if (!(now == opener.place) && !(now == bare)) {
      Fault(QStringLiteral("back"), child,
            QStringLiteral("返回 showed %1 in tab %2 (stack %3), not the opener %4 in tab %5 (stack %6)")
                .arg(now.Key())
                .arg(now.tab)
                .arg(now.stackDepth)
                .arg(opener.place.Key())
                .arg(opener.place.tab)
                .arg(opener.place.stackDepth));
      return Restore(opener, [then = std::move(then)](bool) { then(); });
    }
    const std::vector<QPointF> offsets = ScrollOffsets();
    bool same = offsets.size() == opener.offsets.size();
    for (size_t i = 0; same && i < offsets.size(); ++i)
      same = (offsets[i] - opener.offsets[i]).manhattanLength() < kOffsetSlack;
    if (!same) {
      QStringList was, is;
      for (const QPointF& o : opener.offsets) was << QStringLiteral("%1,%2").arg(o.x()).arg(o.y());
      for (const QPointF& o : offsets) is << QStringLiteral("%1,%2").arg(o.x()).arg(o.y());
      Fault(QStringLiteral("back"), child,
            QStringLiteral("the opener %1 came back scrolled otherwise (to %2, from %3)")
                .arg(opener.place.Key(), is.join(QLatin1Char(' ')), was.join(QLatin1Char(' '))));
    }
    then();
  });
}

void VZPageSweep::DismissAlert(const Node& node, std::function<void()> then) {
  QWidget* alert = ShownAlert();
  if (!alert) return then();
  std::vector<Target> buttons = Targets(0);
  if (buttons.empty()) {
    Fault(QStringLiteral("back"), node, QStringLiteral("an alert with no button"));
    return then();
  }
  // The first button is the one that leaves things as they were where there are two.
  TapTarget(buttons.front(), [then = std::move(then)](const Target&) { then(); });
}

// The same thing to tap on a page made anew: a row by its place in its list, a pick by its row, else
// by its kind, label and ordinal.
bool VZPageSweep::SameTarget(const Target& a, const Target& b) {
  if (a.kind != b.kind) return false;
  if (a.list >= 0 || b.list >= 0) return a.list == b.list && a.section == b.section && a.row == b.row;
  if (a.kind == QLatin1String("pick") || a.kind == QLatin1String("choice")) return a.row == b.row;
  return a.label == b.label && a.ordinal == b.ordinal;
}

void VZPageSweep::Restore(const Node& node, std::function<void(bool)> then, bool anew) {
  Unwind(std::make_shared<Node>(node), anew ? kAnew : 0, std::move(then));
}

// Alerts closed, then 返回 until the stack is as deep as the node's; else the tab from its root again.
void VZPageSweep::Unwind(std::shared_ptr<Node> node, int steps, std::function<void(bool)> then) {
  constexpr int kMaxUnwindSteps = 8;
  const bool anew = steps == kAnew;
  if (anew) steps = kMaxUnwindSteps;
  if (ShownGuide() && steps < kMaxUnwindSteps)
    return ClearGuides(kGuideTaps, [this, node, steps, then = std::move(then)]() mutable {
      Unwind(node, steps + 1, std::move(then));
    });
  const Place now = Here();
  if (now == node->place && !anew) return then(true);
  std::vector<Target> ways = Targets(0);
  const auto way = std::find_if(ways.begin(), ways.end(), [](const Target& t) { return t.back; });
  const bool deeper = now.alert || now.popUp != node->place.popUp ||
                      now.stackDepth > node->place.stackDepth ||
                      (!now.picker.isEmpty() && now.picker != node->place.picker);
  if (steps < kMaxUnwindSteps && deeper && now.tab == node->place.tab && !ways.empty() &&
      (now.alert || way != ways.end())) {
    const Target tap = now.alert ? ways.front() : *way;
    return TapTarget(tap, [this, node, steps, then = std::move(then)](const Target&) mutable {
      Unwind(node, steps + 1, std::move(then));
    });
  }
  QXUITabFm* tabs = Tabs();
  if (!tabs || !tabs->mainTabBar()) return then(false);
  if (tabs->popIsShow()) tabs->closePopPages();
  if (PageGrouper* grouper = FrontGrouper(); grouper && grouper->isMenuShown()) grouper->closeMenu();
  // A modal list stays over every tab: its 取消 takes it away first.
  if (QWidget* list = ShownModalList()) {
    for (QAbstractButton* button : list->findChildren<QAbstractButton*>())
      if (kCloseLabels.contains(TextOf(button))) {
        button->click();
        break;
      }
  }
  tabs->mainTabBar()->tapItem(node->place.tab);
  m_hooks.settle([this, node, then = std::move(then)]() mutable {
    QXUITabFm* frame = Tabs();
    auto replay = [this, node, then = std::move(then)]() mutable {
      // A segment's sibling may have taken the first page's place in the tab: the router brings it back.
      const Place now = Here();
      if (now.pageId == m_root.pageId && now.code == m_root.code) return Replay(node, 0, std::move(then));
      QVariantMap params;
      if (!m_root.code.isEmpty()) params.insert(QString::fromLatin1(kVZPageParamStockCode), m_root.code);
      QX_UI_Public_Proxy::GogoPageWithIdAndParams(m_root.pageId, params);
      m_hooks.settle([this, node, then = std::move(then)]() mutable { Replay(node, 0, std::move(then)); });
    };
    if (frame && frame->mainTabBar() && Here().stackDepth > 1) {
      frame->mainTabBar()->tapItem(node->place.tab);
      return m_hooks.settle(std::move(replay));
    }
    replay();
  });
}

void VZPageSweep::Replay(std::shared_ptr<Node> node, size_t i, std::function<void(bool)> then) {
  if (i >= node->path.size()) {
    const bool ok = Here() == node->place;
    if (!ok) Line(QStringLiteral("lost %1 | %2").arg(node->place.Key(), PathText(node->path)));
    return then(ok);
  }
  const Target& step = node->path[i];
  Target tap = step;
  tap.widget = nullptr;
  for (const Target& t : Targets(kMaxRowsPerList))
    if (SameTarget(t, step)) tap = t;
  TapTarget(tap, [this, node, i, then = std::move(then)](const Target&) mutable {
    Replay(node, i + 1, std::move(then));
  });
}

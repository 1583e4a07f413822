#include "pagetool/page_texts.h"

#include <QAbstractScrollArea>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStringList>
#include <QTextItem>
#include <QTransform>
#include <QWidget>

#include "platform/ui/scroll_view.h"

namespace {

QString RectText(const QRectF& r) {
  return QStringLiteral("%1 %2 %3 %4")
      .arg(r.x(), 0, 'f', 1)
      .arg(r.y(), 0, 'f', 1)
      .arg(r.width(), 0, 'f', 1)
      .arg(r.height(), 0, 'f', 1);
}

// A paint engine that keeps the texts and draws nothing else.
class TextEngine final : public QPaintEngine {
 public:
  TextEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return QPaintEngine::User; }
  void updateState(const QPaintEngineState& state) override {
    if (state.state() & QPaintEngine::DirtyTransform) m_transform = state.transform();
  }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    const QString text = item.text();
    if (text.trimmed().isEmpty()) return;
    const QRectF local(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
    m_texts.push_back({text, m_transform.mapRect(local), m_visible, m_bScrolled, m_drawer});
  }

  std::vector<VZShotText> m_texts;
  QRectF m_visible;
  bool m_bScrolled = false;
  QWidget* m_drawer = nullptr;

 private:
  QTransform m_transform;
};

class TextDevice final : public QPaintDevice {
 public:
  explicit TextDevice(QSize size) : m_size(size) {}
  QPaintEngine* paintEngine() const override { return &m_engine; }
  std::vector<VZShotText> Take() { return std::move(m_engine.m_texts); }
  // What the next texts are drawn in: the widget's visible area and whether it scrolls.
  void DrawingIn(QWidget* drawer, const QRectF& visible, bool scrolled) {
    m_engine.m_drawer = drawer;
    m_engine.m_visible = visible;
    m_engine.m_bScrolled = scrolled;
  }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return m_size.width();
      case PdmHeight:
        return m_size.height();
      case PdmWidthMM:
        return m_size.width() * 254 / 960;
      case PdmHeightMM:
        return m_size.height() * 254 / 960;
      case PdmNumColors:
        return 0x7fffffff;
      case PdmDepth:
        return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
      default:
        return 0;
    }
  }

 private:
  QSize m_size;
  mutable TextEngine m_engine;
};

// Whether a lies over b: the branch of their common ancestor that holds a is stacked above the one that
// holds b.
bool StackedOver(const QWidget* a, const QWidget* b) {
  for (const QWidget* branchA = a; branchA && branchA->parentWidget(); branchA = branchA->parentWidget()) {
    const QWidget* common = branchA->parentWidget();
    if (!common->isAncestorOf(b)) continue;
    const QWidget* branchB = b;
    while (branchB->parentWidget() != common) branchB = branchB->parentWidget();
    return common->children().indexOf(branchA) > common->children().indexOf(branchB);
  }
  return false;
}

}  // namespace

std::vector<VZShotText> VZCollectDrawnTexts(QWidget* widget, bool all) {
  if (!widget) return {};
  TextDevice device(widget->size());
  QList<QWidget*> widgets = widget->findChildren<QWidget*>();
  widgets.prepend(widget);
  for (QWidget* w : widgets) {
    if (w != widget && !w->isVisibleTo(widget)) continue;
    // Visible: the widget's rect clipped by each parent's up to the window. A widget a scroll area shows
    // only in part may rightly have rows cut at the scrolled edges.
    const QRectF own(w->mapTo(widget, QPoint()), w->size());
    QRectF visible = own;
    bool scrolled = false;
    for (QWidget* up = w->parentWidget(); up && w != widget; up = up->parentWidget()) {
      const QRectF area(up->mapTo(widget, QPoint()), up->size());
      visible &= area;
      // Cut by the scroll area or by a view inside it (its viewport, a row's holder).
      const bool scrolls = qobject_cast<QAbstractScrollArea*>(up) || up->inherits("VZScrollView") ||
                           up->property(kVZScrollsContentProperty).toBool();
      if (scrolls && visible != own) scrolled = true;
      if (up == widget) break;
    }
    if (visible.isEmpty()) continue;
    device.DrawingIn(w, visible, scrolled);
    QPainter painter(&device);
    w->render(&painter, w->mapTo(widget, QPoint()), QRegion(), QWidget::RenderFlags());
  }
  // A text under another widget (a page behind the one in front, a panel over it) is not seen.
  std::vector<VZShotText> seen;
  for (VZShotText& t : device.Take()) {
    const QRectF shown = t.box.intersected(t.visible);
    QWidget* hit = shown.isEmpty() ? nullptr : widget->childAt(shown.center().toPoint());
    // childAt passes over a widget that lets the mouse through, as a title's labels over its tap area.
    const bool inFront =
        !hit || hit == t.drawer || t.drawer->isAncestorOf(hit) || hit->isAncestorOf(t.drawer) ||
        (t.drawer->testAttribute(Qt::WA_TransparentForMouseEvents) && StackedOver(t.drawer, hit));
    if (inFront || all) seen.push_back(std::move(t));
  }
  return seen;
}

QString VZFormatDrawnTexts(const std::vector<VZShotText>& texts) {
  QString out;
  for (const VZShotText& t : texts) {
    QString text = t.text;
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    out += RectText(t.box) + QStringLiteral(" | ") + RectText(t.visible) + QStringLiteral(" | ") +
           (t.scrolled ? QStringLiteral("scrolled") : QStringLiteral("fixed")) + QStringLiteral(" | ") +
           text + QLatin1Char('\n');
  }
  return out;
}

QString VZFormatListBottoms(QWidget* window) {
  QString out;
  if (!window) return out;
  for (VZScrollView* list : window->findChildren<VZScrollView*>()) {
    if (!list->isVisibleTo(window)) continue;
    QRectF own(list->mapTo(window, QPoint()), list->size());
    // A list shorter than its frame ends with its last row: the empty rest may lie past its holder.
    const double content = list->contentSize().height();
    if (content > 0 && content < own.height()) own.setHeight(content);
    QRectF visible = own;
    bool nested = false;
    for (QWidget* up = list->parentWidget(); up && up != window; up = up->parentWidget()) {
      visible &= QRectF(up->mapTo(window, QPoint()), up->size());
      nested = nested || qobject_cast<VZScrollView*>(up);
    }
    visible &= QRectF(QPointF(), window->size());
    // A list inside another scrolls with it; one under another page is not the page in front.
    if (nested || visible.height() < 2 || visible.width() < 2) continue;
    auto mine = [list](const QWidget* hit) { return hit && (hit == list || list->isAncestorOf(hit)); };
    if (!mine(window->childAt(visible.center().toPoint()))) continue;
    // What lies over the visible bottom edge, looked at just inside it across the list.
    QString over = QStringLiteral("-");
    for (double share : {0.25, 0.5, 0.75}) {
      QWidget* hit =
          window->childAt(int(visible.left() + visible.width() * share), int(visible.bottom()) - 1);
      if (!hit || mine(hit) || hit->isAncestorOf(list)) continue;
      QStringList classes;
      for (QWidget* up = hit; up && up != window; up = up->parentWidget())
        classes << QString::fromLatin1(up->metaObject()->className());
      over = classes.join(QLatin1Char('<'));
      break;
    }
    out += RectText(own) + QStringLiteral(" | ") + RectText(visible) + QStringLiteral(" | ") + over +
           QLatin1Char('\n');
  }
  return out;
}

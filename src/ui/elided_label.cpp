#include "ui/elided_label.h"

#include <algorithm>

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QVariant>

#include "platform/ui/image_view.h"
#include "platform/ui/nib_label_looks.h"
#include "platform/ui/view.h"
#include "ui/look.h"

namespace {

constexpr char kWholeText[] = "vzElidedWholeText";
constexpr char kOwnPixels[] = "vzShrinkOwnPixels";
constexpr char kShownText[] = "vzElidedShownText";
constexpr char kFollowerName[] = "vzElideFollower";

void Elide(QLabel* label) {
  const QString whole = label->property(kWholeText).toString();
  const int width = label->contentsRect().width();
  const QString shown =
      width > 0 ? QFontMetrics(label->font()).elidedText(whole, Qt::ElideRight, width) : whole;
  label->setProperty(kShownText, shown);
  label->setText(shown);
}

// Elides its label again when the label's size or font changes.
class ElideFollower final : public QObject {
 public:
  explicit ElideFollower(QLabel* label) : QObject(label), m_label(label) {
    setObjectName(QString::fromLatin1(kFollowerName));
    label->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    // Only while the label still shows the elided text: a text set since then is the label's own.
    if (watched == m_label &&
        (type == QEvent::Resize || type == QEvent::FontChange || type == QEvent::StyleChange) &&
        m_label->text() == m_label->property(kShownText).toString())
      Elide(m_label);
    return false;
  }

 private:
  QPointer<QLabel> m_label;
};

// The label's own pixel size, kept from the first time it is fitted (a shrunk font no longer knows it).
int OwnPixels(QLabel* label) {
  const QVariant own = label->property(kOwnPixels);
  if (own.isValid()) return own.toInt();
  const QFont font = label->font();
  const int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height() * 3 / 4;
  label->setProperty(kOwnPixels, pixels);
  return pixels;
}

bool IsSpace(QChar c) {
  // What a regular expression's \s matches without Unicode properties.
  const char16_t u = c.unicode();
  return u == ' ' || (u >= '\t' && u <= '\r');
}

// The figures of a text: its words (split at white space) of Latin letters and digits; names in Chinese
// are elided or wrapped instead.
QList<QStringView> Figures(const QString& text) {
  QList<QStringView> words;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n;) {
    while (i < n && IsSpace(text[i])) ++i;
    const qsizetype from = i;
    bool chinese = false;
    for (; i < n && !IsSpace(text[i]); ++i) chinese = chinese || text[i].unicode() >= 0x2E80;
    if (i > from && !chinese) words.append(QStringView(text).mid(from, i - from));
  }
  return words;
}

}  // namespace

void VZSetElidedText(QLabel* label, const QString& text) {
  if (!label) return;
  if (!label->findChild<QObject*>(QString::fromLatin1(kFollowerName), Qt::FindDirectChildrenOnly))
    new ElideFollower(label);
  label->setProperty(kWholeText, text);
  label->setWordWrap(false);
  label->ensurePolished();
  Elide(label);
}

int VZLargestFittingPixels(int from, int lowest, double room, const std::function<double(int)>& widthAt) {
  if (from <= lowest) return from;
  const double full = widthAt(from);
  if (full <= room) return from;
  if (from - 1 <= lowest) return lowest;
  const auto fits = [&](int px) { return widthAt(px) <= room; };
  const double guess = full > 0 ? from * std::max(room, 0.0) / full : 0;
  int px = std::clamp(static_cast<int>(guess), lowest + 1, from - 1);
  if (fits(px)) {
    while (px + 1 < from && fits(px + 1)) ++px;
    return px;
  }
  while (--px > lowest && !fits(px)) {
  }
  return px;
}

void VZShrinkFontToFit(QLabel* label, int minPixels, bool whole) {
  if (!label) return;
  label->ensurePolished();
  QFont font = label->font();
  const int width = label->contentsRect().width();
  const QString text = label->text();
  const QList<QStringView> words = whole ? QList<QStringView>{QStringView(text)} : Figures(text);
  const auto widest = [&words](const QFont& f) {
    const QFontMetrics metrics(f);
    int most = 0;
    for (QStringView word : words) most = std::max(most, metrics.horizontalAdvance(word.toString()));
    return most;
  };
  const int own = OwnPixels(label);
  const auto widestAt = [&](int px) {
    font.setPixelSize(px);
    return static_cast<double>(widest(font));
  };
  const int pixels = width > 0 ? VZLargestFittingPixels(own, minPixels, width, widestAt) : own;
  font.setPixelSize(pixels);
  if (font == label->font()) return;
  // A style sheet's font size wins over the font: the size is changed where it is written.
  static const QRegularExpression sized(QStringLiteral("font-size:\\s*\\d+px"));
  const QString style = label->styleSheet();
  if (style.contains(sized)) {
    label->setStyleSheet(QString(style).replace(sized, QStringLiteral("font-size: %1px").arg(pixels)));
  } else {
    label->setFont(font);
  }
}

void VZElideWhenTooTall(QLabel* label) {
  if (!label || !label->wordWrap() || label->text().trimmed().isEmpty()) return;
  label->ensurePolished();
  const QRect room = label->contentsRect();
  if (room.width() <= 0 || room.height() <= 0) return;
  // A row that holds less than two whole lines: a wrapped second line would be clipped, so the text goes
  // on one line.
  const QFontMetrics metrics(label->font());
  if (room.height() >= 2 * metrics.lineSpacing()) return;
  if (metrics.horizontalAdvance(label->text().simplified()) <= room.width()) return;
  VZSetElidedText(label, label->text().simplified());
}

QColor VZGroundColour(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (const auto* picture = qobject_cast<const VZImageView*>(w); picture && !picture->image().isNull())
      return QColor();
    if (const auto* view = qobject_cast<const VZView*>(w); view && view->backgroundColor().alpha() > 0)
      return view->backgroundColor();
    if (w->autoFillBackground()) return w->palette().color(w->backgroundRole());
    static const QRegularExpression sheetGround(
        QStringLiteral("(?<![-\\w])background(?:-color)?\\s*:\\s*(#[0-9a-fA-F]{3,8}|[a-zA-Z]+)"));
    // A widget's own plain sheet (rules with selectors are for the widgets under it).
    const QString sheetText = w->styleSheet();
    if (const QRegularExpressionMatch m = sheetGround.match(sheetText);
        m.hasMatch() && !sheetText.contains('{')) {
      const QColor sheet = QColor::fromString(m.captured(1));
      if (sheet.isValid() && sheet.alpha() > 0) return sheet;
    }
    // A picture under it (a sibling stacked below) is a ground of no one colour.
    const QWidget* parent = w->parentWidget();
    if (!parent) break;
    for (const QObject* child : parent->children()) {
      if (child == w) break;
      const auto* below = qobject_cast<const VZImageView*>(child);
      if (below && !below->isHidden() && !below->image().isNull() &&
          below->geometry().contains(w->geometry().center()))
        return QColor();
    }
  }
  return QColor();
}

void VZSetLabelColour(QLabel* label, const QColor& pen) {
  if (!label) return;
  const QColor colour = VZReadablePen(pen, VZGroundColour(label));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  // A label without a sheet, its own or above it, draws in its palette.
  if (label->styleSheet().isEmpty() && !VZHasStyleSheetAbove(label)) return;
  // Only the colour written before gives way: the rest of the style stays, a font size shrunk to fit the
  // text too.
  static const QRegularExpression written(QStringLiteral("\\s*(?<![-\\w])color\\s*:[^;]*;?"));
  const QString style =
      QString(label->styleSheet()).remove(written) + QStringLiteral(" color: %1;").arg(colour.name());
  if (style != label->styleSheet()) label->setStyleSheet(style);
}

QColor VZLabelColour(const QLabel* label) {
  return label ? label->palette().color(QPalette::WindowText) : QColor();
}

void VZSetFittedText(QLabel* label, const QString& text) {
  if (!label) return;
  label->setText(text);
  VZShrinkFontToFit(label);
  label->ensurePolished();
  if (!label->wordWrap() &&
      QFontMetrics(label->font()).horizontalAdvance(text) > label->contentsRect().width())
    VZSetElidedText(label, text);
}

void VZSetFittedName(QLabel* label, const QString& text, int minPixels) {
  if (!label) return;
  label->setText(text);
  VZShrinkFontToFit(label, minPixels, !label->wordWrap());
  label->ensurePolished();
  if (!label->wordWrap() &&
      QFontMetrics(label->font()).horizontalAdvance(text) > label->contentsRect().width())
    VZSetElidedText(label, text);
}

// ---- the fitter

void VZCellFitter::clear() {
  m_labels.clear();
  m_fits.clear();
}

VZCellFitter::Seen& VZCellFitter::seen(QLabel* label) {
  Seen& seen = m_labels[label];
  // New, or a new label where a deleted one was.
  if (seen.label != label) {
    label->ensurePolished();
    seen.label = label;
    seen.ownPixels = OwnPixels(label);
    seen.shown = label->font();
    seen.own = seen.shown;
    seen.own.setPixelSize(seen.ownPixels);
    if (m_ownPixels == 0 && label->styleSheet().isEmpty()) {
      m_font = seen.own;
      m_ownPixels = seen.ownPixels;
    }
    seen.memo = m_ownPixels > 0 && seen.own == m_font;
  }
  return seen;
}

const QFont& VZCellFitter::fontAt(int pixels) {
  auto found = m_sizes.find(pixels);
  if (found == m_sizes.end()) {
    QFont font = m_font;
    font.setPixelSize(pixels);
    found = m_sizes.insert(pixels, font);
  }
  return *found;
}

void VZCellFitter::fitInFull(QLabel* label) {
  label->setWordWrap(true);
  VZShrinkFontToFit(label);
  VZElideWhenTooTall(label);
}

void VZCellFitter::fit(QLabel* label) {
  if (!label) return;
  constexpr qsizetype kFitsMax = 8192;
  if (m_labels.size() > kFitsMax) m_labels.clear();
  Seen& seen = this->seen(label);
  // Only a label whose font is the memo's, as this fitter left it, reads the memo.
  const bool memo = seen.memo && label->font() == seen.shown && label->styleSheet().isEmpty();
  if (!memo) {
    fitInFull(label);
    seen.shown = label->font();
    return;
  }
  const QString text = label->text();
  Key key{text, label->contentsRect().size()};
  if (const auto found = m_fits.constFind(key); found != m_fits.constEnd()) {
    const QFont& font = fontAt(found->pixels);
    if (label->font() != font) label->setFont(font);
    if (found->elided) {
      VZSetElidedText(label, text.simplified());
    } else if (!label->wordWrap()) {
      label->setWordWrap(true);
    }
  } else {
    fitInFull(label);
    if (m_fits.size() >= kFitsMax) m_fits.clear();
    m_fits.insert(std::move(key), Fit{label->font().pixelSize(), !label->wordWrap()});
  }
  seen.shown = label->font();
}

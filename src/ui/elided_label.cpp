#include "ui/elided_label.h"

#include <algorithm>

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <QVariant>

namespace {

constexpr char kWholeText[] = "vzElidedWholeText";
constexpr char kOwnPixels[] = "vzShrinkOwnPixels";
constexpr char kShownText[] = "vzElidedShownText";
constexpr char kFollowerName[] = "vzElideFollower";

void Elide(QLabel* label) {
  const QString whole = label->property(kWholeText).toString();
  const int width = label->contentsRect().width();
  const QString shown = width > 0 ? QFontMetrics(label->font()).elidedText(whole, Qt::ElideRight, width) : whole;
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
    if (watched == m_label && (type == QEvent::Resize || type == QEvent::FontChange || type == QEvent::StyleChange) &&
        m_label->text() == m_label->property(kShownText).toString())
      Elide(m_label);
    return false;
  }

 private:
  QPointer<QLabel> m_label;
};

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

void VZShrinkFontToFit(QLabel* label, int minPixels) {
  if (!label) return;
  label->ensurePolished();
  QFont font = label->font();
  QVariant own = label->property(kOwnPixels);
  if (!own.isValid()) {
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height() * 3 / 4;
    own = pixels;
    label->setProperty(kOwnPixels, own);
  }
  const int width = label->contentsRect().width();
  // The figures: words of Latin letters and digits (names in Chinese are elided or wrapped instead).
  QStringList words;
  for (const QString& word : label->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
    if (std::none_of(word.begin(), word.end(), [](QChar c) { return c.unicode() >= 0x2E80; })) words.append(word);
  const auto widest = [&words](const QFont& f) {
    int most = 0;
    for (const QString& word : words) most = std::max(most, QFontMetrics(f).horizontalAdvance(word));
    return most;
  };
  int pixels = own.toInt();
  font.setPixelSize(pixels);
  while (width > 0 && pixels > minPixels && widest(font) > width) font.setPixelSize(--pixels);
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

void VZSetFittedText(QLabel* label, const QString& text) {
  if (!label) return;
  label->setText(text);
  VZShrinkFontToFit(label);
  label->ensurePolished();
  if (!label->wordWrap() && QFontMetrics(label->font()).horizontalAdvance(text) > label->contentsRect().width())
    VZSetElidedText(label, text);
}

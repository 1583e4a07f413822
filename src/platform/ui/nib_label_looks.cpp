/*
 * Spares labels in a nib the cost of simple style sheets, in two steps around the loading of the
 * nib's XML text. VZNibWithLabelLooks runs on the text first and renames the sheet property of
 * each label it can handle. VZApplyNibLabelLooks then runs on the loaded widgets, reads the
 * renamed property and either applies the look or sets the text as a style sheet after all. Both
 * steps ask the same parser, VZPlainLabelLook, which refuses a whole sheet over one declaration it
 * does not know, so a sheet is converted whole or left whole.
 */
#include "platform/ui/nib_label_looks.h"

#include <QFont>
#include <QLabel>
#include <QMetaEnum>
#include <QPalette>
#include <QRegularExpression>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cstring>

namespace {

constexpr char kLabelOpen[] = "<widget class=\"QLabel\"";
constexpr char kSheetProperty[] = "<property name=\"styleSheet\">";

// Where the label that opens at `at` ends its own properties: at its first child or at its end.
qsizetype OwnPropertiesEnd(const QByteArray& nib, qsizetype at) {
  // The search starts one past `at` because the label's own tag also begins with "<widget" and
  // would be found as its own child.
  const qsizetype child = nib.indexOf("<widget", at + 1);
  const qsizetype end = nib.indexOf("</widget>", at);
  if (child < 0) return end;
  return end < 0 ? child : std::min(child, end);
}

// The text of the sheet property that opens at `at`, when it is plain text in one <string> element.
std::optional<QString> SheetText(const QByteArray& nib, qsizetype at, qsizetype limit) {
  const qsizetype propertyEnd = nib.indexOf("</property>", at);
  const qsizetype open = nib.indexOf("<string", at);
  // A property that closes past limit belongs to something after the label's own properties, and a
  // <string> that opens past propertyEnd belongs to a later property.
  if (propertyEnd < 0 || propertyEnd > limit || open < 0 || open > propertyEnd) return std::nullopt;
  const qsizetype tagEnd = nib.indexOf('>', open);
  // An element closed in its own tag, "<string/>", holds no text and has no "</string>" of its
  // own; without this test the search below would run on to another element's end.
  if (tagEnd < 0 || nib[tagEnd - 1] == '/') return std::nullopt;
  const qsizetype close = nib.indexOf("</string>", tagEnd);
  if (close < 0 || close > propertyEnd) return std::nullopt;
  const QByteArray text = nib.mid(tagEnd + 1, close - tagEnd - 1);
  // The text is used as raw bytes, with no XML unescaping, so a sheet with an entity such as
  // "&quot;" or with nested markup is left to the loader.
  if (text.contains('&') || text.contains('<')) return std::nullopt;
  return QString::fromUtf8(text);
}

// Declarations without a selector, each one of the plain ones.
std::optional<VZLabelLook> PlainDeclarations(const QString& declarations) {
  static const QRegularExpression pixels(QStringLiteral("^(\\d+)px$"));
  static const QMetaEnum alignments = QMetaEnum::fromType<Qt::Alignment>();
  VZLabelLook look;
  bool said = false;
  // Later declarations overwrite earlier ones, as in a style sheet: "font-size: 12px; font-size:
  // 14px" gives 14. Empty pieces, such as the one after a final semicolon, are skipped.
  for (const QString& part : declarations.split(u';', Qt::SkipEmptyParts)) {
    const QString declaration = part.trimmed();
    if (declaration.isEmpty()) continue;
    const qsizetype colon = declaration.indexOf(u':');
    if (colon <= 0) return std::nullopt;
    const QString name = declaration.left(colon).trimmed();
    const QString value = declaration.mid(colon + 1).trimmed();
    bool known = true;
    if (name == u"font-size") {
      const QRegularExpressionMatch match = pixels.match(value);
      // toInt gives 0 for a number too large for an int, so an overflowing size is refused here
      // together with "0px". Other units, such as "12pt", fail the pattern.
      if (!match.hasMatch() || match.captured(1).toInt() <= 0) return std::nullopt;
      look.pixelSize = match.captured(1).toInt();
    } else if (name == u"font-weight" && value == u"bold") {
      look.bold = true;
    } else if (name == u"color" && QColor::isValidColorName(value)) {
      look.colour = QColor::fromString(value);
    } else if (name == u"qproperty-alignment") {
      // The sheet reads flags joined by '|' only when they are quoted, and one flag as it stands.
      const bool quoted = value.size() > 1 && (value.front() == u'\'' || value.front() == u'"') &&
                          value.back() == value.front();
      // With the quotes taken off, "'AlignRight|AlignVCenter'" becomes AlignRight|AlignVCenter,
      // which keysToValue combines into one value. It clears known when a name is not one of Qt's,
      // and the sheet is then refused.
      const QString flags = quoted ? value.mid(1, value.size() - 2) : value;
      known = quoted || !flags.contains(u'|');
      const int alignment = known ? alignments.keysToValue(flags.toLatin1().constData(), &known) : 0;
      if (known) look.alignment = Qt::Alignment(alignment);
    } else {
      // A transparent background is accepted but leaves no trace in the look, so a sheet of that
      // alone gives a look with every part unset.
      known = name == u"background" && value == u"transparent";
    }
    if (!known) return std::nullopt;
    said = true;
  }
  // An empty sheet, or one of semicolons alone, is no look at all; without said it would pass as
  // one that changes nothing.
  if (!said) return std::nullopt;
  return look;
}

void ApplyLook(QLabel* label, const VZLabelLook& look) {
  if (look.pixelSize > 0 || look.bold) {
    // Starting from the label's present font keeps the family and whatever else the sheet does not
    // mention.
    QFont font = label->font();
    if (look.pixelSize > 0) font.setPixelSize(look.pixelSize);
    if (look.bold) font.setBold(true);
    label->setFont(font);
  }
  if (look.colour.isValid()) {
    // The roles a sheet's colour sets for a widget's text.
    QPalette palette = label->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
      // This call sets the role for every colour group, so the disabled colour has to come after
      // it or it would be overwritten.
      palette.setColor(role, look.colour);
      if (look.disabledColour.isValid()) palette.setColor(QPalette::Disabled, role, look.disabledColour);
    }
    label->setPalette(palette);
  }
  if (look.alignment) label->setAlignment(*look.alignment);
}

}  // namespace

// Looks at parents only, all the way up past any window the widget sits in; the widget's own sheet
// does not count, and a null widget gives false.
bool VZHasStyleSheetAbove(const QWidget* widget) {
  for (const QWidget* above = widget ? widget->parentWidget() : nullptr; above;
       above = above->parentWidget()) {
    if (!above->styleSheet().isEmpty()) return true;
  }
  return false;
}

std::optional<VZLabelLook> VZPlainLabelLook(const QString& sheet) {
  // One rule for the label and one for it disabled that gives only a colour, or declarations alone.
  static const QRegularExpression withDisabled(
      QStringLiteral("^\\s*QLabel\\s*\\{([^{}]*)\\}\\s*QLabel:disabled\\s*\\{([^{}]*)\\}\\s*$"));
  const QRegularExpressionMatch rules = withDisabled.match(sheet);
  // Without the two-rule form the whole text is read as bare declarations. A lone "QLabel { color:
  // red }" is refused there, because its name comes out as "QLabel { color".
  std::optional<VZLabelLook> look = PlainDeclarations(rules.hasMatch() ? rules.captured(1) : sheet);
  if (!look || !rules.hasMatch()) return look;
  const std::optional<VZLabelLook> disabled = PlainDeclarations(rules.captured(2));
  // The look can hold a colour for the disabled state but no size, weight or alignment for it, so
  // a disabled rule that sets one of those keeps the label on its sheet.
  if (!disabled || !disabled->colour.isValid() || disabled->pixelSize > 0 || disabled->bold ||
      disabled->alignment)
    return std::nullopt;
  look->disabledColour = disabled->colour;
  return look;
}

QByteArray VZNibWithLabelLooks(const QByteArray& nib) {
  static const QByteArray lookProperty =
      QByteArrayLiteral("<property name=\"") + kVZNibLabelLookProperty + QByteArrayLiteral("\">");
  QByteArray out;
  // How much of nib has already been written to out or skipped; 0 means no label has been changed.
  qsizetype copied = 0;
  for (qsizetype at = nib.indexOf(kLabelOpen); at >= 0; at = nib.indexOf(kLabelOpen, at + 1)) {
    const qsizetype own = OwnPropertiesEnd(nib, at);
    // Neither a child nor an end follows, so no further label can follow either; what was
    // converted before this point is kept.
    if (own < 0) break;
    // Searched among the label's own properties only: a label without a sheet costs no scan beyond them.
    const QByteArrayView properties(nib.constData() + at, own - at);
    const qsizetype found = properties.indexOf(QByteArrayView(kSheetProperty));
    if (found < 0) continue;
    const qsizetype sheet = at + found;
    // A sheet's transparent background is the label's own only while it fills no background itself.
    if (properties.contains("autoFillBackground")) continue;
    const std::optional<QString> text = SheetText(nib, sheet, own);
    // The parsed look is used here only as a yes or no; the text stays in the nib and is parsed
    // again once the widget exists.
    if (!text || !VZPlainLabelLook(*text)) continue;
    out += QByteArrayView(nib.constData() + copied, sheet - copied);
    out += lookProperty;
    // Only the opening tag is replaced. The <string> element and the closing tag are copied with
    // the next piece, so the loader stores the sheet's text under the new name.
    copied = sheet + qsizetype(std::strlen(kSheetProperty));
  }
  if (copied == 0) return nib;
  out += QByteArrayView(nib.constData() + copied, nib.size() - copied);
  return out;
}

void VZApplyNibLabelLooks(QWidget* root) {
  if (!root) return;
  const auto apply = [](QWidget* widget) {
    const QVariant kept = widget->property(kVZNibLabelLookProperty);
    if (!kept.isValid()) return;
    // Setting an invalid QVariant removes a dynamic property, so a second call over the same
    // widgets finds nothing to do.
    widget->setProperty(kVZNibLabelLookProperty, QVariant());
    auto* label = qobject_cast<QLabel*>(widget);
    const std::optional<VZLabelLook> look = VZPlainLabelLook(kept.toString());
    // The walk upwards goes beyond root, so sheets on root's parents count only if root already
    // has its parent when this runs.
    if (label && look && !VZHasStyleSheetAbove(label)) {
      ApplyLook(label, *look);
    } else {
      widget->setStyleSheet(kept.toString());
    }
  };
  // Root goes first: if it gets its sheet back, the labels below it then see a sheet above them
  // and get theirs back too.
  apply(root);
  for (QWidget* child : root->findChildren<QWidget*>()) apply(child);
}

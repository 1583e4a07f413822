// A nib label's plain style sheet (a font size, bold, a text colour, an alignment) made its font, palette
// and alignment. A label with a style sheet of its own is drawn, polished and laid out through the
// style-sheet style, which parses and matches its sheet at each of those steps; nearly all the nibs'
// labels say no more than that. Sheets that say more stay sheets.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

#include <optional>

class QWidget;

// The dynamic property a label's plain sheet waits in between the nib's text and its loaded widgets.
inline constexpr const char* kVZNibLabelLookProperty = "vzNibLabelLook";

// What a plain sheet says: unset parts leave the label's font or palette as they are.
struct VZLabelLook {
  int pixelSize = 0;
  bool bold = false;
  QColor colour;
  // The colour while the label is disabled, when it differs.
  QColor disabledColour;
  std::optional<Qt::Alignment> alignment;
};

// The look of a sheet made only of "font-size: Npx", "font-weight: bold", "color: <#rrggbb or a colour
// name>", "qproperty-alignment: <Qt's alignment names>" and "background: transparent" (a label draws no
// background of its own), or of such declarations in a "QLabel { }" rule followed by a
// "QLabel:disabled { color: ... }" rule; nothing for any other sheet.
std::optional<VZLabelLook> VZPlainLabelLook(const QString& sheet);

// The nib's text with each QLabel's plain style sheet moved to kVZNibLabelLookProperty, so that the loader
// sets no sheet on it. A label that fills its own background keeps its sheet.
QByteArray VZNibWithLabelLooks(const QByteArray& nib);

// Gives each label under root (root included) the font and palette of its kept sheet, and drops the
// property. A label below a widget with a sheet gets its sheet back.
void VZApplyNibLabelLooks(QWidget* root);

// Whether a widget above this one has a style sheet: its rules may set a colour or a font for this
// widget, which a sheet of the widget's own outdoes and its palette and font do not.
bool VZHasStyleSheetAbove(const QWidget* widget);

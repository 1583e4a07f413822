// A label's one-line text that ends with "…" where it is wider than the label, rather than cut
// mid-character at the label's edge.
#pragma once

#include <QString>

class QLabel;

// Shows text in label, elided to the label's width now and after each later resize (a reused cell's
// label may be laid out after its text is set).
void VZSetElidedText(QLabel* label, const QString& text);

// A figure is never cut: the label's font shrinks, a pixel at a time down to minPixels, until its
// figures (the words without Chinese) fit the label's width; a text that fits again gets the label's own
// size back.
void VZShrinkFontToFit(QLabel* label, int minPixels = 9);

// A wrapping label with room for less than two lines whose text is wider than it shows the text on one line
// ending with "…" instead of two clipped lines.
void VZElideWhenTooTall(QLabel* label);

// A one-line cell text shown whole: its figures shrink to fit, a name still too wide ends with "…".
void VZSetFittedText(QLabel* label, const QString& text);

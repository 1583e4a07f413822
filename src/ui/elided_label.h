// A label's one-line text that ends with "…" where it is wider than the label, rather than cut
// mid-character at the label's edge.
#pragma once

#include <QString>

class QLabel;

// Shows text in label, elided to the label's width now and after each later resize (a reused cell's
// label may be laid out after its text is set).
void VZSetElidedText(QLabel* label, const QString& text);

// A figure is never cut: the label's font shrinks, a pixel at a time down to minPixels, until its text
// fits the label's width; a text that fits again gets the label's own size back.
void VZShrinkFontToFit(QLabel* label, int minPixels = 9);

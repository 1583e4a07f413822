// A label's one-line text that ends with "…" where it is wider than the label, rather than cut
// mid-character at the label's edge.
#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>

class QLabel;

// Shows text in label, elided to the label's width now and after each later resize (a reused cell's
// label may be laid out after its text is set).
void VZSetElidedText(QLabel* label, const QString& text);

// The largest pixel size in (lowest, from] at which widthAt(size) fits room, or lowest when none does (from
// itself when from <= lowest). Widths grow with the size, so the search starts at the full size's width
// scaled down to the room and measures two or three sizes, not each size between: every size measured
// costs the font an engine of its own.
int VZLargestFittingPixels(int from, int lowest, double room, const std::function<double(int)>& widthAt);

// A figure is never cut: the label's font takes the largest size, down to minPixels, at which its figures
// (the words without Chinese) fit the label's width; a text that fits again gets the label's own size back.
// With whole, the whole one-line text is fitted, its Chinese too (a name).
void VZShrinkFontToFit(QLabel* label, int minPixels = 9, bool whole = false);

// A wrapping label with room for less than two lines whose text is wider than it shows the text on one line
// ending with "…" instead of two clipped lines.
void VZElideWhenTooTall(QLabel* label);

// The label's text colour, over whatever style its nib gave it and the font size its text was fitted to;
// a colour that would not read on the label's ground gives way to black or white (VZReadablePen).
void VZSetLabelColour(QLabel* label, const QColor& colour);
// The one colour the widget is drawn over (its own fill or the nearest filled view above it), invalid when
// a picture or nothing known lies under it.
QColor VZGroundColour(const QWidget* widget);
QColor VZLabelColour(const QLabel* label);

// A one-line cell text shown whole: its figures shrink to fit, a name still too wide ends with "…".
void VZSetFittedText(QLabel* label, const QString& text);
// A list row's name: a long one (a fund's) is shown in a smaller face, down to minPixels, and ends with "…"
// only when even that is too wide.
void VZSetFittedName(QLabel* label, const QString& text, int minPixels);

// A grid's wrapping cell labels fitted as VZShrinkFontToFit and then VZElideWhenTooTall fit them, each text
// in each room worked out once: a grid refilled by every answer mostly shows texts it has shown before,
// and measuring every cell again is what its fill would cost. Labels with a style sheet, or whose font
// differs from the first one's, are fitted in full each time.
class VZCellFitter {
 public:
  void fit(QLabel* label);
  void clear();

 private:
  struct Seen {
    QPointer<QLabel> label;
    int ownPixels = 0;
    QFont own;          // the label's font at its own size
    QFont shown;        // its font after its last fit
    bool memo = false;  // its own font is the memo's
  };
  struct Key {
    QString text;
    QSize room;
    bool operator==(const Key& other) const { return room == other.room && text == other.text; }
  };
  friend size_t qHash(const Key& key, size_t seed) {
    return qHashMulti(seed, key.text, key.room.width(), key.room.height());
  }
  struct Fit {
    int pixels = 0;
    bool elided = false;
  };

  Seen& seen(QLabel* label);
  void fitInFull(QLabel* label);
  const QFont& fontAt(int pixels);

  QHash<const QLabel*, Seen> m_labels;
  QHash<Key, Fit> m_fits;
  QFont m_font;  // the memo's font at its own size
  int m_ownPixels = 0;
  QHash<int, QFont> m_sizes;
};

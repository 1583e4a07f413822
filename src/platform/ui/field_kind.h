// What a text field holds decides, in this one place, which texts it takes while typed, the word it says
// when it refuses one, and the pad it brings up: a price with so many places, a money amount, whole shares,
// digits, a secret (passwords: the digits page of the keyboard first), a security code, or free text. A
// field refuses a keystroke that would make its text something its kind does not hold, and says why: it
// never drops a character silently and so never shows another number than the one typed.
//
// The nibs' fields get their kind from the table below, by nib name and object name, when the nib loads;
// fields made in code name their kind where they are made (VZTextField::setFieldKind).
#pragma once

#include <QList>
#include <QString>

#include "kit/vz_decimal.h"

enum class VZFieldKind : int {
  Unset = 0,
  Text,
  Code,
  Digits,
  Secret,
  Shares,
  Amount,
  Price,
};

// A price's places unless the form knows its market's (three for funds and bonds).
inline constexpr int kVZPricePlaces = 2;
// A money amount's places.
inline constexpr int kVZAmountPlaces = 2;
// The characters a kind takes at most: 12 for money and shares (below 10^12 yuan or shares, what the fund and
// transfer forms always took), 10 for a price (999999.999). A form may keep a field to fewer.
inline constexpr int kVZAmountLength = 12;
inline constexpr int kVZSharesLength = 12;
inline constexpr int kVZPriceLength = 10;

// The kind's name as nibs and tables spell it ("price", "amount", "shares", …), and back (Unset for none).
QString VZFieldKindName(VZFieldKind kind);
VZFieldKind VZFieldKindNamed(const QString& name);

// Empty when the kind takes the text as a field's whole text (places: a price's), else the word the field
// says. A text the kind holds only once typed further ("", "1.") is taken.
QString VZFieldKindRefusal(VZFieldKind kind, int places, const QString& text);
// The characters the kind takes at most (0: no limit of its own), and the word a field of that many says
// when a key would make its text longer.
int VZFieldKindLength(VZFieldKind kind);
QString VZFieldKindLengthWord(VZFieldKind kind, int length);
// A number kind's text as the number it reads, written as a form sends it and its confirmation shows it:
// no leading zeros and no point without places ("00100" is 100, "1." is 1, "007.50" is 7.50). Any other
// kind's text, and a text that is no number of its kind, stays as it is (the form's check says why).
QString VZFieldKindSettled(VZFieldKind kind, const QString& text);
// Whether a settled number text reads a number above zero (a form's "0" or "0.00" says its own word).
bool VZFieldKindAboveZero(const QString& text);
// A price's tick at its places (0.01, or 0.001 for funds and bonds), and a price moved by count ticks,
// written with those places (what the form's price steps show and send).
VZDecimal VZPriceTick(int places);
QString VZPriceStepped(VZDecimal price, int places, int count);
// The keyboard type of the kind's pad (VZKeyboardType).
int VZFieldKindKeyboardType(VZFieldKind kind);

// One field of a nib, or of a form that makes its fields in code (owner: the class, object: the name).
struct VZFieldKindEntry {
  const char* owner;
  const char* object;
  VZFieldKind kind;
};
// Every field the app can show.
const QList<VZFieldKindEntry>& VZFieldKindTable();
// The kind of a nib's field; Unset when the table has none.
VZFieldKind VZFieldKindOf(const QString& owner, const QString& object);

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

// The kind's name as nibs and tables spell it ("price", "amount", "shares", …), and back (Unset for none).
QString VZFieldKindName(VZFieldKind kind);
VZFieldKind VZFieldKindNamed(const QString& name);

// Empty when the kind takes the text as a field's whole text (places: a price's), else the word the field
// says. A text the kind holds only once typed further ("", "1.") is taken.
QString VZFieldKindRefusal(VZFieldKind kind, int places, const QString& text);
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

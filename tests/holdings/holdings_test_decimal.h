// The exact decimal of a text a holdings test writes.
#pragma once

#include <QString>

#include "kit/vz_decimal.h"

inline VZDecimal Dec(const char* text) {
  return *VZDecimal::Parse(QString::fromLatin1(text));
}

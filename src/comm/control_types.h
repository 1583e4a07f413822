// Control answers: the type word of each control and the walk over its (id, type, text) triples. The top
// four bits of a type give the control's class, bit 27 hides the field, and a list's low byte is the row
// it has chosen; what a class means beyond that each form says. Forms, the app frame, the answer
// encoders and vz-sim take the bits from here.
#pragma once

#include <algorithm>
#include <cstdint>

#include "comm/answer_structs.h"

inline constexpr uint32_t kVZCtrlTypeClassMask = 0xF0000000u;
inline constexpr uint32_t kVZCtrlTypeDisplay = 0x00000000u;
inline constexpr uint32_t kVZCtrlTypeList = 0x10000000u;
inline constexpr uint32_t kVZCtrlTypeValue = 0x20000000u;
inline constexpr uint32_t kVZCtrlTypeBook = 0x40000000u;
inline constexpr int kVZCtrlTypeClassShift = 28;  // the class as a number 0 to 15
// Beside kVZCtrlTypeValue: the form hides the field (a password the bank does not ask for).
inline constexpr uint32_t kVZCtrlTypeHidden = 0x08000000u;
inline constexpr uint32_t kVZCtrlTypeRowMask = 0xFFu;  // a list's chosen row

constexpr unsigned long VZCtrlClass(unsigned long type) {
  return type & kVZCtrlTypeClassMask;
}

// One control of a control answer; text is null where the answer holds none.
struct VZControl {
  int index = 0;
  int id = 0;
  unsigned long type = 0;
  CVZString16* text = nullptr;
};

// Calls each(const VZControl&) for every control up to the shortest of the answer's id, type and text
// arrays, in order; for none when one of them is missing.
template <class F>
void VZForEachControl(const CVZStuffCtrlStruct& ctrl, F&& each) {
  CVZArray<unsigned short>* ids = ctrl.GetCtrlId();
  CVZArray<unsigned long>* types = ctrl.GetType();
  CVZArrayPtr<CVZString16>* texts = ctrl.GetStrText();
  if (!ids || !types || !texts) return;
  const int count = std::min({ids->GetSize(), types->GetSize(), texts->GetSize()});
  for (int i = 0; i < count; ++i) each(VZControl{i, ids->GetAt(i), types->GetAt(i), texts->GetAt(i)});
}

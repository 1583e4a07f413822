// Encoders of the page answers the answers layer reads: the control page (controls with id, type word,
// colour index and text), the text page (title, body and an optional text id) and the XML document answer.
// Each writes exactly what the matching decoder takes apart; what the texts say is the caller's part.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "comm/control_types.h"

struct VZCtrlRecord {
  uint16_t nId = 0;
  // The nibble above and, in the low bits, what the page reads there (a list's preselected row).
  uint32_t nType = kVZCtrlTypeDisplay;
  uint8_t nColourIndex = 0;
  std::u16string text;
};

// Count byte, focus byte, then per control its id, type word, colour index, unit count and units. More
// than 255 controls, or a text of more than 65535 units, gives no bytes.
std::optional<std::string> VZEncodeCtrlPage(const std::vector<VZCtrlRecord>& controls, uint8_t focus = 0);

// Title and body, each a unit count and its units, then the text id: none writes nothing (the reader's
// -1), 0 the flag 0 alone, any other id the flag 1 and the 32-bit id. A text of more than 65535 units
// gives no bytes.
std::optional<std::string> VZEncodeTextPage(const std::u16string& title, const std::u16string& body,
                                            std::optional<int32_t> textId);

// The text answer's packet type word for a text type (16 or 32, the types the pages show).
uint32_t VZTextAnswerType(int textType);

// The document bytes of an XML answer: UTF-8 as given, or GB18030 when asked (the broker hosts' replies
// declare "GB2312"); no bytes when the text does not convert.
std::optional<std::string> VZEncodeXmlAnswer(const std::string& utf8, bool gb18030);

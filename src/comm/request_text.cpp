/*
 * Collects a request as an ordered list of blocks, plain text or numbered control pairs, and joins
 * them when text() is called. Calls that add lines append to the last text block, while control
 * pairs stay unformatted because their count line comes first and more pairs may still join. A
 * piece that fails its check is left out and marks the whole request invalid for good, so callers
 * may chain calls and test the outcome once at the end.
 */
#include "comm/request_text.h"

#include "kit/vz_trace.h"

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

bool IsPlainKey(const char* key) {
  if (!key || !*key) return false;
  for (const char* p = key; *p; ++p) {
    const char c = *p;
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!plain) return false;
  }
  return true;
}

bool HoldsLineBreak(const QString& text) {
  return text.contains(u'\r') || text.contains(u'\n');
}

// Empty, or lines each ended by CR LF with no other CR or LF.
bool IsWholeLines(const QString& text) {
  qsizetype at = 0;
  while (at < text.size()) {
    const qsizetype cr = text.indexOf(u'\r', at);
    const qsizetype lf = text.indexOf(u'\n', at);
    // Both searches start at the same place, so the first LF must directly follow the first CR.
    // "a=1\r\nb=2\r\n" passes with pairs at 3,4 and 8,9; "a\r\r\n" fails because its first CR is
    // at 1 and its LF at 3.
    if (cr < 0 || lf != cr + 1) return false;
    at = lf + 1;
  }
  return true;
}

QString ControlLines(int n, const VZRequestControl& pair) {
  // The value is joined on after the arg() calls, so a "%1" inside it stays as typed.
  const QString lines =
      QStringLiteral("ctrlid_%1=%2\r\nctrlvalue_%1=").arg(n).arg(pair.id) + pair.value + kLineEnd;
  return pair.blankLineAfter ? lines + kLineEnd : lines;
}

}  // namespace

VZRequestText::VZRequestText(int section, int requestId) {
  textBlock().text = QStringLiteral("[%1]\r\nid=%2\r\n").arg(section).arg(requestId);
}

VZRequestText VZRequestText::Section(int section) {
  VZRequestText text;
  text.textBlock().text = QStringLiteral("[%1]\r\n").arg(section);
  return text;
}

VZRequestText VZRequestText::Frame(int pageId) {
  VZRequestText text;
  text.textBlock().text = QStringLiteral("[frame]\r\nid=%1\r\n").arg(pageId);
  return text;
}

VZRequestText VZRequestText::Lines() {
  return VZRequestText();
}

VZRequestText::Block& VZRequestText::textBlock() {
  // The returned reference holds only until the next block is pushed, since m_blocks may then move
  // its elements.
  if (m_blocks.empty() || m_blocks.back().kind != Block::Kind::Text) m_blocks.push_back(Block{});
  return m_blocks.back();
}

void VZRequestText::refuse(const char* what, const char* key) {
  m_valid = false;
  Fun_Vz_Trace_ToFile("request text refused: %s (%s)", what, key ? key : "");
}

VZRequestText& VZRequestText::add(const char* key, const QString& value) {
  if (!IsPlainKey(key)) {
    refuse("a key that is not a plain name", "");
  } else if (HoldsLineBreak(value)) {
    refuse("a value holds a line break", key);
  } else {
    textBlock().text += QLatin1String(key) + QLatin1Char('=') + value + kLineEnd;
  }
  return *this;
}

VZRequestText& VZRequestText::line(const char* key, const QString& value) {
  return add(key, value);
}

VZRequestText& VZRequestText::line(const char* key, int64_t value) {
  return add(key, QString::number(value));
}

VZRequestText& VZRequestText::controls(std::initializer_list<VZRequestControl> pairs) {
  return controls(std::vector<VZRequestControl>(pairs));
}

VZRequestText& VZRequestText::controls(const std::vector<VZRequestControl>& pairs) {
  // A new block is pushed even for an empty list, which then writes "ctrlcount=0", and control()
  // finds it as the last control block.
  Block block;
  block.kind = Block::Kind::Controls;
  m_blocks.push_back(block);
  for (const VZRequestControl& pair : pairs) {
    control(pair.id, pair.value);
    // The block just added is the last, and control() filled it.
    if (pair.blankLineAfter && !m_blocks.back().pairs.empty())
      m_blocks.back().pairs.back().blankLineAfter = true;
  }
  return *this;
}

VZRequestText& VZRequestText::continuedControls(int first, std::initializer_list<VZRequestControl> pairs) {
  int n = first;
  for (const VZRequestControl& pair : pairs) {
    if (HoldsLineBreak(pair.value)) {
      refuse("a control value holds a line break", "ctrlvalue");
      return *this;
    }
    textBlock().text += ControlLines(n++, pair);
  }
  return *this;
}

VZRequestText& VZRequestText::control(int id, const QString& value) {
  if (HoldsLineBreak(value)) {
    refuse("a control value holds a line break", "ctrlvalue");
    return *this;
  }
  Block* block = nullptr;
  // Text blocks added since are skipped, so a late pair is written before them: controls() with
  // two pairs, then line(), then control() gives "ctrlcount=3" ahead of that line.
  for (auto it = m_blocks.rbegin(); it != m_blocks.rend() && !block; ++it) {
    if (it->kind == Block::Kind::Controls) block = &*it;
  }
  if (!block) {
    m_blocks.push_back(Block{Block::Kind::Controls, {}, {}});
    block = &m_blocks.back();
  }
  block->pairs.push_back(VZRequestControl{id, value});
  return *this;
}

VZRequestText& VZRequestText::control(int id, int64_t value) {
  return control(id, QString::number(value));
}

VZRequestText& VZRequestText::blankLine() {
  textBlock().text += kLineEnd;
  return *this;
}

VZRequestText& VZRequestText::lines(const QString& written) {
  if (!IsWholeLines(written)) {
    refuse("appended lines are not whole", "");
  } else {
    textBlock().text += written;
  }
  return *this;
}

VZRequestText& VZRequestText::body(const QString& written) {
  if (written.isEmpty() || written.endsWith(kLineEnd)) return lines(written);
  // The added CR LF lets "a=1\r\nb=2" pass the whole-lines check, and text() takes it off again; a
  // text ending in a lone CR is still refused.
  return lines(written + kLineEnd).leaveLastLineOpen();
}

VZRequestText& VZRequestText::leaveLastLineOpen() {
  m_leaveOpen = true;
  return *this;
}

std::optional<QString> VZRequestText::text() const {
  if (!m_valid) return std::nullopt;
  QString out;
  for (const Block& block : m_blocks) {
    if (block.kind == Block::Kind::Text) {
      out += block.text;
      continue;
    }
    out += QStringLiteral("ctrlcount=%1\r\n").arg(block.pairs.size());
    for (size_t n = 0; n < block.pairs.size(); ++n) out += ControlLines(static_cast<int>(n), block.pairs[n]);
  }
  // Only one CR LF goes, so a text ending in a blank line keeps the end of the line before it.
  if (m_leaveOpen && out.endsWith(kLineEnd)) out.chop(kLineEnd.size());
  return out;
}

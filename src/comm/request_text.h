// The text of a request, as every server of this system reads it: a section "[<instance>]" and then
// "key=value" lines, each ended by CR LF. VZRequestText writes it, with the checks a value needs (a value
// holding CR or LF would add a key line of its own); VZReadRequestSections reads it, for the app's own
// checks and for vz-sim (the reader lives in kit/request_sections.h, below every layer that reads a text).
#pragma once

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/request_sections.h"

// One numbered control pair: "ctrlid_<n>=<id>" and "ctrlvalue_<n>=<value>".
struct VZRequestControl {
  int id = 0;
  QString value;
  // An empty line after the value, where a request has always carried one (an input never typed).
  bool blankLineAfter = false;
};

class VZRequestText {
 public:
  // "[<section>]\r\nid=<requestId>\r\n".
  VZRequestText(int section, int requestId);
  // "[<section>]\r\n" alone, for a text whose id line is not a number of ours (a web page's own id).
  static VZRequestText Section(int section);
  // "[frame]\r\nid=<pageId>\r\n": the frame's section, which names the page the components' sections
  // after it belong to.
  static VZRequestText Frame(int pageId);
  // No section head: lines another part frames (the self-stock change, a page's extra lines).
  static VZRequestText Lines();

  VZRequestText& line(const char* key, const QString& value);
  VZRequestText& line(const char* key, int64_t value);
  VZRequestText& line(const char* key, int value) { return line(key, static_cast<int64_t>(value)); }
  VZRequestText& reqctrl(int value) { return line(kVZKeyReqCtrl, value); }
  VZRequestText& reqtype(int value) { return line(kVZKeyReqType, value); }
  // "ctrlcount=<n>" and the n pairs, numbered from 0. Pairs added later with control() join this block and
  // its count.
  VZRequestText& controls(std::initializer_list<VZRequestControl> pairs);
  VZRequestText& controls(const std::vector<VZRequestControl>& pairs);
  // Pairs numbered from first with no count line: they go on a block whose count another part wrote (a
  // grid's paging pairs inside a query page's text).
  VZRequestText& continuedControls(int first, std::initializer_list<VZRequestControl> pairs);
  // One more pair of the last control block (a block of its own when there is none yet).
  VZRequestText& control(int id, const QString& value);
  VZRequestText& control(int id, int64_t value);
  VZRequestText& control(int id, int value) { return control(id, static_cast<int64_t>(value)); }
  // An empty line, where some requests have always carried one (their servers read past it).
  VZRequestText& blankLine();
  // Whole lines written elsewhere, as they are: the device-info line ("HDInfo=…\r\n"), another writer's
  // text. Refused unless empty or made of lines ended by CR LF.
  VZRequestText& lines(const QString& written);
  // Lines another part wrote, as they came (a query page's text, a web page's buffer): one whose last line
  // has no CR LF goes without it, so it is the last thing a text is given. Refused unless its lines are
  // whole but for the last.
  VZRequestText& body(const QString& written);
  // The last line goes without its CR LF, as a few requests have always been sent.
  VZRequestText& leaveLastLineOpen();

  // The text; none (logged by key, never by value: it may be a password) when a value held CR or LF, a
  // key was not a plain name or appended lines were not whole.
  std::optional<QString> text() const;
  bool isValid() const { return m_valid; }

 private:
  struct Block {
    enum class Kind { Text, Controls } kind = Kind::Text;
    QString text;
    std::vector<VZRequestControl> pairs;
  };
  VZRequestText() = default;
  VZRequestText& add(const char* key, const QString& value);
  Block& textBlock();
  void refuse(const char* what, const char* key);

  std::vector<Block> m_blocks;
  bool m_valid = true;
  bool m_leaveOpen = false;
};

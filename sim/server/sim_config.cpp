/*
 * Turns configuration text into a SimConfig and finds entries in it by request id. LoadSimConfig
 * reads a whole file and hands it to ParseSimConfig, which goes line by line, takes the first word
 * as the keyword and gives the rest to a number, payload or section parser. Values go straight
 * into the caller's config as the lines are read, so a failure leaves the earlier lines applied.
 * FindAnswer and FindPush then choose an entry for a request, and SimPayloadKindOf leads from its
 * payload to the table row with the handlers.
 */
#include "server/sim_config.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <QString>

#include "kit/text_codec.h"
#include "market/sim_clock.h"
#include "server/sim_table_answers.h"

namespace vzsim {

namespace {

constexpr size_t kMaxPassportSize = 32767;
constexpr size_t kConfigPassportTextOffset = 5;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes of a "quoted" text with its escapes resolved.
int Unquote(const std::string& written, std::string& out) {
  // The size test keeps a lone quote mark, which is both front and back, from passing as an empty
  // text.
  if (written.size() < 2 || written.front() != '"' || written.back() != '"') return 0;
  const std::string body = written.substr(1, written.size() - 2);
  out.clear();
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '\\') {
      out.push_back(body[i]);
      continue;
    }
    // A backslash at the very end of the body has nothing to escape, so the text is refused.
    if (++i >= body.size()) return 0;
    switch (body[i]) {
      case 'r':
        out.push_back('\r');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 't':
        out.push_back('\t');
        break;
      case '0':
        out.push_back('\0');
        break;
      case '\\':
        out.push_back('\\');
        break;
      case '"':
        out.push_back('"');
        break;
      case 'x': {
        // Both digits must lie inside the body. With \x41 they are 4 and 1, giving 4 * 16 + 1 =
        // 65, the letter A; the loop's own step then moves past the second digit.
        if (i + 2 >= body.size()) return 0;
        const int hi = HexValue(body[i + 1]);
        const int lo = HexValue(body[i + 2]);
        if (hi < 0 || lo < 0) return 0;
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        break;
      }
      default:
        return 0;
    }
  }
  return 1;
}

int ParseNumber(const std::string& text, long& value) {
  if (text.empty()) return 0;
  char* end = nullptr;
  // Base 0 goes by the prefix: 16 and 0x10 both give 16, but 010 is octal and gives 8. Anything
  // left after the digits makes the text malformed.
  value = std::strtol(text.c_str(), &end, 0);
  return end && *end == '\0';
}

// Answer kinds by name, or a type word as a number.
int ParseKind(const std::string& text, uint32_t& type) {
  static const std::map<std::string, uint32_t> kinds = {
      {"file", 0},    {"text", 1},    {"menu", 2},     {"ctrl", 3}, {"tradelogin", 4},
      {"ignored", 5}, {"session", 6}, {"resource", 7}, {"xml", 9},  {"json", 11},
  };
  auto found = kinds.find(text);
  if (found != kinds.end()) {
    type = found->second;
    return 1;
  }
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, 0);
  // An unsigned long can be wider than the 32-bit type word, so a larger value is refused rather
  // than cut by the cast.
  if (text.empty() || !end || *end != '\0' || value > 0xFFFFFFFFul) return 0;
  type = static_cast<uint32_t>(value);
  return 1;
}

// Gives an empty string at the end of the line, which callers use both to stop their loops and to
// notice a missing word.
std::string NextToken(std::istringstream& in) {
  std::string token;
  in >> token;
  return token;
}

std::string RestOfLine(std::istringstream& in) {
  std::string rest;
  std::getline(in, rest);
  const size_t start = rest.find_first_not_of(" \t");
  if (start == std::string::npos) return std::string();
  // The carriage return is trimmed too, because the file is opened in binary and getline leaves it
  // on lines that end in \r\n. Blanks inside the text stay.
  const size_t end = rest.find_last_not_of(" \t\r");
  return rest.substr(start, end - start + 1);
}

}  // namespace

// The nameless bytes row is passed over, so an answer line without a payload finds no row here and
// is then refused by ParsePayload.
const SimPayloadKind* SimPayloadKindNamed(const std::string& name) {
  for (const SimPayloadKind& kind : kSimPayloadKinds)
    if (kind.payload != SimPayload::Bytes && name == kind.name) return &kind;
  return nullptr;
}

const SimPayloadKind& SimPayloadKindOf(SimPayload payload) {
  for (const SimPayloadKind& kind : kSimPayloadKinds)
    if (kind.payload == payload) return kind;
  return kSimPayloadKinds[0];
}

bool SimAnswer::ForCode() const {
  return SimPayloadKindOf(payload).bForCode;
}

const SimAnswer* SimConfig::FindAnswer(long requestId) const {
  auto found = answers.find(requestId);
  if (found == answers.end()) found = answers.find(kAnyRequestId);
  // The pointer leads into the map itself, so it holds only as long as the entry and the config
  // do.
  return found == answers.end() ? nullptr : &found->second;
}

const SimAnswer* SimConfig::FindPush(long requestId) const {
  auto found = pushes.find(requestId);
  // With push entries for 5 and *, request 7 gets the * entry even if it has an answer of its own,
  // since answers are searched only after both of these fail.
  if (found == pushes.end()) found = pushes.find(kAnyRequestId);
  if (found != pushes.end()) return &found->second;
  // What the server answers for want of an answer is said once, never pushed.
  found = answers.find(requestId);
  return found == answers.end() ? nullptr : &found->second;
}

int ParsePayload(const std::string& written, std::string& bytes) {
  if (written.rfind("table:", 0) == 0) return BuildSimTableAnswer(written.substr(6), bytes);
  if (written.rfind("hex:", 0) == 0) {
    bytes.clear();
    const std::string digits = written.substr(4);
    // Two digits make one byte: hex:0a0b gives the bytes 10 and 11. Blanks between digits are
    // refused, while hex: alone is a valid empty payload.
    if (digits.size() % 2 != 0) return 0;
    for (size_t i = 0; i < digits.size(); i += 2) {
      const int hi = HexValue(digits[i]);
      const int lo = HexValue(digits[i + 1]);
      if (hi < 0 || lo < 0) return 0;
      bytes.push_back(static_cast<char>(hi * 16 + lo));
    }
    return 1;
  }
  if (written.rfind("u16", 0) == 0 || written.rfind("gb", 0) == 0) {
    const bool utf16 = written[0] == 'u';
    std::string utf8;
    if (!Unquote(written.substr(utf16 ? 3 : 2), utf8)) return 0;
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const auto* units = reinterpret_cast<const unsigned short*>(text.utf16());
    if (!utf16) return VZString16ToGB18030(units, static_cast<int>(text.size()), bytes);
    bytes.clear();
    // Writes the low byte first whatever the machine's own order, so the letter A (0x0041) becomes
    // 41 00. A character outside the basic plane is two units and so takes four bytes.
    for (qsizetype i = 0; i < text.size(); ++i) {
      bytes.push_back(static_cast<char>(units[i] & 0xFF));
      bytes.push_back(static_cast<char>(units[i] >> 8));
    }
    return 1;
  }
  return Unquote(written, bytes);
}

int ParseSimConfig(const std::string& text, SimConfig& config, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Counted before blank and comment lines are skipped, so a message names the line as an editor
    // numbers it.
    ++number;
    const auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why;
      return 0;
    };
    std::istringstream in(line);
    const std::string keyword = NextToken(in);
    // A # starts a comment only at the first word. After a value it is part of the rest, so "port
    // 80 # main" fails as a number.
    if (keyword.empty() || keyword[0] == '#') continue;
    long value = 0;
    if (keyword == "clock") {
      config.clock = RestOfLine(in);
      if (!SimClockPinValid(config.clock)) return fail("expected today or yyyymmdd, then hh:mm:ss");
    } else if (keyword == "news-moved-picture") {
      config.bNewsMovedPicture = true;
    } else if (keyword == "fenshi-minutes") {
      if (!ParseNumber(RestOfLine(in), value) || value < 0) return fail("expected a number");
      config.nFenShiMinutesAtStart = static_cast<int>(value);
    } else if (keyword == "port" || keyword == "push-interval") {
      if (!ParseNumber(RestOfLine(in), value) || value < 0) return fail("expected a number");
      (keyword == "port" ? config.nPort : config.nPushIntervalMs) = static_cast<int>(value);
    } else if (keyword == "letters-signal") {
      if (!ParseNumber(RestOfLine(in), value) || value < 0) return fail("expected a number");
      config.nLettersSignalTicks = static_cast<int>(value);
    } else if (keyword == "account") {
      std::string why;
      if (!ParseSimAccountLine(RestOfLine(in), config.accounts, why)) return fail(why);
    } else if (keyword == "self-stocks") {
      const std::string user = NextToken(in);
      if (user.empty()) return fail("expected a user id");
      std::vector<std::string>& codes = config.selfStockSeeds[user];
      // A repeated line replaces the user's codes instead of adding to them, and a line with the
      // user id alone leaves an empty list.
      codes.clear();
      for (std::string code = NextToken(in); !code.empty(); code = NextToken(in)) codes.push_back(code);
    } else if (keyword == "desktop-columns") {
      const std::string user = NextToken(in);
      if (user.empty()) return fail("expected a user id");
      if (!ParsePayload(RestOfLine(in), config.desktopColumns[user])) return fail("bad payload");
    } else if (keyword == "session") {
      const std::string field = NextToken(in);
      const std::string rest = RestOfLine(in);
      if (field == "flags" || field == "number") {
        // The range is tested before the narrowing casts below; without it a number of 70000 would
        // be stored as 4464.
        if (!ParseNumber(rest, value) || value < 0 || value > (field == "flags" ? 0xFF : 0xFFFF)) {
          return fail("expected a number");
        }
        if (field == "flags") config.nSessionFlags = static_cast<uint8_t>(value);
        if (field == "number") config.nSessionNumber = static_cast<uint16_t>(value);
      } else if (field == "passport") {
        // Taken as the whole passport just as written; no length is put in front, unlike
        // passport-text.
        if (!ParsePayload(rest, config.sessionPassport)) return fail("bad payload");
        if (config.sessionPassport.size() > kMaxPassportSize) return fail("passport too long");
      } else if (field == "passport-text") {
        // The passport layout: text length, three bytes the client does not read, the key=value text.
        std::string text;
        if (!ParsePayload(rest, text)) return fail("bad payload");
        if (text.size() + kConfigPassportTextOffset > kMaxPassportSize) return fail("passport too long");
        config.sessionPassport.assign(kConfigPassportTextOffset, '\0');
        // Low byte first: 300 bytes of text give 0x2C then 0x01, in a passport of 305 bytes. The
        // limit above keeps the length within these two bytes.
        config.sessionPassport[0] = static_cast<char>(text.size() & 0xFF);
        config.sessionPassport[1] = static_cast<char>(text.size() >> 8);
        config.sessionPassport += text;
      } else if (field == "tip") {
        // The other payload forms are turned away because sessionTip holds UTF-16LE code units.
        if (rest.rfind("u16", 0) != 0 || !ParsePayload(rest, config.sessionTip))
          return fail("tip must be u16\"...\"");
        // Two bytes a unit, so up to 65535 units pass.
        if (config.sessionTip.size() > 2 * 0xFFFF) return fail("tip too long");
      } else {
        return fail("unknown session field " + field);
      }
    } else if (keyword == "login" || keyword == "trade") {
      const std::string field = NextToken(in);
      std::string why;
      if (!ParseLoginConfigLine(keyword, field, RestOfLine(in), config.login, why)) return fail(why);
    } else if (keyword.rfind("trade-", 0) == 0) {
      std::string why;
      if (ParseSimTradeConfigLine(keyword, RestOfLine(in), config.tradeBook, why) != 1)
        return fail(why.empty() ? "unknown keyword " + keyword : why);
    } else if (keyword == "fault") {
      SimFault fault;
      if (!ParseNumber(NextToken(in), value) || value < 0) return fail("expected a request id");
      if (!ParseSimFaultKind(NextToken(in), fault.kind)) return fail("unknown fault");
      // The count, then a late answer's delay; a key=value word (the line a request must hold) anywhere
      // after the kind.
      std::vector<std::string> numbers;
      for (std::string word = NextToken(in); !word.empty(); word = NextToken(in)) {
        const size_t equals = word.find('=');
        if (equals == 0) return fail("bad fault line " + word);
        if (equals == std::string::npos) {
          numbers.push_back(word);
          continue;
        }
        // One fault holds one condition, so a second key=value word overwrites the first.
        fault.whenKey = word.substr(0, equals);
        fault.whenValue = word.substr(equals + 1);
      }
      // Words count by position: "late 2 500" gives two answers a delay of 500 ms, and "late"
      // alone gives one with none. A delay therefore needs a count before it.
      long n = 1;
      if (numbers.size() > 0 && (!ParseNumber(numbers[0], n) || n < 0)) return fail("bad fault count");
      fault.nCount = static_cast<int>(n);
      long ms = 0;
      if (numbers.size() > 1 && (!ParseNumber(numbers[1], ms) || ms < 0)) return fail("bad fault delay");
      fault.nDelayMs = static_cast<int>(ms);
      if (numbers.size() > 2) return fail("too many fault words");
      // There is one fault for each request id; a later line for the same id replaces the earlier
      // one.
      config.faults[value] = fault;
    } else if (keyword == "answer" || keyword == "push") {
      const std::string id = NextToken(in);
      const std::string kind = NextToken(in);
      SimAnswer answer;
      if (id == "*") {
        // The * entry is stored under -1, and negative ids are refused below, so no written id can
        // collide with it.
        value = kAnyRequestId;
      } else if (!ParseNumber(id, value) || value < 0) {
        return fail("expected a request id or *");
      }
      if (!ParseKind(kind, answer.nType)) return fail("unknown kind " + kind);
      const std::string payload = RestOfLine(in);
      // Names are tried first and must match the whole rest of the line. For a made payload, bytes
      // stays empty.
      if (const SimPayloadKind* made = SimPayloadKindNamed(payload)) {
        answer.payload = made->payload;
      } else if (!ParsePayload(payload, answer.bytes)) {
        return fail("bad payload");
      }
      (keyword == "answer" ? config.answers : config.pushes)[value] = answer;
    } else {
      return fail("unknown keyword " + keyword);
    }
  }
  return 1;
}

int LoadSimConfig(const std::string& path, SimConfig& config, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot read " + path;
    return 0;
  }
  std::stringstream text;
  text << file.rdbuf();
  if (!ParseSimConfig(text.str(), config, error)) {
    error = path + ": " + error;
    return 0;
  }
  return 1;
}

}  // namespace vzsim

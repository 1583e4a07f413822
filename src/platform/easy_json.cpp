#include "platform/easy_json.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr QChar kOpen('{');
constexpr QChar kClose('}');
constexpr QChar kColon(':');
constexpr QChar kComma(',');
constexpr QChar kQuote('"');

// The integer at the start of text after blanks, as the platform's intValue reads it (0 for none).
int IntValue(const QString& text) {
  int i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
    negative = text[i] == QLatin1Char('-');
    ++i;
  }
  long long value = 0;
  for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
    value = value * 10 + (text[i].unicode() - '0');
    if (value > INT_MAX) return negative ? INT_MIN : INT_MAX;
  }
  return static_cast<int>(negative ? -value : value);
}

// The index of the brace closing the first "{" at or after from; -1 when they never balance.
int MatchingClose(const QString& text, int from) {
  int depth = 0;
  for (int i = text.indexOf(kOpen, from); i >= 0 && i < text.size(); ++i) {
    if (text[i] == kOpen) ++depth;
    if (text[i] == kClose && --depth == 0) return i;
  }
  return -1;
}

bool IsNumber(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
      return true;
    default:
      return false;
  }
}

// A number as "%d" writes it: the fraction cut off, kept inside int.
int IntegerOf(const QVariant& value) {
  const double number = value.toDouble();
  if (std::isnan(number)) return 0;
  return static_cast<int>(std::clamp(number, double(INT_MIN), double(INT_MAX)));
}

}  // namespace

int findFirstCharcter(const QString& s, QChar c, QChar stop, int start) {
  for (int i = std::max(0, start); i < s.size(); ++i) {
    if (s[i] == c) return i;
    if (s[i] == stop) return -2;
  }
  return -1;
}

std::optional<QVariantMap> easyJSON::convertJsonToDictionary(const QString& text) {
  if (text.count(kOpen) != text.count(kClose)) return std::nullopt;
  const int open = findFirstCharcter(text, kOpen, kClose, 0);
  if (open == -1) return std::nullopt;
  QVariantMap result;
  if (open == -2) return result;
  int pos = open + 1;
  while (pos < text.size()) {
    const int colon = findFirstCharcter(text, kColon, kClose, pos);
    if (colon < 0) break;
    const int keyStart = text.indexOf(kQuote, pos);
    const int keyEnd = keyStart < 0 ? -1 : text.indexOf(kQuote, keyStart + 1);
    // A key that is not a quoted text before its colon ends the reading.
    if (keyEnd < 0 || keyEnd > colon || keyEnd == keyStart + 1) break;
    const QString key = text.mid(keyStart + 1, keyEnd - keyStart - 1);
    if (findFirstCharcter(text, kComma, kOpen, colon + 1) == -2) {
      const int close = MatchingClose(text, colon + 1);
      if (close < 0) break;
      if (auto nested = convertJsonToDictionary(text.mid(colon + 1, close - colon)))
        result.insert(key, *nested);
      pos = close + 1;
      continue;
    }
    int end = text.indexOf(kComma, colon + 1);
    if (end < 0) end = text.indexOf(kClose, colon + 1);
    if (end < 0) break;
    QString value = text.mid(colon + 1, end - colon - 1);
    if (value.endsWith(kClose)) value.chop(1);
    if (value.contains(kQuote)) {
      result.insert(key, value);
    } else {
      result.insert(key, IntValue(value));
    }
    pos = end + 1;
  }
  return result;
}

QString easyJSON::convertDictionaryToJson(const QVariantMap& dictionary) {
  QString json(kOpen);
  for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it) {
    json += kQuote + it.key() + kQuote + kColon;
    const QVariant& value = it.value();
    if (value.typeId() == QMetaType::QVariantMap) {
      json += convertDictionaryToJson(value.toMap()) + kComma;
    } else if (value.typeId() == QMetaType::QString) {
      json += value.toString() + kComma;
    } else if (IsNumber(value)) {
      json += QString::number(IntegerOf(value)) + kComma;
    }
  }
  if (json.endsWith(kComma)) json.chop(1);
  return json + kClose;
}

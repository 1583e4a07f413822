// easyJSON: the app's small reader and writer of JSON objects of texts, integers and nested objects.
// It is not a full JSON parser: a quoted value keeps its quotes (and the spaces around it), any other
// value is read as an integer, and the writer adds no quotes to texts, so a text read comes back as it
// was. Kept for the pages that store such objects; new code uses QJsonDocument.
#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// Scans s from start: the index of c when it comes first, -2 when stop comes first, -1 when neither
// occurs. A stop of QChar(0) stops only at a NUL character.
int findFirstCharcter(const QString& s, QChar c, QChar stop, int start);

class easyJSON {
 public:
  // The object the text holds; none when its braces do not pair up or it opens no object.
  static std::optional<QVariantMap> convertJsonToDictionary(const QString& text);
  // The text of the object: nested objects, texts as they are, numbers as integers.
  static QString convertDictionaryToJson(const QVariantMap& dictionary);
};

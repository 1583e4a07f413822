#include "platform/plist.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>
#include <limits>

#include "kit/vz_trace.h"

namespace {

constexpr char kDoctype[] =
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">";
// Our state files are a few kilobytes; anything far larger is not one of them.
constexpr qint64 kMaxPlistFileSize = 64 * 1024 * 1024;
// Deeper nesting than any real list needs; it bounds the parser's recursion on hostile input.
constexpr int kMaxDepth = 256;

class PlistReader {
 public:
  explicit PlistReader(const QByteArray& xml) : m_xml(xml) {}

  QVariant ReadRoot(bool* ok) {
    QVariant root;
    bool sawPlist = false;
    bool sawRoot = false;
    bool good = true;
    while (good && !m_xml.atEnd()) {
      QXmlStreamReader::TokenType token = m_xml.readNext();
      switch (token) {
        case QXmlStreamReader::DTD:
          // A plist's DOCTYPE declares nothing; declarations can only be an entity attack.
          if (!m_xml.entityDeclarations().isEmpty() || !m_xml.notationDeclarations().isEmpty()) good = false;
          break;
        case QXmlStreamReader::StartElement:
          if (!sawPlist && m_xml.name() == u"plist") {
            sawPlist = true;
          } else if (sawPlist && !sawRoot) {
            sawRoot = ReadValue(root, 0);
            good = sawRoot;
          } else {
            good = false;
          }
          break;
        case QXmlStreamReader::EndElement:
          // Only </plist> can close at this level.
          break;
        case QXmlStreamReader::Characters:
          if (!m_xml.isWhitespace()) good = false;
          break;
        case QXmlStreamReader::EntityReference:
        case QXmlStreamReader::Invalid:
          good = false;
          break;
        default:
          break;
      }
    }
    if (m_xml.hasError() || !sawRoot) good = false;
    if (ok) *ok = good;
    return good ? root : QVariant();
  }

 private:
  // Reads the value whose start element the reader is on, up to and including its end element.
  bool ReadValue(QVariant& out, int depth) {
    if (depth > kMaxDepth) return false;
    const QString tag = m_xml.name().toString();
    if (tag == u"dict") return ReadDict(out, depth);
    if (tag == u"array") return ReadArray(out, depth);
    if (tag == u"true" || tag == u"false") {
      QString text;
      if (!ReadText(text) || !text.trimmed().isEmpty()) return false;
      out = QVariant(tag == u"true");
      return true;
    }
    QString text;
    if (!ReadText(text)) return false;
    if (tag == u"string") {
      out = text;
      return true;
    }
    if (tag == u"integer") return ParseInteger(text.trimmed(), out);
    if (tag == u"real") return ParseReal(text.trimmed(), out);
    if (tag == u"date") {
      QDateTime when = QDateTime::fromString(text.trimmed(), Qt::ISODate);
      if (!when.isValid()) return false;
      out = when.toUTC();
      return true;
    }
    if (tag == u"data") {
      QByteArray compact = text.toLatin1().simplified().replace(' ', "");
      auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
      if (!decoded) return false;
      out = decoded.decoded;
      return true;
    }
    return false;
  }

  bool ReadDict(QVariant& out, int depth) {
    QVariantMap map;
    QString key;
    bool haveKey = false;
    while (!m_xml.atEnd()) {
      QXmlStreamReader::TokenType token = m_xml.readNext();
      if (token == QXmlStreamReader::EndElement) {
        if (haveKey) return false;
        out = map;
        return true;
      }
      if (token == QXmlStreamReader::StartElement) {
        if (!haveKey) {
          if (m_xml.name() != u"key" || !ReadText(key)) return false;
          haveKey = true;
        } else {
          QVariant value;
          if (!ReadValue(value, depth + 1)) return false;
          map.insert(key, value);
          haveKey = false;
        }
      } else if (!IsIgnorable(token)) {
        return false;
      }
    }
    return false;
  }

  bool ReadArray(QVariant& out, int depth) {
    QVariantList list;
    while (!m_xml.atEnd()) {
      QXmlStreamReader::TokenType token = m_xml.readNext();
      if (token == QXmlStreamReader::EndElement) {
        out = list;
        return true;
      }
      if (token == QXmlStreamReader::StartElement) {
        QVariant value;
        if (!ReadValue(value, depth + 1)) return false;
        list.append(value);
      } else if (!IsIgnorable(token)) {
        return false;
      }
    }
    return false;
  }

  // The whole text of a leaf element: every character chunk joined (the reader splits text at entity and
  // character references), ending on its end element. A child element or unresolved entity is damage.
  bool ReadText(QString& text) {
    text.clear();
    while (!m_xml.atEnd()) {
      QXmlStreamReader::TokenType token = m_xml.readNext();
      if (token == QXmlStreamReader::Characters) {
        text += m_xml.text();
      } else if (token == QXmlStreamReader::EndElement) {
        return true;
      } else if (token != QXmlStreamReader::Comment && token != QXmlStreamReader::ProcessingInstruction) {
        return false;
      }
    }
    return false;
  }

  bool IsIgnorable(QXmlStreamReader::TokenType token) const {
    if (token == QXmlStreamReader::Characters) return m_xml.isWhitespace();
    return token == QXmlStreamReader::Comment || token == QXmlStreamReader::ProcessingInstruction;
  }

  static bool ParseInteger(const QString& text, QVariant& out) {
    bool ok = false;
    qlonglong value = text.toLongLong(&ok);
    if (ok) {
      out = value;
      return true;
    }
    // Unsigned 64-bit values beyond the signed range are legal in the format.
    qulonglong big = text.toULongLong(&ok);
    if (ok) out = big;
    return ok;
  }

  static bool ParseReal(const QString& text, QVariant& out) {
    const QString lower = text.toLower();
    if (lower == u"nan") {
      out = std::numeric_limits<double>::quiet_NaN();
      return true;
    }
    if (lower == u"inf" || lower == u"+inf" || lower == u"infinity" || lower == u"+infinity") {
      out = std::numeric_limits<double>::infinity();
      return true;
    }
    if (lower == u"-inf" || lower == u"-infinity") {
      out = -std::numeric_limits<double>::infinity();
      return true;
    }
    bool ok = false;
    double value = text.toDouble(&ok);
    if (ok) out = value;
    return ok;
  }

  QXmlStreamReader m_xml;
};

QString RealText(double value) {
  if (std::isnan(value)) return QStringLiteral("nan");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("+infinity") : QStringLiteral("-infinity");
  return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

void WriteValue(QXmlStreamWriter& xml, const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::QVariantMap: {
      const QVariantMap map = value.toMap();
      if (map.isEmpty()) {
        xml.writeEmptyElement(QStringLiteral("dict"));
        return;
      }
      xml.writeStartElement(QStringLiteral("dict"));
      for (auto it = map.cbegin(); it != map.cend(); ++it) {
        xml.writeTextElement(QStringLiteral("key"), it.key());
        WriteValue(xml, it.value());
      }
      xml.writeEndElement();
      return;
    }
    case QMetaType::QVariantHash: {
      // Written in key order so the file does not change between runs.
      QVariantMap sorted;
      const QVariantHash hash = value.toHash();
      for (auto it = hash.cbegin(); it != hash.cend(); ++it) sorted.insert(it.key(), it.value());
      WriteValue(xml, sorted);
      return;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
      const QVariantList list = value.toList();
      if (list.isEmpty()) {
        xml.writeEmptyElement(QStringLiteral("array"));
        return;
      }
      xml.writeStartElement(QStringLiteral("array"));
      for (const QVariant& item : list) WriteValue(xml, item);
      xml.writeEndElement();
      return;
    }
    case QMetaType::Bool:
      xml.writeEmptyElement(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
      return;
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
      xml.writeTextElement(QStringLiteral("integer"), QString::number(value.toLongLong()));
      return;
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
      xml.writeTextElement(QStringLiteral("integer"), QString::number(value.toULongLong()));
      return;
    case QMetaType::Double:
    case QMetaType::Float:
      xml.writeTextElement(QStringLiteral("real"), RealText(value.toDouble()));
      return;
    case QMetaType::QDateTime:
      xml.writeTextElement(QStringLiteral("date"),
                           value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")));
      return;
    case QMetaType::QByteArray:
      xml.writeTextElement(QStringLiteral("data"), QString::fromLatin1(value.toByteArray().toBase64()));
      return;
    case QMetaType::QString:
      xml.writeTextElement(QStringLiteral("string"), value.toString());
      return;
    default:
      // The format has no null; anything else that has a text form is kept as that text.
      VZ_ASSERT(value.isValid() && value.canConvert<QString>());
      xml.writeTextElement(QStringLiteral("string"), value.toString());
      return;
  }
}

}  // namespace

QVariant VZParsePlist(const QByteArray& xml, bool* ok) {
  PlistReader reader(xml);
  return reader.ReadRoot(ok);
}

QByteArray VZSerializePlist(const QVariant& root) {
  QByteArray out;
  QXmlStreamWriter xml(&out);
  xml.setAutoFormatting(true);
  xml.setAutoFormattingIndent(-1);
  xml.writeStartDocument();
  xml.writeDTD(QString::fromLatin1(kDoctype));
  xml.writeStartElement(QStringLiteral("plist"));
  xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
  WriteValue(xml, root);
  xml.writeEndElement();
  xml.writeEndDocument();
  return out;
}

QVariant VZReadPlistFile(const QString& path, bool* ok) {
  if (ok) *ok = false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QVariant();
  if (file.size() > kMaxPlistFileSize) {
    Fun_Vz_Trace_ToFile("plist file too large: %lld bytes", static_cast<long long>(file.size()));
    return QVariant();
  }
  return VZParsePlist(file.readAll(), ok);
}

int VZWritePlistFile(const QString& path, const QVariant& root) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return 0;
  const QByteArray bytes = VZSerializePlist(root);
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return 0;
  }
  return file.commit() ? 1 : 0;
}

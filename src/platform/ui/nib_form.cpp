/*
 * Reads a nib into a tree of nodes and builds widgets from that tree. OfFile is the way in for a
 * file: it returns the form kept from an earlier call if the text is unchanged, else the compiled
 * form if its digest fits the text, else it parses the XML. VZNibFormReader fills the tree from
 * XML, VZNibFormStream writes and reads it as binary, and both give the same value types, which
 * BuildNode relies on. The finished form is shared as const; Build makes new objects from it on
 * each call.
 */
#include "platform/ui/nib_form.h"

#include <QColor>
#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QSizeF>
#include <QWidget>
#include <QXmlStreamReader>

#include <cstring>

namespace {

// The root is compared first, since findChild looks only below it. Null when nothing has the name.
QObject* ObjectByName(QWidget* root, const QString& name) {
  if (root->objectName() == name) return root;
  return root->findChild<QObject*>(name);
}

}  // namespace

// Reads the designer-file elements the nibs use; anything else is an error, so that a nib never builds
// other than its text says.
class VZNibFormReader {
 public:
  explicit VZNibFormReader(const QByteArray& text) : m_xml(text) {}

  // The reader's own error state carries the failures: once it is set, readNextStartElement
  // returns false and the loops at each level run out, so errors need no passing up. The error
  // text gets the line where reading stopped.
  std::shared_ptr<const VZNibForm> Read(QString& error) {
    auto form = std::make_shared<VZNibForm>();
    bool hasRoot = false;
    if (m_xml.readNextStartElement() && m_xml.name() == u"ui") {
      while (m_xml.readNextStartElement()) {
        if (m_xml.name() == u"widget" && !hasRoot) {
          hasRoot = ReadNode(form->m_root);
        } else if (m_xml.name() == u"connections") {
          ReadConnections(form->m_connections);
        } else if (m_xml.name() == u"class" || m_xml.name() == u"resources") {
          m_xml.skipCurrentElement();
        } else {
          Fail("element " + m_xml.name().toString());
        }
      }
    } else {
      Fail("no ui element");
    }
    if (!m_xml.hasError() && !hasRoot) Fail("no widget");
    if (m_xml.hasError()) {
      error = QStringLiteral("line %1: %2").arg(m_xml.lineNumber()).arg(m_xml.errorString());
      return nullptr;
    }
    return form;
  }

 private:
  using Property = VZNibForm::Property;

  void Fail(const QString& what) {
    if (!m_xml.hasError()) m_xml.raiseError("unexpected " + what);
  }

  // Enters on the widget's start tag and leaves on its end tag. Properties and children keep the
  // order of the text, which later gives the order of setting and of creation.
  bool ReadNode(VZNibForm::Node& node) {
    node.className = m_xml.attributes().value(QLatin1String("class")).toString();
    node.name = m_xml.attributes().value(QLatin1String("name")).toString();
    while (m_xml.readNextStartElement()) {
      if (m_xml.name() == u"property") {
        Property property;
        if (ReadProperty(property)) node.properties.append(std::move(property));
      } else if (m_xml.name() == u"widget") {
        node.children.append(VZNibForm::Node());
        ReadNode(node.children.back());
      } else {
        Fail("element " + m_xml.name().toString() + " in a widget");
      }
    }
    return !m_xml.hasError();
  }

  // Moves from the property's start tag to its end tag. The type of the value element decides the
  // type put in the QVariant, and WriteValue has to know each one of them.
  bool ReadProperty(Property& property) {
    property.name = m_xml.attributes().value(QLatin1String("name")).toUtf8();
    if (!m_xml.readNextStartElement()) {
      Fail("property without a value");
      return false;
    }
    const QString type = m_xml.name().toString();
    if (type == u"string" || type == u"cstring") {
      property.value = m_xml.readElementText();
    } else if (type == u"number") {
      // Text that is not a number becomes 0, not an error; so do missing parts of a rect, size or
      // colour below.
      property.value = m_xml.readElementText().trimmed().toInt();
    } else if (type == u"bool") {
      property.value = m_xml.readElementText().trimmed() == u"true";
    } else if (type == u"double") {
      property.value = m_xml.readElementText().trimmed().toDouble();
    } else if (type == u"rect") {
      QHash<QString, QString> parts = ReadParts();
      property.value =
          QRect(parts.value(QStringLiteral("x")).toInt(), parts.value(QStringLiteral("y")).toInt(),
                parts.value(QStringLiteral("width")).toInt(), parts.value(QStringLiteral("height")).toInt());
    } else if (type == u"sizef") {
      QHash<QString, QString> parts = ReadParts();
      property.value = QSizeF(parts.value(QStringLiteral("width")).toDouble(),
                              parts.value(QStringLiteral("height")).toDouble());
    } else if (type == u"color") {
      const QStringView alpha = m_xml.attributes().value(QLatin1String("alpha"));
      const bool hasAlpha = !alpha.isNull();
      const int alphaValue = alpha.toInt();
      QHash<QString, QString> parts = ReadParts();
      QColor colour(parts.value(QStringLiteral("red")).toInt(), parts.value(QStringLiteral("green")).toInt(),
                    parts.value(QStringLiteral("blue")).toInt());
      if (hasAlpha) colour.setAlpha(alphaValue);
      property.value = colour;
    } else if (type == u"stringlist") {
      QStringList texts;
      while (m_xml.readNextStartElement()) {
        if (m_xml.name() != u"string") {
          Fail("element " + m_xml.name().toString() + " in a string list");
          return false;
        }
        texts << m_xml.readElementText();
      }
      property.value = texts;
    } else if (type == u"set" || type == u"enum") {
      // The keys stay text here: their numbers depend on the widget's class, which is known only
      // once BuildNode has made the object.
      property.kind = type == u"set" ? Property::Kind::Set : Property::Kind::Enum;
      property.value = m_xml.readElementText().trimmed().toUtf8();
    } else {
      Fail("property type " + type);
      return false;
    }
    // The value element was the property's only one.
    if (m_xml.readNextStartElement()) Fail("second value of property " + QString::fromUtf8(property.name));
    // The look for a second value also moved the reader to the property's end tag, where
    // ReadNode's loop goes on.
    return !m_xml.hasError();
  }

  // The texts of the value element's parts (<x>, <width>, <red>, ...) by name.
  QHash<QString, QString> ReadParts() {
    QHash<QString, QString> parts;
    while (m_xml.readNextStartElement()) {
      const QString name = m_xml.name().toString();
      parts.insert(name, m_xml.readElementText().trimmed());
    }
    return parts;
  }

  void ReadConnections(QList<VZNibForm::Connection>& connections) {
    while (m_xml.readNextStartElement()) {
      if (m_xml.name() != u"connection") {
        Fail("element " + m_xml.name().toString() + " in connections");
        return;
      }
      QHash<QString, QString> parts;
      while (m_xml.readNextStartElement()) {
        const QString name = m_xml.name().toString();
        if (name == u"hints") {
          // The hints place the connection's line in the designer; nothing is built from them.
          m_xml.skipCurrentElement();
          continue;
        }
        parts.insert(name, m_xml.readElementText().trimmed());
      }
      connections.append(
          {parts.value(QStringLiteral("sender")), parts.value(QStringLiteral("signal")).toUtf8(),
           parts.value(QStringLiteral("receiver")), parts.value(QStringLiteral("slot")).toUtf8()});
    }
  }

  QXmlStreamReader m_xml;
};

// The compiled form: a header, then the widget tree depth first and the connections. Each value is its kind
// and the fields of its type, so that reading one needs no type registry.
class VZNibFormStream {
 public:
  static constexpr quint32 kMagic = 0x565a4e46;  // "VZNF"
  // To be raised whenever the layout changes, including the order of ValueKind or Property::Kind,
  // whose numbers are stored. FromCompiled turns other versions down and OfFile then reads the
  // text.
  static constexpr quint32 kVersion = 2;

  enum class ValueKind : quint8 { String, Int, Bool, Double, Rect, SizeF, Colour, Keys, StringList };

  // Each count goes before its items, so Read knows how many follow. A root with two properties
  // and one bare child is written as class, name, 2, the properties, 1, then the child's class,
  // name, 0, 0.
  static void Write(QDataStream& out, const VZNibForm::Node& node) {
    out << node.className << node.name << static_cast<quint32>(node.properties.size());
    for (const VZNibForm::Property& property : node.properties) {
      out << property.name << static_cast<quint8>(property.kind);
      WriteValue(out, property);
    }
    out << static_cast<quint32>(node.children.size());
    for (const VZNibForm::Node& child : node.children) Write(out, child);
  }

  static bool Read(QDataStream& in, VZNibForm::Node& node, int depth = 0) {
    quint32 count = 0;
    in >> node.className >> node.name >> count;
    // The count is checked before reserve, so damaged data cannot ask for a huge allocation. The
    // depth limit bounds the recursion: with the root at 0, a node at 65 is refused.
    if (in.status() != QDataStream::Ok || depth > kMaxDepth || count > kMaxCount) return false;
    node.properties.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
      VZNibForm::Property property;
      quint8 kind = 0;
      in >> property.name >> kind;
      if (kind > static_cast<quint8>(VZNibForm::Property::Kind::Enum) || !ReadValue(in, property.value))
        return false;
      property.kind = static_cast<VZNibForm::Property::Kind>(kind);
      node.properties.append(std::move(property));
    }
    in >> count;
    if (in.status() != QDataStream::Ok || count > kMaxCount) return false;
    node.children.resize(count);
    for (VZNibForm::Node& child : node.children)
      if (!Read(in, child, depth + 1)) return false;
    return in.status() == QDataStream::Ok;
  }

 private:
  static constexpr int kMaxDepth = 64;
  static constexpr quint32 kMaxCount = 100000;

  static void WriteValue(QDataStream& out, const VZNibForm::Property& property) {
    const QVariant& value = property.value;
    if (property.kind != VZNibForm::Property::Kind::Value) {
      out << static_cast<quint8>(ValueKind::Keys) << value.toByteArray();
      return;
    }
    switch (value.metaType().id()) {
      case QMetaType::QString:
        out << static_cast<quint8>(ValueKind::String) << value.toString();
        return;
      case QMetaType::QStringList:
        out << static_cast<quint8>(ValueKind::StringList) << value.toStringList();
        return;
      case QMetaType::Int:
        out << static_cast<quint8>(ValueKind::Int) << static_cast<qint32>(value.toInt());
        return;
      case QMetaType::Bool:
        out << static_cast<quint8>(ValueKind::Bool) << value.toBool();
        return;
      case QMetaType::Double:
        out << static_cast<quint8>(ValueKind::Double) << value.toDouble();
        return;
      case QMetaType::QRect: {
        const QRect r = value.toRect();
        out << static_cast<quint8>(ValueKind::Rect) << qint32(r.x()) << qint32(r.y()) << qint32(r.width())
            << qint32(r.height());
        return;
      }
      case QMetaType::QSizeF: {
        const QSizeF size = value.toSizeF();
        out << static_cast<quint8>(ValueKind::SizeF) << size.width() << size.height();
        return;
      }
      // ReadProperty makes no other type than those above and a colour. A new type needs a case of
      // its own, or it would be written as a colour.
      default: {
        const QColor colour = value.value<QColor>();
        out << static_cast<quint8>(ValueKind::Colour) << qint32(colour.red()) << qint32(colour.green())
            << qint32(colour.blue()) << qint32(colour.alpha());
        return;
      }
    }
  }

  // Each case mirrors the fields WriteValue puts out. A short read is not checked in the case
  // itself: the stream keeps its failed status, which the last line turns into false.
  static bool ReadValue(QDataStream& in, QVariant& value) {
    quint8 kind = 0;
    in >> kind;
    switch (static_cast<ValueKind>(kind)) {
      case ValueKind::String: {
        QString text;
        in >> text;
        value = text;
        break;
      }
      case ValueKind::StringList: {
        QStringList texts;
        in >> texts;
        value = texts;
        break;
      }
      case ValueKind::Int: {
        qint32 number = 0;
        in >> number;
        value = static_cast<int>(number);
        break;
      }
      case ValueKind::Bool: {
        bool flag = false;
        in >> flag;
        value = flag;
        break;
      }
      case ValueKind::Double: {
        double number = 0;
        in >> number;
        value = number;
        break;
      }
      case ValueKind::Rect: {
        qint32 x = 0, y = 0, width = 0, height = 0;
        in >> x >> y >> width >> height;
        value = QRect(x, y, width, height);
        break;
      }
      case ValueKind::SizeF: {
        double width = 0, height = 0;
        in >> width >> height;
        value = QSizeF(width, height);
        break;
      }
      case ValueKind::Colour: {
        qint32 red = 0, green = 0, blue = 0, alpha = 0;
        in >> red >> green >> blue >> alpha;
        QColor colour(red, green, blue);
        colour.setAlpha(alpha);
        value = colour;
        break;
      }
      case ValueKind::Keys: {
        QByteArray keys;
        in >> keys;
        value = keys;
        break;
      }
      default:
        return false;
    }
    return in.status() == QDataStream::Ok;
  }
};

// Tells a changed text from the compiled one's, at a start's pace: eight bytes a step (a cryptographic
// digest of the nibs took a tenth of their load). Nothing here is an adversary's input.
QByteArray VZNibForm::Digest(const QByteArray& source) {
  constexpr quint64 kPrime = 0x100000001b3ull;
  // The length goes into the start value, so texts of different length begin from different
  // states. A text of 20 bytes then takes two steps of eight and four single bytes.
  quint64 h = 0xcbf29ce484222325ull ^ static_cast<quint64>(source.size());
  const char* bytes = source.constData();
  qsizetype at = 0;
  for (; at + 8 <= source.size(); at += 8) {
    quint64 word;
    // Copied, as the address need not be aligned for a quint64.
    std::memcpy(&word, bytes + at, sizeof word);
    h = (h ^ word) * kPrime;
    // A product carries a change only towards the higher bits; this brings them back down to the
    // lower ones.
    h ^= h >> 29;
  }
  for (; at < source.size(); ++at) h = (h ^ static_cast<unsigned char>(bytes[at])) * kPrime;
  // The eight bytes lie in the machine's own order, as do the words above. A form compiled on a
  // machine of the other byte order would not match, and the text would be read.
  return QByteArray(reinterpret_cast<const char*>(&h), sizeof h);
}

// source has to be the file's text before prepare, since OfFile compares the digest with the bytes
// it read from the file.
QByteArray VZNibForm::Compiled(const QByteArray& source) const {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  // The version and byte order are fixed, so the data does not depend on the Qt release;
  // FromCompiled must set the same two before it reads.
  out.setVersion(QDataStream::Qt_6_0);
  // Strings read as they lie in memory.
  out.setByteOrder(QDataStream::LittleEndian);
  out << VZNibFormStream::kMagic << VZNibFormStream::kVersion << Digest(source);
  VZNibFormStream::Write(out, m_root);
  out << static_cast<quint32>(m_connections.size());
  for (const Connection& c : m_connections) out << c.sender << c.signal << c.receiver << c.slot;
  return bytes;
}

std::shared_ptr<const VZNibForm> VZNibForm::FromCompiled(const QByteArray& compiled,
                                                         const QByteArray& source) {
  QDataStream in(compiled);
  in.setVersion(QDataStream::Qt_6_0);
  in.setByteOrder(QDataStream::LittleEndian);
  quint32 magic = 0, version = 0;
  QByteArray digest;
  in >> magic >> version >> digest;
  if (in.status() != QDataStream::Ok || magic != VZNibFormStream::kMagic ||
      version != VZNibFormStream::kVersion || digest != Digest(source))
    return nullptr;
  auto form = std::make_shared<VZNibForm>();
  if (!VZNibFormStream::Read(in, form->m_root)) return nullptr;
  quint32 count = 0;
  in >> count;
  if (in.status() != QDataStream::Ok || count > 100000) return nullptr;
  for (quint32 i = 0; i < count; ++i) {
    Connection c;
    in >> c.sender >> c.signal >> c.receiver >> c.slot;
    form->m_connections.append(std::move(c));
  }
  // Bytes left over mean the data is not what Compiled writes, so the form is refused as well.
  if (in.status() != QDataStream::Ok || !in.atEnd()) return nullptr;
  return form;
}

std::shared_ptr<const VZNibForm> VZNibForm::Parse(const QByteArray& text, QString& error) {
  return VZNibFormReader(text).Read(error);
}

std::shared_ptr<const VZNibForm> VZNibForm::OfFile(
    const QString& path, const std::function<QByteArray(const QByteArray&)>& prepare, QString& error) {
  struct Kept {
    QByteArray source;
    std::shared_ptr<const VZNibForm> form;
  };
  // Main thread only, as every nib.
  static QHash<QString, Kept> kept;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString();
    return nullptr;
  }
  const QByteArray source = file.readAll();
  const QString key = QFileInfo(path).absoluteFilePath();
  // The whole text is compared, not a file time, so the file is read on each call and what is
  // saved is the parsing.
  if (auto found = kept.constFind(key); found != kept.constEnd() && found->source == source)
    return found->form;
  std::shared_ptr<const VZNibForm> form;
  QFile compiled(path + kVZNibFormSuffix);
  // A missing, damaged or outdated compiled file is no error: form stays null and the text is
  // parsed. prepare runs only on that path and the digest covers only the source, so a change to
  // prepare needs the compiled files made anew.
  if (compiled.open(QIODevice::ReadOnly)) form = FromCompiled(compiled.readAll(), source);
  if (!form) form = Parse(prepare(source), error);
  // A failure is not kept, so the next call tries again. A new form replaces the old one, which
  // lives on with those who still hold it.
  if (form) kept.insert(key, Kept{source, form});
  return form;
}

QWidget* VZNibForm::Build(const Maker& make) const {
  QWidget* root = BuildNode(m_root, nullptr, make);
  // Connected after the whole tree stands, as either end may be anywhere in it. "clicked()" to
  // "hide()" becomes "2clicked()" and "1hide()"; an end that is not found leaves the connection
  // out.
  for (const Connection& c : m_connections) {
    QObject* sender = ObjectByName(root, c.sender);
    QObject* receiver = ObjectByName(root, c.receiver);
    if (!sender || !receiver) continue;
    // The string form of SIGNAL() and SLOT(), as the text names them.
    QObject::connect(sender, "2" + c.signal, receiver, "1" + c.slot);
  }
  return root;
}

// Goes depth first: the object, its name, its properties in order, then its children. make must
// not return null, as the result is used at once.
QWidget* VZNibForm::BuildNode(const Node& node, QWidget* parent, const Maker& make) const {
  QWidget* widget = make(node.className, parent);
  widget->setObjectName(node.name);
  const QMetaObject* meta = widget->metaObject();
  for (const Property& property : node.properties) {
    QVariant value = property.value;
    if (property.kind != Property::Kind::Value) {
      // Keys mean something only to a declared property of an enum or flags type.
      const int index = meta->indexOfProperty(property.name.constData());
      // A property the class does not declare is skipped here, whereas a plain value of such a
      // name is set as a dynamic property.
      if (index < 0) continue;
      const QMetaEnum keys = meta->property(index).enumerator();
      const QByteArray text = property.value.toByteArray();
      // A set may join keys: "Qt::AlignLeft|Qt::AlignTop" gives 1 | 32 = 33. An enum has a single
      // key.
      value = property.kind == Property::Kind::Set ? keys.keysToValue(text.constData())
                                                   : keys.keyToValue(text.constData());
    }
    // parent is null for the root alone. A root rect of 10, 20, 320, 480 just resizes it to 320 by
    // 480; objects under a VZNibObjects root are children and get their full rect.
    if (!parent && property.name == "geometry") {
      // The root is placed by whoever takes it: its geometry gives its size.
      widget->resize(value.toRect().size());
    } else {
      widget->setProperty(property.name.constData(), value);
    }
  }
  for (const Node& child : node.children) BuildNode(child, widget, make);
  return widget;
}

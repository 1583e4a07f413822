// A nib's text read once into the form its objects are built from: the widget tree with each widget's
// class, name and properties, and the signal-to-slot connections. Each build makes the objects from the
// kept form, as a designer-file loader makes them from the text: the root's geometry gives its size only,
// every other property is set by name (sets and enums through the class's declared property), then the
// connections are made. A nib file's form is kept while the file stays as it was.
//
// The bundle holds each nib's form compiled at build time ("<name>.ui.form" beside "<name>.ui"), with the
// digest of the text it was compiled from: a start reads it instead of the text's XML. A nib whose text
// differs from its compiled form (or that has none) is read from its text.
#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QWidget;

// The compiled form beside a nib: "<name>.ui" + this.
inline constexpr const char* kVZNibFormSuffix = ".form";

class VZNibForm {
 public:
  // Makes one object of a class by name; never null (a stand-in for a class it cannot make).
  using Maker = std::function<QWidget*(const QString& className, QWidget* parent)>;

  // Null, with the reason in error, for a text that is not a nib or holds what no build makes.
  static std::shared_ptr<const VZNibForm> Parse(const QByteArray& text, QString& error);
  // The kept form of a nib file (its text through prepare first); parsed again when the file changed.
  static std::shared_ptr<const VZNibForm> OfFile(const QString& path,
                                                 const std::function<QByteArray(const QByteArray&)>& prepare,
                                                 QString& error);

  // The compiled form of the form read from source (the nib's text as its file holds it).
  QByteArray Compiled(const QByteArray& source) const;
  // The form compiled from source; null when compiled is not one, or was compiled from another text.
  static std::shared_ptr<const VZNibForm> FromCompiled(const QByteArray& compiled, const QByteArray& source);

  // The root object with its descendants and connections; the caller owns it.
  QWidget* Build(const Maker& make) const;

 private:
  struct Property {
    enum class Kind { Value, Set, Enum };
    QByteArray name;
    Kind kind = Kind::Value;
    QVariant value;  // the keys' text for a set or an enum
  };
  struct Node {
    QString className;
    QString name;
    QList<Property> properties;
    QList<Node> children;
  };
  struct Connection {
    QString sender;
    QByteArray signal;
    QString receiver;
    QByteArray slot;
  };

  QWidget* BuildNode(const Node& node, QWidget* parent, const Maker& make) const;
  static QByteArray Digest(const QByteArray& source);

  Node m_root;
  QList<Connection> m_connections;

  friend class VZNibFormReader;
  friend class VZNibFormStream;
};

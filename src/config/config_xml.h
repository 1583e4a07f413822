// The element tree of one XML configuration text and CVZXmlParser, the wrapper the object factory reads
// it through. Input is NUL-terminated UTF-16; names, attribute values and texts come back as
// NUL-terminated UTF-16 owned by the tree.
#pragma once

#include <memory>
#include <vector>

#include "kit/vz_containers.h"
#include "kit/vz_string.h"

// Deeper nesting than this is refused as malformed, so the recursive walks over the tree stay bounded.
constexpr int kVZXmlMaxDepth = 256;

enum VZXmlNodeKind : int {
  VZ_XML_NODE_ELEMENT = 0,
  VZ_XML_NODE_TEXT = 1,
};

class CVZXmlElement;

// One child of an element: an element or a text (a run of character data that is not only white space).
struct CVZXmlNode {
  VZXmlNodeKind m_nKind = VZ_XML_NODE_TEXT;
  std::unique_ptr<CVZXmlElement> m_pElement;  // VZ_XML_NODE_ELEMENT only
  CVZString16 m_strText;                      // VZ_XML_NODE_TEXT only
};

struct CVZXmlAttribute {
  CVZString16 m_strName;
  CVZString16 m_strValue;
};

// An element with its attributes and child nodes in document order. The parser's root is a synthetic
// element with an empty name whose children are the document's top-level nodes.
class CVZXmlElement {
 public:
  CVZXmlElement() = default;
  CVZXmlElement(const CVZXmlElement&) = delete;
  CVZXmlElement& operator=(const CVZXmlElement&) = delete;
  ~CVZXmlElement();

  const CVZString16& GetName() const { return m_strName; }
  int GetNodeCount() const { return static_cast<int>(m_aNodes.size()); }
  // Null outside the range.
  const CVZXmlNode* GetNode(int i) const;
  int GetAttributeCount() const { return static_cast<int>(m_aAttributes.size()); }
  const CVZXmlAttribute* GetAttribute(int i) const;

 private:
  friend class CVZXmlParser;

  CVZString16 m_strName;
  std::vector<CVZXmlAttribute> m_aAttributes;
  std::vector<CVZXmlNode> m_aNodes;
};

class CVZXmlParser {
 public:
  CVZXmlParser();
  CVZXmlParser(const CVZXmlParser&) = delete;
  CVZXmlParser& operator=(const CVZXmlParser&) = delete;
  virtual ~CVZXmlParser();

  // Replaces any previous tree by the tree of the text. 1 when the text parsed and the root holds at
  // least one node; otherwise no tree is kept, the error is recorded, an assertion is logged and 0.
  int ParseXml(const unsigned short* text);
  // The synthetic root, null when nothing parsed.
  CVZXmlElement* GetRoot() const { return m_pRoot.get(); }
  void Reset();

  // The last parse's error: code 0 for none, else nonzero with the 1-based line and column.
  int GetErrorCode() const { return m_nErrorCode; }
  int GetErrorLine() const { return m_nErrorLine; }
  int GetErrorColumn() const { return m_nErrorColumn; }

  // Element accessors; each answers 0 or null for a null element.
  static int GetSonElementCount(const CVZXmlElement* elem);
  // The last text child's text, or null.
  static const unsigned short* GetText(const CVZXmlElement* elem);
  // The value of the attribute whose name equals name exactly, or null.
  static const unsigned short* GetAttributeValue(const CVZXmlElement* elem, const unsigned short* name);
  // GetAttributeValue with "value".
  static const unsigned short* GetLableValue(const CVZXmlElement* elem);
  // Appends (borrowed) every descendant element named name, depth first in document order, not
  // descending into an element once it is found. Returns the number appended.
  static int GetElementWithName(const CVZXmlElement* elem, const unsigned short* name,
                                CVZArrayPtr<CVZXmlElement>* out);

 private:
  std::unique_ptr<CVZXmlElement> m_pRoot;
  int m_nErrorCode = 0;
  int m_nErrorLine = 0;
  int m_nErrorColumn = 0;
};

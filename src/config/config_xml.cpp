/*
 * Turns a UTF-16 XML text into a tree of elements with QXmlStreamReader and answers lookups on it.
 * ParseXml builds the tree under a local root, keeping a stack of the open elements, and hands it
 * to m_pRoot only when the whole text parsed, so a failed parse leaves no partial tree. The static
 * lookups walk the finished tree without changing it. What they return is borrowed from the tree
 * and dies with the next ParseXml, Reset or the parser itself.
 */
#include "config/config_xml.h"

#include <QString>
#include <QXmlStreamReader>

#include "kit/vz_base.h"
#include "kit/vz_trace.h"

namespace {

// A parse stopped by our own depth limit, beyond QXmlStreamReader's error codes.
constexpr int kErrorTooDeep = 100;
// An input that is no text at all.
constexpr int kErrorNoText = 101;

void AssignUnits(CVZString16& out, QStringView s) {
  // An empty attribute still answers an (empty) value, never null.
  if (s.isEmpty()) {
    out = VZU16(u"");
    return;
  }
  // The view may be a slice of a longer string with no terminator behind it, so the length goes
  // along.
  out.Copy(reinterpret_cast<const unsigned short*>(s.utf16()), static_cast<int>(s.size()));
}

// Also true for an empty string. Other blanks, such as a no-break space, count as text.
bool IsWhiteSpace(const QString& s) {
  for (QChar c : s) {
    if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') return false;
  }
  return true;
}

}  // namespace

CVZXmlElement::~CVZXmlElement() {
  // Children are taken apart level by level so that deleting a deep tree does not recurse per level.
  std::vector<std::unique_ptr<CVZXmlElement>> pending;
  for (CVZXmlNode& node : m_aNodes) {
    if (node.m_pElement) pending.push_back(std::move(node.m_pElement));
  }
  while (!pending.empty()) {
    // By the end of each round elem has lost its child elements to pending, so its own destructor
    // finds nothing left to descend into.
    std::unique_ptr<CVZXmlElement> elem = std::move(pending.back());
    pending.pop_back();
    for (CVZXmlNode& node : elem->m_aNodes) {
      if (node.m_pElement) pending.push_back(std::move(node.m_pElement));
    }
  }
}

const CVZXmlNode* CVZXmlElement::GetNode(int i) const {
  if (i < 0 || i >= GetNodeCount()) return nullptr;
  return &m_aNodes[static_cast<size_t>(i)];
}

const CVZXmlAttribute* CVZXmlElement::GetAttribute(int i) const {
  if (i < 0 || i >= GetAttributeCount()) return nullptr;
  return &m_aAttributes[static_cast<size_t>(i)];
}

CVZXmlParser::CVZXmlParser() = default;

CVZXmlParser::~CVZXmlParser() = default;

void CVZXmlParser::Reset() {
  m_pRoot.reset();
}

int CVZXmlParser::ParseXml(const unsigned short* text) {
  Reset();
  // Cleared before the null check, so the error getters describe this parse and not an earlier
  // one.
  m_nErrorCode = 0;
  m_nErrorLine = 0;
  m_nErrorColumn = 0;
  if (!text) {
    m_nErrorCode = kErrorNoText;
    VZ_ASSERT(NULL != text);
    return 0;
  }

  QString source = QString::fromUtf16(reinterpret_cast<const char16_t*>(text), VZWcslen(text));
  QXmlStreamReader reader(source);
  // Names are matched as written, prefixes included.
  reader.setNamespaceProcessing(false);

  auto root = std::make_unique<CVZXmlElement>();
  // The innermost open element is at the back, the synthetic root at the bottom. The raw pointers
  // stay valid while m_aNodes grows, because a reallocation moves the owning pointers and not the
  // elements.
  std::vector<CVZXmlElement*> open{root.get()};
  QString pendingText;
  // Text between two pieces of markup becomes one text node unless it is only white space.
  auto flushText = [&]() {
    if (!pendingText.isEmpty() && !IsWhiteSpace(pendingText)) {
      CVZXmlNode node;
      node.m_nKind = VZ_XML_NODE_TEXT;
      AssignUnits(node.m_strText, pendingText);
      open.back()->m_aNodes.push_back(std::move(node));
    }
    pendingText.clear();
  };

  while (!reader.atEnd()) {
    QXmlStreamReader::TokenType token = reader.readNext();
    if (token == QXmlStreamReader::Characters) {
      // Character data can arrive in several tokens, for example around a CDATA section, so it is
      // gathered until markup ends the run.
      pendingText += reader.text();
      continue;
    }
    if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::EndElement ||
        token == QXmlStreamReader::Comment || token == QXmlStreamReader::ProcessingInstruction) {
      // Must run before the stack changes, so that the text lands in the element that encloses it.
      // A comment splits a text too: "a<!--c-->b" gives the two nodes "a" and "b".
      flushText();
    }
    if (token == QXmlStreamReader::StartElement) {
      // The stack also holds the synthetic root, so 256 nested elements pass (size 256 before the
      // last one is pushed) and the 257th is refused.
      if (static_cast<int>(open.size()) > kVZXmlMaxDepth) {
        m_nErrorCode = kErrorTooDeep;
        m_nErrorLine = static_cast<int>(reader.lineNumber());
        m_nErrorColumn = static_cast<int>(reader.columnNumber());
        break;
      }
      auto elem = std::make_unique<CVZXmlElement>();
      AssignUnits(elem->m_strName, reader.qualifiedName());
      const QXmlStreamAttributes attributes = reader.attributes();
      elem->m_aAttributes.reserve(static_cast<size_t>(attributes.size()));
      for (const QXmlStreamAttribute& a : attributes) {
        CVZXmlAttribute attribute;
        AssignUnits(attribute.m_strName, a.qualifiedName());
        AssignUnits(attribute.m_strValue, a.value());
        elem->m_aAttributes.push_back(std::move(attribute));
      }
      // Taken before the move below empties elem; the stack needs the pointer after the node owns
      // the element.
      CVZXmlElement* raw = elem.get();
      CVZXmlNode node;
      node.m_nKind = VZ_XML_NODE_ELEMENT;
      node.m_pElement = std::move(elem);
      open.back()->m_aNodes.push_back(std::move(node));
      open.push_back(raw);
    } else if (token == QXmlStreamReader::EndElement) {
      // The root stays on the stack, so open.back() is valid throughout the loop.
      if (open.size() > 1) open.pop_back();
    }
  }

  // The depth limit leaves the loop with its own code and position, which the reader's state must
  // not replace.
  if (m_nErrorCode == 0 && reader.hasError()) {
    m_nErrorCode = static_cast<int>(reader.error());
    m_nErrorLine = static_cast<int>(reader.lineNumber());
    m_nErrorColumn = static_cast<int>(reader.columnNumber());
  }
  if (m_nErrorCode != 0 || root->GetNodeCount() < 1) {
    Fun_Vz_Trace_ToFile("xml parse error %d at line %d column %d", m_nErrorCode, m_nErrorLine,
                        m_nErrorColumn);
    VZ_ASSERT_FAIL();
    return 0;
  }
  m_pRoot = std::move(root);
  return 1;
}

int CVZXmlParser::GetSonElementCount(const CVZXmlElement* elem) {
  if (!elem) return 0;
  int count = 0;
  for (const CVZXmlNode& node : elem->m_aNodes) {
    if (node.m_nKind == VZ_XML_NODE_ELEMENT) ++count;
  }
  return count;
}

const unsigned short* CVZXmlParser::GetText(const CVZXmlElement* elem) {
  if (!elem) return nullptr;
  // Searched from the end: for <a>x<b/>y</a> the answer is "y".
  for (auto it = elem->m_aNodes.rbegin(); it != elem->m_aNodes.rend(); ++it) {
    if (it->m_nKind == VZ_XML_NODE_TEXT) return it->m_strText.Ptr();
  }
  return nullptr;
}

const unsigned short* CVZXmlParser::GetAttributeValue(const CVZXmlElement* elem, const unsigned short* name) {
  if (!elem || !name) return nullptr;
  for (const CVZXmlAttribute& a : elem->m_aAttributes) {
    if (a.m_strName.Ptr() && VZWcscmp(a.m_strName.Ptr(), name) == 0) return a.m_strValue.Ptr();
  }
  return nullptr;
}

const unsigned short* CVZXmlParser::GetLableValue(const CVZXmlElement* elem) {
  return GetAttributeValue(elem, VZU16(u"value"));
}

// The name of elem itself is not tested, and out keeps what it already held. For
// <g><i><i/></i></g> searched from g for "i", only the outer i is added. The recursion goes no
// deeper than the parser's nesting limit.
int CVZXmlParser::GetElementWithName(const CVZXmlElement* elem, const unsigned short* name,
                                     CVZArrayPtr<CVZXmlElement>* out) {
  if (!elem || !name || !out) return 0;
  int found = 0;
  for (const CVZXmlNode& node : elem->m_aNodes) {
    CVZXmlElement* child = node.m_pElement.get();
    // Text nodes carry no element.
    if (!child) continue;
    if (child->m_strName.Ptr() && VZWcscmp(child->m_strName.Ptr(), name) == 0) {
      if (out->Add(child)) ++found;
    } else {
      found += GetElementWithName(child, name, out);
    }
  }
  return found;
}

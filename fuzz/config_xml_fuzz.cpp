// Feeds arbitrary bytes to the configuration reader as a damaged or foreign XML configuration file would
// reach it: as the file's UTF-16 units, or (an input starting with '<', as the seeds do) as UTF-8 text.
// The parser's tree is walked as the object factory walks it, then the manager builds its objects.
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "config/config_manager.h"
#include "config/config_xml.h"
#include "kit/vz_containers.h"

namespace {

// Depth of the tree below elem; the parser must have refused anything deeper than its limit.
int Walk(const CVZXmlElement* elem, int depth) {
  if (depth > kVZXmlMaxDepth + 1) __builtin_trap();
  if (elem->GetNode(-1) || elem->GetNode(elem->GetNodeCount())) __builtin_trap();
  if (elem->GetAttribute(elem->GetAttributeCount())) __builtin_trap();
  CVZXmlParser::GetText(elem);
  CVZXmlParser::GetLableValue(elem);
  CVZXmlParser::GetAttributeValue(elem, VZU16(u"name"));
  int deepest = depth;
  for (int i = 0; i < elem->GetNodeCount(); ++i) {
    const CVZXmlNode* node = elem->GetNode(i);
    if (!node) __builtin_trap();
    if (node->m_nKind == VZ_XML_NODE_ELEMENT) {
      if (!node->m_pElement) __builtin_trap();
      const int below = Walk(node->m_pElement.get(), depth + 1);
      if (below > deepest) deepest = below;
    }
  }
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 18)) return 0;
  std::vector<unsigned short> text;
  if (size > 0 && data[0] == '<') {
    const QString utf8 = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    text.assign(utf8.utf16(), utf8.utf16() + utf8.size());
  } else {
    for (size_t i = 0; i + 1 < size; i += 2)
      text.push_back(static_cast<unsigned short>(data[i] | data[i + 1] << 8));
  }
  text.push_back(0);

  CVZXmlParser parser;
  if (parser.ParseXml(text.data())) {
    if (!parser.GetRoot() || parser.GetErrorCode() != 0) __builtin_trap();
    Walk(parser.GetRoot(), 0);
    CVZArrayPtr<CVZXmlElement> classes;
    const int found = CVZXmlParser::GetElementWithName(parser.GetRoot(), VZU16(u"class"), &classes);
    if (found != classes.GetSize()) __builtin_trap();
  } else if (parser.GetRoot() || parser.GetErrorCode() == 0) {
    __builtin_trap();
  }

  CVZConfigManager manager;
  manager.LoadXmlBufToObj(text.data());
  return 0;
}

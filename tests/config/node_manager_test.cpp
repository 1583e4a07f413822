#include "config/node_manager.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "config/resource_files.h"
#include "config/string_table.h"
#include "kit/app_paths.h"
#include "kit/vz_trace.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

namespace {

// Little-endian bytes of hand-made resource files.
struct NodeManagerBytes {
  std::string b;
  NodeManagerBytes& U8(unsigned v) {
    b.push_back(static_cast<char>(v & 0xFF));
    return *this;
  }
  NodeManagerBytes& U16(unsigned v) { return U8(v).U8(v >> 8); }
  NodeManagerBytes& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  NodeManagerBytes& Text(const std::u16string& s) {
    U16(static_cast<unsigned>(s.size()));
    for (char16_t c : s) U16(c);
    return *this;
  }
  NodeManagerBytes& Raw(const std::string& more) {
    b += more;
    return *this;
  }
  int Size() const { return static_cast<int>(b.size()); }
};

uint32_t KindWord(uint32_t kind) {
  return kind << kVZNodeKindShift;
}

NodeManagerBytes Head(const std::u16string& version, const std::vector<uint32_t>& colours, unsigned count) {
  NodeManagerBytes h;
  h.Text(version).U16(static_cast<unsigned>(colours.size()));
  for (uint32_t c : colours) h.U32(c);
  h.U16(count);
  return h;
}

NodeManagerBytes Page(unsigned id, unsigned style = 0) {
  NodeManagerBytes r;
  r.U32(KindWord(0)).U16(id).U32(0).U16(0).U16(0).U16(0).U16(0).U16(style).U16(0);
  r.Text(u"").Text(u"").U16(0).U16(0);
  return r;
}

struct Item {
  unsigned id;
  uint32_t type;
  unsigned pageList;
  std::u16string second;
};

NodeManagerBytes Menu(unsigned id, const std::vector<Item>& items) {
  NodeManagerBytes s;
  s.U8(static_cast<unsigned>(items.size())).U8(0);
  for (const Item& it : items)
    s.U16(it.id).U32(it.type).U16(0).U16(it.pageList).U16(0).Text(u"").Text(it.second);
  NodeManagerBytes r;
  r.U32(KindWord(kVZNodeKindMenu)).U16(id).Text(u"").U16(0).U16(static_cast<unsigned>(s.Size())).Raw(s.b);
  return r;
}

constexpr uint32_t kPageListItem = 7u << 28;
uint32_t TabItem(unsigned page) {
  return (3u << 28) | page;
}

std::u16string NodeManagerStr(CVZString16* s) {
  if (!s || !s->Ptr()) return u"";
  return std::u16string(reinterpret_cast<const char16_t*>(s->Ptr()), static_cast<size_t>(s->GetLength()));
}

std::u16string NodeManagerStr(const QJsonValue& v) {
  return v.toString().toStdU16String();
}

// The bundle's string table in place, a fresh document folder and a fresh manager.
class NodeManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_oldDocuments = g_strDocumentPath;
    m_oldBundle = g_strPackagePath;
    g_strDocumentPath = m_documents.path();
    g_strPackagePath = vztest::BundleDir();
    ASSERT_EQ(m_strings.LoadHashContextFromFile("string.dat"), 1);
    m_oldTable = VZSetStringTable(&m_strings);
    m_manager.Init();
  }
  void TearDown() override {
    VZSetStringTable(m_oldTable);
    g_strDocumentPath = m_oldDocuments;
    g_strPackagePath = m_oldBundle;
  }

  int Load(const NodeManagerBytes& file) {
    return m_manager.LoadFromBuffer(VZ_RES_RESOURCE, file.b.data(), file.Size());
  }

  static std::string BundleFile() {
    return vztest::ReadWholeFile(std::string(vztest::BundleDir()) + "/resource.dat");
  }

  vztest::TempDir m_documents;
  std::string m_oldDocuments;
  std::string m_oldBundle;
  CVZStringLoader m_strings;
  CVZStringLoader* m_oldTable = nullptr;
  CVZNodeManager m_manager;
};

// ---- the bundle's file ----

void ExpectPageMatches(CVZNodeManager& manager, const QJsonObject& source) {
  auto id = static_cast<unsigned short>(source["id"].toInt());
  SCOPED_TRACE(id);
  CVZPageNode* page = manager.GetPageNode(id);
  ASSERT_TRUE(page);
  EXPECT_EQ(NodeManagerStr(page->GetPageXib()), NodeManagerStr(source["nib"]));
  EXPECT_EQ(NodeManagerStr(page->GetPageText2()), NodeManagerStr(source["text2"]));
  EXPECT_EQ(page->GetStackLevel(), source["stackLevel"].toInt());
  EXPECT_EQ(page->GetStyleID(), source["style"].toInt());
  EXPECT_EQ(page->HasStaticBar(), source["style"].toInt() == 1 ? 1 : 0);
  EXPECT_EQ(manager.IsNeedShowStaticBar(id), page->HasStaticBar());
  EXPECT_EQ(page->GetQueueID(), source["queue"].toInt());
  if (source["kind"].toString() == "queue") {
    EXPECT_EQ(page->GetType(), kVZNodeTypeQueue);
    EXPECT_EQ(page->GetQueueType(), source["queueType"].toInt());
    EXPECT_EQ(page->GetQueueShowType(), source["showType"].toInt());
  } else {
    EXPECT_EQ(page->GetQueueType(), 0);
  }
  QJsonArray components = source["components"].toArray();
  ASSERT_EQ(page->GetCtrlCount(), components.size());
  for (int i = 0; i < components.size(); ++i) {
    QJsonObject c = components[i].toObject();
    CVZComponentNode* node = page->GetComponentNode(i);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->GetIndex(), i);
    if (c.contains("subpage")) {
      ASSERT_EQ(node->GetClassType(), kVZSubpageNodeClassType);
      auto* subpage = static_cast<CVZSubpageNode*>(node);
      EXPECT_EQ(subpage->GetLinkID(), c["subpage"].toInt());
      EXPECT_EQ(subpage->GetQueueID(), c["queue"].toInt());
      EXPECT_EQ(node->GetID(), c["subpage"].toInt());
      continue;
    }
    EXPECT_EQ(node->GetClassType(), kVZComponentNodeClassType);
    EXPECT_EQ(node->GetID(), c["id"].toInt());
    EXPECT_EQ(node->GetTypeWord(), c["type"].toString().toUInt(nullptr, 0));
    EXPECT_EQ(NodeManagerStr(node->GetText()), NodeManagerStr(c["text"]));
    EXPECT_EQ(node->GetStyleID(), c["style"].toInt());
    EXPECT_EQ(node->GetLayoutId(), c["layout"].toInt());
    QJsonArray params = c["params"].toArray();
    ASSERT_EQ(node->GetParamList() ? node->GetParamList()->GetSize() : 0, params.size());
    for (int p = 0; p < params.size(); ++p)
      EXPECT_EQ(NodeManagerStr(node->GetParamList()->GetAt(p)), NodeManagerStr(params[p]));
    QJsonArray dataIds = c["dataIds"].toArray();
    ASSERT_EQ(node->GetDataIDList() ? node->GetDataIDList()->GetSize() : 0, dataIds.size());
    for (int d = 0; d < dataIds.size(); ++d) EXPECT_EQ(node->GetDataIDList()->GetAt(d), dataIds[d].toInt());
    uint32_t property = c["property"].isString() ? c["property"].toString().toUInt(nullptr, 0)
                                                 : static_cast<uint32_t>(c["property"].toInt());
    if (c.contains("specProperty")) property |= kVZPropertyHasSpecProperty;
    if (c.contains("menuId")) property |= kVZPropertyHasMenuId;
    EXPECT_EQ(node->GetProperty(), property);
    EXPECT_EQ(node->GetSpecProperty(), static_cast<uint32_t>(c["specProperty"].toInt()));
    EXPECT_EQ(node->GetMenuId(), c["menuId"].toInt());
  }
}

// Every page a source page list names (ids and both ends and the middle of ranges) is in the item's list.
void ExpectPageListMatches(CVZMenuItemNode* item, const QJsonArray& pages) {
  for (const QJsonValue& entry : pages) {
    if (entry.isArray()) {
      int low = entry.toArray()[0].toInt();
      int high = entry.toArray()[1].toInt();
      for (int id : {low, (low + high) / 2, high})
        EXPECT_EQ(item->IsInList(static_cast<unsigned short>(id)), 1) << id;
      // The id after the range is out of it, unless the list names it of its own.
      if (!pages.contains(QJsonValue(high + 1)))
        EXPECT_EQ(item->IsInList(static_cast<unsigned short>(high + 1)), 0) << high + 1;
    } else {
      EXPECT_EQ(item->IsInList(static_cast<unsigned short>(entry.toInt())), 1) << entry.toInt();
    }
  }
}

void ExpectMenuMatches(CVZNodeManager& manager, const QJsonObject& source) {
  auto id = static_cast<unsigned short>(source["id"].toInt());
  SCOPED_TRACE(id);
  CVZBaseNode* node = manager.GetNode(id);
  ASSERT_TRUE(node);
  ASSERT_EQ(node->GetClassType(), kVZMenuNodeClassType);
  EXPECT_EQ(manager.GetPageNode(id), nullptr);
  auto* menu = static_cast<CVZMenuNode*>(node);
  EXPECT_EQ(NodeManagerStr(menu->GetTitle()), NodeManagerStr(source["title"]));
  QJsonArray items = source["items"].toArray();
  ASSERT_EQ(menu->GetMenuItemCount(), items.size());
  for (int i = 0; i < items.size(); ++i) {
    QJsonObject it = items[i].toObject();
    CVZMenuItemNode* item = menu->GetMenuItemNode(i);
    ASSERT_TRUE(item);
    EXPECT_EQ(menu->GetMenuItemID(i), it["id"].toInt());
    EXPECT_EQ(item->GetCommandType(), it["command"].toInt());
    EXPECT_EQ(item->GetLinkID(), it["link"].toInt());
    EXPECT_EQ(item->GetPageListId(), it["pageList"].toInt());
    EXPECT_EQ(item->GetStyleID(), it["style"].toInt());
    EXPECT_EQ(item->GetMenuItemDataId(), it["dataId"].toInt());
    EXPECT_EQ(NodeManagerStr(item->GetText()), NodeManagerStr(it["text"]));
    EXPECT_EQ(NodeManagerStr(item->GetPicName()), NodeManagerStr(it["picture"]));
    if (item->GetCommandType() == kVZCommandTypePageList) ExpectPageListMatches(item, it["pages"].toArray());
  }
}

TEST_F(NodeManagerTest, BundleFileHoldsWhatItsSourceSays) {
  std::string json =
      vztest::ReadWholeFile(std::string(vztest::SourceDir()) + "/bundle/sources/resource.json");
  QJsonParseError error;
  QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  QJsonObject source = doc.object();

  // The file's page lists are written with the string table's punctuation.
  EXPECT_EQ(NodeManagerStr(VZGetStringWithId(kVZStrIdListSeparator)),
            NodeManagerStr(source["listSeparator"]));
  EXPECT_EQ(NodeManagerStr(VZGetStringWithId(kVZStrIdRangeMark)), NodeManagerStr(source["rangeMark"]));

  std::string file = BundleFile();
  ASSERT_FALSE(file.empty());
  int before = VZTraceAssertionCount();
  EXPECT_EQ(CVZNodeManager::ValidateResource(file.data(), static_cast<int>(file.size())), 1);
  ASSERT_EQ(m_manager.LoadAllNodeRes(), kVZNodeLoadOk);
  EXPECT_EQ(VZTraceAssertionCount(), before);

  EXPECT_STREQ(m_manager.GetVersion().Ptr(), source["version"].toString().toStdString().c_str());
  QJsonArray colours = source["colors"].toArray();
  ASSERT_EQ(m_manager.GetColorCount(), colours.size());
  for (int i = 0; i < colours.size(); ++i) {
    EXPECT_EQ(m_manager.GetColor(i), colours[i].toString().mid(1).toLong(nullptr, 16)) << i;
  }
  QJsonArray nodes = source["nodes"].toArray();
  EXPECT_EQ(m_manager.GetNodeCount(), nodes.size());
  EXPECT_EQ(m_manager.GetLoadedNodeCount(), nodes.size());
  for (const QJsonValue& n : nodes) {
    if (n.toObject()["kind"].toString() == "menu") {
      ExpectMenuMatches(m_manager, n.toObject());
    } else {
      ExpectPageMatches(m_manager, n.toObject());
    }
  }
}

TEST_F(NodeManagerTest, BundleFileAnswersTheToolBarQueries) {
  ASSERT_EQ(m_manager.LoadAllNodeRes(), kVZNodeLoadOk);
  ASSERT_TRUE(m_manager.GetToolBarNode());
  ASSERT_TRUE(m_manager.GetToolBarStackNode());
  ASSERT_TRUE(m_manager.GetPopPortraitToolBarNode());
  ASSERT_TRUE(m_manager.GetPopLandscapeToolBarNode());
  ASSERT_TRUE(m_manager.GetRealtimeDataRequirePageSet());

  // Tabs: 0 home, 1 market, 2 self-stocks, 3 trading, 4 news.
  struct TabCase {
    unsigned short page;
    int current;
    int tab;
  };
  const TabCase tabs[] = {
      {2790, -1, 0}, {2602, 0, 3}, {2604, 1, 3},
      {2706, 0, 4},  {2202, 2, 1}, {2205, 1, 1},  // the market tab shows the quote page while it is current
      {2205, 2, 2},                               // and so does the self-stock tab
      {2205, 0, 0},                               // the home tab keeps the quote pages it opens
      {2205, 3, 2},                               // from elsewhere the last list that holds it wins
      {9999, 0, -1},
  };
  for (const TabCase& c : tabs) EXPECT_EQ(m_manager.GetToolBarItemIndex(c.page, c.current), c.tab) << c.page;

  EXPECT_EQ(m_manager.IsPopPortraitNodeID(2800), 1);
  EXPECT_EQ(m_manager.IsPopPortraitNodeID(2728), 1) << "the pushed-news reader";
  EXPECT_EQ(m_manager.GetToolBarItemIndex(2728, 0), -1);
  EXPECT_EQ(m_manager.IsPopPortraitNodeID(2205), 0);
  EXPECT_EQ(m_manager.IsPopLandscapeNodeID(2215), 1);
  EXPECT_EQ(m_manager.IsPopLandscapeNodeID(2216), 0);
  EXPECT_EQ(m_manager.GetNodeBelongPagelistId(2602), 4);
  EXPECT_EQ(m_manager.IsNodeBelongPagelistId(3, 2205), 1);
  EXPECT_EQ(m_manager.IsNodeBelongPagelistId(4, 2205), 0);
  EXPECT_EQ(m_manager.IsRequireRealTimeData(9001), 1);
  EXPECT_EQ(m_manager.IsRequireRealTimeData(2216), 1);
  EXPECT_EQ(m_manager.IsRequireRealTimeData(2602), 0);
  EXPECT_EQ(m_manager.IsNeedShowStaticBar(2201), 1);
  EXPECT_EQ(m_manager.IsNeedShowStaticBar(2205), 0);
  EXPECT_EQ(m_manager.IsNeedShowStaticBar(1), 0);
  EXPECT_EQ(m_manager.IsNeedShowStaticBar(-5), 0);
}

TEST_F(NodeManagerTest, EveryCutOfTheBundleFileIsRefusedAndReadSafely) {
  std::string file = BundleFile();
  ASSERT_GT(file.size(), 100u);
  // The trace goes nowhere here: thousands of cuts would otherwise fill the document folder's log.
  g_strDocumentPath.clear();
  // A cut never yields more nodes than the whole file holds.
  CVZNodeManager whole;
  whole.Init();
  ASSERT_EQ(whole.LoadFromBuffer(VZ_RES_RESOURCE, file.data(), static_cast<int>(file.size())), kVZNodeLoadOk);
  const int allNodes = whole.GetLoadedNodeCount();
  CVZNodeManager manager;
  manager.Init();
  for (size_t n = 0; n < file.size(); ++n) {
    std::vector<char> cut(file.begin(), file.begin() + static_cast<long>(n));  // exact size for ASan
    const char* data = cut.empty() ? nullptr : cut.data();
    // One read per cut: refused means what validation refuses, a bad head or a structural fault.
    VZNodeParseReport report;
    int result = manager.LoadFromBuffer(VZ_RES_RESOURCE, data, static_cast<int>(n), report);
    ASSERT_TRUE(result == kVZNodeLoadFormatError || (result == kVZNodeLoadOk && report.nStructuralFaults > 0))
        << n;
    EXPECT_LE(manager.GetLoadedNodeCount(), allNodes);
    manager.GetToolBarItemIndex(2205, 1);
    manager.IsPopPortraitNodeID(2800);
    manager.IsRequireRealTimeData(2205);
  }
  for (size_t n : {size_t{0}, size_t{9}, size_t{10}, file.size() / 2, file.size() - 1}) {
    EXPECT_EQ(CVZNodeManager::ValidateResource(file.data(), static_cast<int>(n)), 0) << n;
  }
  EXPECT_EQ(CVZNodeManager::ValidateResource(file.data(), static_cast<int>(file.size())), 1);
}

// ---- hand-made files ----

TEST_F(NodeManagerTest, HeadOnlyFileLoadsAnEmptyModel) {
  EXPECT_STREQ(m_manager.GetVersion().Ptr(), "00");
  EXPECT_EQ(Load(Head(u"00", {}, 0)), kVZNodeLoadOk);
  EXPECT_EQ(m_manager.GetLoadedNodeCount(), 0);
  EXPECT_EQ(m_manager.GetToolBarNode(), nullptr);
  EXPECT_EQ(m_manager.GetToolBarItemIndex(2205, 0), -1);
  EXPECT_EQ(m_manager.GetNodeBelongPagelistId(2205), -1);
  EXPECT_EQ(m_manager.IsPopPortraitNodeID(2800), 0);
  EXPECT_EQ(m_manager.IsRequireRealTimeData(2205), 0);
  EXPECT_EQ(m_manager.GetColor(255), 0);
  EXPECT_EQ(m_manager.GetColor(0), 0);
}

TEST_F(NodeManagerTest, BadHeadIsRefusedAndKeepsTheModelLoadedBefore) {
  NodeManagerBytes good = Head(u"1.0", {0x78563412u}, 1);
  good.Raw(Page(2205, 1).b);
  ASSERT_EQ(Load(good), kVZNodeLoadOk);

  NodeManagerBytes longVersion;
  longVersion.U16(40).Raw(std::string(20, 'x'));
  NodeManagerBytes manyColours;
  manyColours.Text(u"00").U16(100).U32(0).U32(0);
  NodeManagerBytes noCount;
  noCount.Text(u"0000").U16(1).U32(0);
  const NodeManagerBytes* bad[] = {&longVersion, &manyColours, &noCount};
  for (const NodeManagerBytes* file : bad) {
    EXPECT_EQ(Load(*file), kVZNodeLoadFormatError);
    EXPECT_EQ(CVZNodeManager::ValidateResource(file->b.data(), file->Size()), 0);
  }
  EXPECT_EQ(m_manager.LoadFromBuffer(VZ_RES_RESOURCE, nullptr, 100), kVZNodeLoadFormatError);
  EXPECT_EQ(m_manager.LoadFromBuffer(VZ_RES_RESOURCE, good.b.data(), 9), kVZNodeLoadFormatError);
  CVZSmartBuffer empty;
  EXPECT_EQ(m_manager.LoadFromBuffer(VZ_RES_RESOURCE, empty), kVZNodeLoadFormatError);

  EXPECT_STREQ(m_manager.GetVersion().Ptr(), "1.0");
  EXPECT_EQ(m_manager.IsNeedShowStaticBar(2205), 1);
  EXPECT_EQ(m_manager.GetColor(0), 0x123456);  // the fourth byte is dropped
}

TEST_F(NodeManagerTest, ColourIndexOutsideTheListIsBlack) {
  ASSERT_EQ(Load(Head(u"00", {0x00FF0000u, 0x0000FF00u}, 0)), kVZNodeLoadOk);
  EXPECT_EQ(m_manager.GetColor(0), 0x0000FF);
  EXPECT_EQ(m_manager.GetColor(1), 0x00FF00);
  EXPECT_EQ(m_manager.GetColor(2), 0);
  EXPECT_EQ(m_manager.GetColor(-1), 0);
  EXPECT_EQ(m_manager.GetColor(255), 0);
  CVZNodeManager uninitialised;
  EXPECT_EQ(uninitialised.GetColor(0), 0);
  EXPECT_EQ(uninitialised.GetNode(2205), nullptr);
}

TEST_F(NodeManagerTest, MenuIdIsNoPageAndLaterRecordReplacesEarlier) {
  NodeManagerBytes file = Head(u"00", {}, 3);
  file.Raw(Page(2205, 1).b).Raw(Menu(3100, {}).b).Raw(Page(2205, 0).b);
  ASSERT_EQ(Load(file), kVZNodeLoadOk);
  EXPECT_EQ(m_manager.GetPageNode(3100), nullptr);
  ASSERT_TRUE(m_manager.GetNode(3100));
  EXPECT_EQ(m_manager.GetNode(3100)->GetClassType(), kVZMenuNodeClassType);
  EXPECT_EQ(m_manager.GetLoadedNodeCount(), 2);
  EXPECT_EQ(m_manager.IsNeedShowStaticBar(2205), 0);
  EXPECT_EQ(CVZNodeManager::ValidateResource(file.b.data(), file.Size()), 1);
}

TEST_F(NodeManagerTest, PreferredPageListWinsElseTheLastThatHoldsThePage) {
  NodeManagerBytes file = Head(u"00", {}, 2);
  file.Raw(Menu(3998, {{7, kPageListItem, 0, u"2200-2299"}, {8, kPageListItem, 0, u"2250,2300"}}).b);
  file.Raw(Menu(3999, {{6801, TabItem(2201), 7, u"a.png"}, {6802, TabItem(2300), 8, u"b.png"}}).b);
  ASSERT_EQ(Load(file), kVZNodeLoadOk);
  EXPECT_EQ(m_manager.GetToolBarItemID(2250, -1), 8);
  EXPECT_EQ(m_manager.GetToolBarItemID(2250, 7), 7);
  EXPECT_EQ(m_manager.GetToolBarItemID(2400, -1), 0);
  EXPECT_EQ(m_manager.GetPopPortraitToolBarItemID(2250, 7), 7);
  EXPECT_EQ(m_manager.GetPopLandscapeToolBarItemID(2250, -1), 8);
  EXPECT_EQ(m_manager.GetToolBarItemIndex(2250, 0), 0);  // the current tab keeps the page
  EXPECT_EQ(m_manager.GetToolBarItemIndex(2250, 1), 1);
  EXPECT_EQ(m_manager.GetToolBarItemIndex(2250, 5), 1);  // no such tab: no preference
  EXPECT_EQ(m_manager.GetToolBarItemIndex(2210, 1), 0);
  EXPECT_EQ(m_manager.GetNodeBelongPagelistId(2250), 7);
  EXPECT_EQ(m_manager.GetNodeBelongPagelistId(2400), -1);
  EXPECT_EQ(m_manager.IsNodeBelongPagelistId(8, 2300), 1);
  EXPECT_EQ(m_manager.IsNodeBelongPagelistId(7, 2300), 0);
  // Without pop-up bars nothing is a pop-up page.
  EXPECT_EQ(m_manager.IsPopPortraitNodeID(2250), 0);
  EXPECT_EQ(m_manager.GetPopPortraitToolBarItemIndex(2250, 0), -1);
}

TEST_F(NodeManagerTest, FixedIdHoldingAPageIsNotReadAsAMenu) {
  NodeManagerBytes file = Head(u"00", {}, 2);
  file.Raw(Page(3998).b).Raw(Page(3999).b);
  ASSERT_EQ(Load(file), kVZNodeLoadOk);
  int before = VZTraceAssertionCount();
  EXPECT_EQ(m_manager.GetToolBarItemID(2250, -1), 0);
  EXPECT_EQ(m_manager.GetToolBarItemIndex(2250, 0), -1);
  EXPECT_EQ(m_manager.IsRequireRealTimeData(2250), 0);
  EXPECT_GT(VZTraceAssertionCount(), before);
}

TEST_F(NodeManagerTest, ValidationRefusesRecordFaultsThatLoadingReadsPast) {
  struct Case {
    const char* name;
    NodeManagerBytes file;
    int loaded;  // nodes the live loader keeps
  };
  NodeManagerBytes overrun = Page(2205);
  overrun.b.resize(overrun.b.size() - 2);
  overrun.U16(50).U8(1).U8(0);  // a section of 50 bytes with 2 in the file
  NodeManagerBytes fewer = Head(u"00", {}, 3);
  fewer.Raw(Page(2205).b).Raw(Page(2206).b);
  NodeManagerBytes more = Head(u"00", {}, 1);
  more.Raw(Page(2205).b).Raw(Page(2206).b);
  NodeManagerBytes garbage = Head(u"00", {}, 2);
  garbage.Raw(Page(2205).b).Raw(std::string(7, '\x01'));
  NodeManagerBytes cut = Head(u"00", {}, 1);
  cut.Raw(overrun.b);
  const Case cases[] = {
      {"record count above the records", fewer, 2},
      {"bytes after the counted records", more, 1},
      {"unreadable record", garbage, 1},
      {"section past the end", cut, 1},
  };
  for (const Case& c : cases) {
    CVZNodeManager manager;
    manager.Init();
    EXPECT_EQ(manager.LoadFromBuffer(VZ_RES_RESOURCE, c.file.b.data(), c.file.Size()), kVZNodeLoadOk)
        << c.name;
    EXPECT_EQ(manager.GetLoadedNodeCount(), c.loaded) << c.name;
    EXPECT_EQ(CVZNodeManager::ValidateResource(c.file.b.data(), c.file.Size()), 0) << c.name;
  }
}

TEST_F(NodeManagerTest, ValidationLeavesTheLiveModelAlone) {
  ASSERT_EQ(m_manager.LoadAllNodeRes(), kVZNodeLoadOk);
  CVZBaseNode* toolBar = m_manager.GetToolBarNode();
  NodeManagerBytes bad = Head(u"00", {}, 5);
  bad.Raw(Page(3999).b);
  CVZSmartBuffer buffer;
  buffer.Append(bad.b.data(), bad.Size());
  EXPECT_EQ(CVZNodeManager::ValidateResource(buffer), 0);
  EXPECT_EQ(m_manager.GetToolBarNode(), toolBar);
  EXPECT_EQ(m_manager.GetToolBarNode()->GetClassType(), kVZMenuNodeClassType);
}

TEST_F(NodeManagerTest, StoredResourceShadowsTheBundleAndMissingFileGivesMinusThree) {
  NodeManagerBytes mine = Head(u"mine", {}, 1);
  mine.Raw(Page(2001, 1).b);
  vztest::WriteWholeFile(m_documents.File("resource.dat"), mine.b);
  ASSERT_EQ(m_manager.LoadAllNodeRes(), kVZNodeLoadOk);
  EXPECT_STREQ(m_manager.GetVersion().Ptr(), "mine");
  EXPECT_EQ(m_manager.GetLoadedNodeCount(), 1);

  vztest::TempDir emptyBundle;
  g_strPackagePath = emptyBundle.path();
  VZDeleteResourceFile(VZ_RES_RESOURCE);
  CVZNodeManager fresh;
  fresh.Init();
  EXPECT_EQ(fresh.LoadAllNodeRes(), kVZNodeLoadMissing);
  EXPECT_EQ(fresh.GetToolBarNode(), nullptr);
  EXPECT_EQ(fresh.GetToolBarItemIndex(2205, 0), -1);
}

TEST(NodeManagerAccessor, InstalledManagerIsTheGlobalOne) {
  EXPECT_EQ(VZGetNodeManager(), nullptr);
  CVZNodeManager manager;
  VZSetNodeManager(&manager);
  EXPECT_EQ(VZGetNodeManager(), &manager);
  EXPECT_EQ(VZGetNodeManager()->GetClassType(), kVZNodeManagerClassType);
  VZSetNodeManager(nullptr);
  EXPECT_EQ(VZGetNodeManager(), nullptr);
}

TEST(NodeRechange, ActiveListTakesTheDeviceModelIdsThenTheFixedSeven) {
  CVZNodeRechange rechange;
  EXPECT_EQ(rechange.GetActiveList(), nullptr);
  EXPECT_EQ(rechange.Init(), 1);
  EXPECT_EQ(rechange.LoadLastSet(), 1);
  const std::vector<unsigned short> expected = {2, 1218, 1230, 1233, 1238, 1240, 1238, 1246};
  auto actual = [&] {
    std::vector<unsigned short> ids;
    for (int i = 0; i < rechange.GetActiveList()->GetSize(); ++i)
      ids.push_back(rechange.GetActiveList()->GetAt(i));
    return ids;
  };
  EXPECT_EQ(actual(), expected);
  rechange.SetUseIphoneModel();
  EXPECT_EQ(actual(), expected);
}

}  // namespace

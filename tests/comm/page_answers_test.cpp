// The page answer encoders read back by the answers layer's own decoders: control pages with every type
// nibble, text pages with no id, id 0 and other ids, the text type in the packet word, XML documents in
// UTF-8 and GB18030, and the limits past which an encoder gives nothing.
#include "wire_encode/page_answers.h"

#include <gtest/gtest.h>

#include <string>

#include "comm/answer_files.h"
#include "comm/answer_handoff_recorder.h"
#include "comm/answer_resolver.h"
#include "comm/answer_structs.h"
#include "comm/answer_test_support.h"
#include "comm/packet_head.h"
#include "kit/smart_buffer.h"
#include "kit/text_codec.h"
#include "kit/vz_trace.h"
#include "support/temp_dir.h"

namespace {

using receivetest::Describe;
using receivetest::Hex;

class PageAnswersTest : public ::testing::Test {
 protected:
  // Hands bytes to the resolver as an answer of that type and returns what reached the component.
  std::string Resolve(uint32_t type, const std::string& bytes) {
    CVZSmartBuffer buffer;
    buffer.Append(bytes.data(), static_cast<int>(bytes.size()));
    VZMini_DataHead head;
    head.m_nType = type;
    head.m_nInstanceId = 41;
    head.m_nPacketId = 9;
    head.m_lDataLength = static_cast<uint32_t>(bytes.size());
    CVZResolveFactory::ResolveData(&buffer, head, 0);
    return m_upcalls.handoffs.empty() ? std::string() : m_upcalls.handoffs.back().what;
  }

  vztest::ScopedAppFolders m_folders;
  answertest::ScopedAnswerEnvironment m_env;
  receivetest::CRecordingUpcalls m_upcalls;
};

TEST_F(PageAnswersTest, ControlPagesReadBackControlByControl) {
  using answertest::PaletteColour;
  const std::optional<std::string> page = VZEncodeCtrlPage(
      {
          {36609, kVZCtrlTypeList | 1, 8, u"上海浦东营业部\n深圳福田营业部"},
          {36611, kVZCtrlTypeValue, 8, u"880001"},
          {2127, kVZCtrlTypeDisplay, 12, u""},
          {40, kVZCtrlTypeBook, 13, u"10.50"},
      },
      2);
  ASSERT_TRUE(page);
  const int before = VZTraceAssertionCount();
  CVZStuffCtrlStruct out;
  EXPECT_EQ(CVZMobileDbFile::StuffCtrlPage(page->data(), static_cast<int>(page->size()), out), 1);
  EXPECT_EQ(Describe(&out), "ctrl real=0 count=4 focus=2 [36609 0x10000001 " + Hex(PaletteColour(8)) +
                                " 上海浦东营业部\n深圳福田营业部] [36611 0x20000000 " +
                                Hex(PaletteColour(8)) + " 880001] [2127 0x0 " + Hex(PaletteColour(12)) +
                                " <null>] [40 0x40000000 " + Hex(PaletteColour(13)) + " 10.50]");
  EXPECT_EQ(VZTraceAssertionCount(), before);

  const std::optional<std::string> empty = VZEncodeCtrlPage({});
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, std::string("\0\0", 2));
}

TEST_F(PageAnswersTest, TextPagesCarryNoIdIdZeroOrAnId) {
  struct Case {
    std::optional<int32_t> id;
    const char* decoded;
  } cases[] = {
      {std::nullopt, "id=-1"},
      {0, "id=0"},
      {3000, "id=3000"},
      {-5, "id=-5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.decoded);
    const std::optional<std::string> page = VZEncodeTextPage(u"提示", u"账号或密码错误", c.id);
    ASSERT_TRUE(page);
    const int before = VZTraceAssertionCount();
    EXPECT_EQ(Resolve(VZTextAnswerType(16), *page),
              std::string("text real=0 type=0x10 ") + c.decoded + " title=提示 text=账号或密码错误");
    EXPECT_EQ(VZTraceAssertionCount(), before);
  }
  EXPECT_EQ(VZTextAnswerType(16), 0x11u);
  EXPECT_EQ(VZTextAnswerType(32), 0x21u);
  EXPECT_EQ(VZPacketKind(VZTextAnswerType(32)), kAnswerKindText);
}

TEST_F(PageAnswersTest, XmlDocumentsKeepTheirBytesInEitherEncoding) {
  const std::string xml = "<?xml version=\"1.0\" encoding=\"GB2312\"?><ret code=\"0\">已绑定</ret>";
  const std::optional<std::string> utf8 = VZEncodeXmlAnswer(xml, false);
  ASSERT_TRUE(utf8);
  EXPECT_EQ(*utf8, xml);
  const std::optional<std::string> gb = VZEncodeXmlAnswer(xml, true);
  ASSERT_TRUE(gb);
  EXPECT_NE(*gb, xml);
  CVZString16 back;
  ASSERT_TRUE(VZGB18030ToString16(gb->data(), static_cast<int>(gb->size()), back));
  EXPECT_EQ(receivetest::Utf8(&back), xml);
  EXPECT_EQ(Resolve(kAnswerKindXml, *gb).rfind("xml real=0 bytes=", 0), 0u);
}

TEST_F(PageAnswersTest, TooManyControlsOrUnitsGiveNoBytes) {
  EXPECT_FALSE(VZEncodeCtrlPage(std::vector<VZCtrlRecord>(256)));
  EXPECT_TRUE(VZEncodeCtrlPage(std::vector<VZCtrlRecord>(255)));
  const std::u16string longest(0xFFFF, u'x');
  EXPECT_TRUE(VZEncodeTextPage(u"", longest, std::nullopt));
  EXPECT_FALSE(VZEncodeTextPage(u"", longest + u"x", std::nullopt));
  EXPECT_FALSE(VZEncodeTextPage(longest + u"x", u"", 0));
  EXPECT_FALSE(VZEncodeCtrlPage({{1, kVZCtrlTypeValue, 0, longest + u"x"}}));
}

}  // namespace

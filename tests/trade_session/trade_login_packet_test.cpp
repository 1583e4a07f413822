#include "trade/session/trade_login_packet.h"

#include <gtest/gtest.h>

namespace {

QByteArray Bytes(std::initializer_list<int> bytes) {
  QByteArray out;
  for (int b : bytes) out.append(static_cast<char>(b));
  return out;
}

QByteArray Block(const QStringList& fields) {
  std::optional<QByteArray> block = VZBuildTradeLoginBlock(fields);
  EXPECT_TRUE(block.has_value());
  return block.value_or(QByteArray());
}

TradeLoginValues Values() {
  return {"3", "0", "12345678", "111111", "", ""};
}

TEST(TradeLoginPacketTest, APageLoginBeginsWithTheExampleBytesAndCarriesEveryField) {
  const QByteArray block = Block(VZTradePageLoginFields(Values(), std::nullopt));
  QByteArray expected = Bytes({0x09, 0x02, 0x00, 0x01, 0x00, '3', 0x01, 0x01, 0x00, '0', 0x02, 0x08, 0x00});
  expected += "12345678";
  expected += Bytes({0x03, 0x06, 0x00}) + "111111";
  expected +=
      Bytes({0x04, 0x00, 0x00, 0x05, 0x00, 0x00, 0x06, 0x00, 0x00, 0x07, 0x00, 0x00, 0x08, 0x01, 0x00, '1'});
  EXPECT_EQ(block.toHex(' '), expected.toHex(' '));
}

struct FormCase {
  const char* name;
  QStringList fields;
  int count;
  // Index and value of the fields that are not empty beyond the first four.
  std::vector<std::pair<int, QString>> set;
};

TEST(TradeLoginPacketTest, EveryFormHasItsCountAndConstants) {
  TradeLoginValues v = Values();
  v.txPassword = "222";
  v.dynPassword = "999";
  const FormCase cases[] = {
      {"page 9", VZTradePageLoginFields(v, std::nullopt), 9, {{4, "222"}, {5, "999"}, {8, "1"}}},
      {"page 15",
       VZTradePageLoginFields(v, QString("654321")),
       15,
       {{4, "222"}, {5, "999"}, {8, "1"}, {14, "654321"}}},
      {"auto 6", VZTradeAutoLoginFields(v, "", "sid"), 6, {{4, "222"}}},
      {"auto 14",
       VZTradeAutoLoginFields(v, "880001", "sid9"),
       14,
       {{4, "222"}, {11, "1"}, {12, "880001"}, {13, "sid9"}}},
      {"credit", VZTradeFourFields(v), 4, {}},
      {"lock", VZTradeLockLoginFields(v), 6, {{4, "222"}, {5, "999"}}},
  };
  for (const FormCase& c : cases) {
    ASSERT_EQ(c.fields.size(), c.count) << c.name;
    const QByteArray block = Block(c.fields);
    EXPECT_EQ(static_cast<unsigned char>(block[0]), c.count) << c.name;
    EXPECT_EQ(block[1], 2) << c.name;
    // Walk the fields: each index equals its position.
    int offset = 2;
    for (int i = 0; i < c.count; ++i) {
      ASSERT_LT(offset + 3, block.size() + 1) << c.name;
      EXPECT_EQ(static_cast<unsigned char>(block[offset]), i) << c.name;
      const int length = static_cast<unsigned char>(block[offset + 1]) |
                         (static_cast<unsigned char>(block[offset + 2]) << 8);
      const QString value = QString::fromLatin1(block.mid(offset + 3, length));
      QString want;
      if (i < 4) want = c.fields[i];
      for (const auto& [index, text] : c.set) {
        if (index == i) want = text;
      }
      EXPECT_EQ(value, want) << c.name << " field " << i;
      offset += 3 + length;
    }
    EXPECT_EQ(offset, block.size()) << c.name;
  }
}

TEST(TradeLoginPacketTest, ALongValueHasItsLengthLowByteFirst) {
  const QByteArray block = Block({QString(300, 'x')});
  EXPECT_EQ(block.left(5), Bytes({0x01, 0x02, 0x00, 0x2C, 0x01}));
  EXPECT_EQ(block.size(), 2 + 3 + 300);
}

TEST(TradeLoginPacketTest, AValueTheEightBitFormWouldCutIsRefused) {
  EXPECT_FALSE(VZBuildTradeLoginBlock({"3", "0", QString::fromUtf16(u"账户1"), "1"}).has_value());
  EXPECT_FALSE(VZBuildTradeLoginBlock({QString(70000, 'x')}).has_value());
  EXPECT_EQ(VZSendTradeLoginBlock(kTradeLoginNormal, 2602, 10001, {QString::fromUtf16(u"é")}), 0);
}

}  // namespace

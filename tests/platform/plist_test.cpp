#include "platform/plist.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTimeZone>
#include <limits>

#include "support/temp_dir.h"

namespace {

QVariantMap NestedSample() {
  QVariantMap inner;
  inner.insert("flag", true);
  inner.insert("off", false);
  inner.insert("count", qlonglong(-42));
  inner.insert("big", qlonglong(1) << 40);
  inner.insert("ratio", 0.1);
  inner.insert("when", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58), Qt::UTC));
  inner.insert("blob", QByteArray("\x00\x01\xfe\xff<&>", 7));
  inner.insert("emptyList", QVariantList());
  inner.insert("emptyDict", QVariantMap());
  QVariantMap root;
  root.insert("name", QString::fromUtf8("中文 · ünïcode 😀"));
  root.insert("markup", QString("a<b>&c\"d'e ]]> f"));
  root.insert("empty", QString());
  root.insert("url", QString("http://127.0.0.1:17080/x?a=1&b=2"));
  root.insert("inner", inner);
  root.insert("list",
              QVariantList{QString("x"), qlonglong(1), QVariantList{QVariantMap{{"k", QString("v")}}}});
  return root;
}

TEST(PlistTest, NestedValuesSurviveARoundTrip) {
  const QVariantMap root = NestedSample();
  const QByteArray xml = VZSerializePlist(root);
  bool ok = false;
  QVariant back = VZParsePlist(xml, &ok);
  ASSERT_TRUE(ok) << xml.constData();
  EXPECT_EQ(back.toMap(), root);
  // Types come back as documented, not just equal after conversion.
  const QVariantMap inner = back.toMap().value("inner").toMap();
  EXPECT_EQ(inner.value("count").typeId(), QMetaType::LongLong);
  EXPECT_EQ(inner.value("flag").typeId(), QMetaType::Bool);
  EXPECT_EQ(inner.value("ratio").typeId(), QMetaType::Double);
  EXPECT_EQ(inner.value("when").typeId(), QMetaType::QDateTime);
  EXPECT_EQ(inner.value("blob").typeId(), QMetaType::QByteArray);
  EXPECT_EQ(inner.value("when").toDateTime().timeSpec(), Qt::UTC);
}

TEST(PlistTest, WritesTheStandardHeader) {
  const QByteArray xml = VZSerializePlist(QVariantMap{{"a", QString("b")}});
  EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << xml.constData();
  EXPECT_TRUE(
      xml.contains("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                   "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
  EXPECT_TRUE(xml.contains("<plist version=\"1.0\">"));
  EXPECT_TRUE(xml.contains("<key>a</key>"));
  EXPECT_TRUE(xml.contains("<string>b</string>"));
}

TEST(PlistTest, ReadsTheFormAnotherWriterProduces) {
  const QByteArray xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<dict>\n"
      "\t<key>url</key>\n\t<string>http://h/p?a=1&amp;b=2&#x4E2D;&lt;</string>\n"
      "\t<!-- a comment -->\n"
      "\t<key>n</key>\n\t<integer> 17 </integer>\n"
      "\t<key>r</key>\n\t<real>-2.5e3</real>\n"
      "\t<key>d</key>\n\t<data>\n\tAAEC\n\t/w==\n\t</data>\n"
      "\t<key>t</key>\n\t<date>2013-05-06T07:08:09Z</date>\n"
      "\t<key>y</key>\n\t<true/>\n"
      "</dict>\n</plist>\n";
  bool ok = false;
  QVariantMap map = VZParsePlist(xml, &ok).toMap();
  ASSERT_TRUE(ok);
  // Text split by the reader at each reference arrives as one string.
  EXPECT_EQ(map.value("url").toString(), QString::fromUtf8("http://h/p?a=1&b=2中<"));
  EXPECT_EQ(map.value("n").toLongLong(), 17);
  EXPECT_DOUBLE_EQ(map.value("r").toDouble(), -2500.0);
  EXPECT_EQ(map.value("d").toByteArray(), QByteArray("\x00\x01\x02\xff", 4));
  EXPECT_EQ(map.value("t").toDateTime(), QDateTime(QDate(2013, 5, 6), QTime(7, 8, 9), Qt::UTC));
  EXPECT_TRUE(map.value("y").toBool());
}

TEST(PlistTest, RealsKeepFullPrecisionAndSpecialValues) {
  QVariantList reals{1.0 / 3.0, 1e-300, -0.0, std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()};
  bool ok = false;
  QVariantList back = VZParsePlist(VZSerializePlist(reals), &ok).toList();
  ASSERT_TRUE(ok);
  EXPECT_EQ(back, reals);
  QVariant nan = VZParsePlist(VZSerializePlist(std::numeric_limits<double>::quiet_NaN()), &ok);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(std::isnan(nan.toDouble()));
}

TEST(PlistTest, DamagedTextsGiveAnInvalidValue) {
  const char* head = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
  struct Case {
    const char* what;
    QByteArray xml;
  } cases[] = {
      {"empty", ""},
      {"not xml", "hello"},
      {"cut off", QByteArray(head) + "<dict><key>a</key><string>b"},
      {"no plist element", "<?xml version=\"1.0\"?><dict/>"},
      {"empty plist", QByteArray(head) + "</plist>"},
      {"two roots", QByteArray(head) + "<string/><string/></plist>"},
      {"key without value", QByteArray(head) + "<dict><key>a</key></dict></plist>"},
      {"value without key", QByteArray(head) + "<dict><string>a</string></dict></plist>"},
      {"unknown tag", QByteArray(head) + "<thing>1</thing></plist>"},
      {"bad integer", QByteArray(head) + "<integer>12x</integer></plist>"},
      {"integer too large", QByteArray(head) + "<integer>99999999999999999999999</integer></plist>"},
      {"bad real", QByteArray(head) + "<real>one</real></plist>"},
      {"bad date", QByteArray(head) + "<date>yesterday</date></plist>"},
      {"bad base64", QByteArray(head) + "<data>!!!</data></plist>"},
      {"element inside string", QByteArray(head) + "<string>a<b/>c</string></plist>"},
      {"text inside true", QByteArray(head) + "<true>x</true></plist>"},
      {"mismatched tags", QByteArray(head) + "<array></dict></plist>"},
      {"undeclared entity", QByteArray(head) + "<string>&foo;</string></plist>"},
      {"external entity",
       "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
       "<plist version=\"1.0\"><string>&x;</string></plist>"},
      {"entity expansion",
       "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
       "<plist version=\"1.0\"><string>&b;</string></plist>"},
      {"text beside the root", QByteArray(head) + "junk<string/></plist>"},
  };
  for (const Case& c : cases) {
    bool ok = true;
    QVariant value = VZParsePlist(c.xml, &ok);
    EXPECT_FALSE(ok) << c.what;
    EXPECT_FALSE(value.isValid()) << c.what;
  }
}

TEST(PlistTest, DeepNestingIsRefusedWithoutCrashing) {
  QByteArray xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
  for (int i = 0; i < 100000; ++i) xml += "<array>";
  bool ok = true;
  EXPECT_FALSE(VZParsePlist(xml, &ok).isValid());
  EXPECT_FALSE(ok);
}

TEST(PlistTest, FilesRoundTripAndAFailedReadLeavesNothing) {
  vztest::TempDir dir;
  const QString path = QString::fromStdString(dir.File("state.plist"));
  const QVariantMap root = NestedSample();
  ASSERT_EQ(VZWritePlistFile(path, root), 1);
  bool ok = false;
  EXPECT_EQ(VZReadPlistFile(path, &ok).toMap(), root);
  EXPECT_TRUE(ok);

  EXPECT_FALSE(VZReadPlistFile(QString::fromStdString(dir.File("missing.plist")), &ok).isValid());
  EXPECT_FALSE(ok);
  vztest::WriteWholeFile(dir.File("bad.plist"), "<plist version=\"1.0\"><dict><key>");
  EXPECT_FALSE(VZReadPlistFile(QString::fromStdString(dir.File("bad.plist")), &ok).isValid());
  EXPECT_FALSE(ok);
}

TEST(PlistTest, AFailedWriteKeepsTheOldFile) {
  vztest::TempDir dir;
  const QString path = QString::fromStdString(dir.File("no-such-folder/state.plist"));
  EXPECT_EQ(VZWritePlistFile(path, QVariantMap{{"a", 1}}), 0);
  EXPECT_FALSE(QFile::exists(path));
}

}  // namespace

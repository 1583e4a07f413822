// The start's warm-up thread runs beside the main thread's own first uses of the same libraries: both
// get the same results as without it, and the warm-up ends with its object.
#include "app/start_warm_up.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <optional>
#include <string>

#include "kit/security.h"
#include "kit/text_codec.h"
#include "kit/vz_string.h"
#include "support/qt_gui_app.h"

namespace {

struct FirstUses {
  int textWidth = 0;
  int randomOk = 0;
  int codecOk = 0;
  std::u16string decoded;
  std::optional<std::string> sealed;
};

// What the start itself does first with the libraries the warm-up loads.
FirstUses UseLibraries() {
  FirstUses uses;
  const QFontMetrics metrics(QGuiApplication::font());
  uses.textWidth = metrics.horizontalAdvance(QStringLiteral("浦发银行 600000"));
  unsigned char bytes[16] = {};
  uses.randomOk = VZRandomBytes(bytes, sizeof bytes);
  CVZString16 text;
  uses.codecOk = VZGB18030ToString16("\xc6\xd6\xb7\xa2", 4, text);
  uses.decoded.assign(reinterpret_cast<const char16_t*>(text.Ptr()), static_cast<size_t>(text.GetLength()));
  uses.sealed = VZDesEcbPkcs7Encrypt("8bytekey", "plain");
  return uses;
}

TEST(StartWarmUpTest, TheMainThreadsFirstUsesGoOnBesideItWithTheirOwnResults) {
  FirstUses beside;
  {
    const VZStartWarmUp warmUp;
    beside = UseLibraries();
  }
  const FirstUses after = UseLibraries();
  EXPECT_GT(beside.textWidth, 0);
  EXPECT_EQ(beside.textWidth, after.textWidth);
  EXPECT_EQ(beside.randomOk, 1);
  EXPECT_EQ(beside.codecOk, 1);
  EXPECT_EQ(beside.decoded, u"浦发");
  ASSERT_TRUE(beside.sealed.has_value());
  EXPECT_EQ(beside.sealed, after.sealed);
  // A second warm-up finds everything loaded and ends as well.
  { const VZStartWarmUp again; }
}

}  // namespace

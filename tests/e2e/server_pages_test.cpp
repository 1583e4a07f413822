// The pages whose content only the broker's web server gives, in the real program against vz-sim: each
// opened the way a user opens it (the password help's rows, the share-transfer menu's 业务说明 after a
// trading login; the home's warning service and fortune tips, which this configuration's home screen
// does not show, by their page ids) loads its configured address and shows the server's page under its
// own title, not a dark page with its number. VZ_TRADE_SHOTS keeps the pictures.
#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "more_menu.h"
#include "page_checks.h"
#include "page_run.h"
#include "sim_process.h"
#include "trade_logins.h"

// A namespace of its own: the tests of this folder are built together.
namespace server_pages {

constexpr char kSettle[] = "settle\n";

struct ServerPage {
  const char* name;
  const char* opener;  // steps after the one before
  int pageId;
  const char* path;  // the address the page loads
};

const std::string kShareTransferMenu = vztest::kTradeMoreTab + vztest::MoreMenuEndRow("股份转让");

const ServerPage kPages[] = {
    {"share-transfer-info", "tap-text 业务说明\n", 2951, "/xsb/info.html"},
    {"sms-help", "open 2059\nsettle\ntap-text 短信找回密码\n", 2019, "/account/password/sms.html"},
    {"email-help", "open 2059\nsettle\ntap-text 邮件找回密码\n", 2020, "/account/password/email.html"},
    {"warning-service", "open 2746\n", 2746, "/warning/service.html"},
    {"fortune-tips", "open 2710\n", 2710, "/fortune/tips.html"},
};

// The page's ground under the bar: a server page is light (with its text), a plain page dark.
int LightPixels(const QImage& image) {
  return vztest::CountPixelsWhere(image, QRect(0, 70, 320, 340),
                                  [](const QColor& c) { return c.lightness() > 200; });
}

TEST(ServerPagesTest, EachPageLoadsItsConfiguredAddressUnderItsTitle) {
  vztest::StepsRun run("serverpages");
  std::string steps = vztest::kTradeLogin + kShareTransferMenu;
  for (const ServerPage& page : kPages)
    steps += std::string(page.opener) + kSettle + "settle\n" + run.Shot(page.name);
  ASSERT_NO_FATAL_FAILURE(run.Go(vztest::TradeLedger(), steps, 150));
  for (const ServerPage& page : kPages) {
    SCOPED_TRACE(page.name);
    EXPECT_TRUE(run.said.contains(QStringLiteral("GoToPageWithId %1").arg(page.pageId)));
    EXPECT_FALSE(run.sim.RecordLines("http-get", page.path).empty()) << page.path;
    EXPECT_GT(LightPixels(run.Picture(page.name)), 320 * 340 / 2) << "the server's page, not a plain one";
  }
}

}  // namespace server_pages

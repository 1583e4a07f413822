// The one rule of acting requests decides by what a request asks, as its shape shows it, whatever component
// sent it: a form's submit and confirm act, the same form's look-ups and lists of the same id only ask; a
// request outside the table only asks.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <set>
#include <utility>

#include "acting_requests.h"
#include "kit/vz_decimal.h"
#include "pages/home/warning/warning_service.h"
#include "support/qt_gui_app.h"
#include "ui/comp_view.h"

namespace {

struct ShapeCase {
  const char* what;
  const char* text;  // the request text as sent, values included
  bool acts;
};

const ShapeCase kShapeCases[] = {
    {"stock buy order",
     "[7]\r\nid=1804\r\nreqctrl=2001\r\nctrlcount=1\r\nctrlid_0=2102\r\nctrlvalue_0=600000\r\n", true},
    {"stock buy code look-up",
     "[7]\r\nid=1804\r\nreqctrl=4491\r\nctrlcount=1\r\nctrlid_0=2102\r\nctrlvalue_0=6\r\n", false},
    {"margin financing buy",
     "[7]\r\nid=1951\r\nreqctrl=5113\r\nctrlcount=3\r\nctrlid_0=2102\r\nctrlvalue_0=600000\r\n", true},
    {"margin code look-up",
     "[7]\r\nid=1951\r\nreqtype=262144\r\nctrlcount=1\r\nctrlid_0=2102\r\nctrlvalue_0=600000\r\n", false},
    {"margin market-price order", "[7]\r\nid=1985\r\n\r\nreqctrl=5113\r\nctrlcount=4\r\n", true},
    {"margin market-price confirm", "[7]\r\nid=1985\r\nreqctrl=5122\r\n", true},
    {"margin limit confirm", "[7]\r\nid=1955\r\nreqctrl=-1\r\n", true},
    {"margin funds", "[7]\r\nid=20111\r\n", false},
    {"collateral transfer submit", "[7]\r\nid=1959\r\nreqctrl=5113\r\nctrlcount=4\r\n", true},
    {"collateral code look-up", "[7]\r\nid=1959\r\nreqtype=262144\r\nctrlcount=1\r\n", false},
    {"quote repo buy", "[7]\r\nid=2001\r\nreqctrl=5113\r\nctrlcount=4\r\n", true},
    {"quote repo product look-up", "[7]\r\nid=2001\r\nreqtype=262144\r\nctrlcount=1\r\n", false},
    {"quote repo renewal stop", "[7]\r\nid=2007\r\nreqctrl=5113\r\nctrlcount=4\r\n", true},
    {"quote repo renewals list", "[8]\r\nid=2007\r\n", false},
    {"quote repo open", "[7]\r\nid=2000\r\n", false},
    {"margin cancel row's confirm text", "[7]\r\nid=2012\r\nreqtype=196608\r\nkeydown=ok\r\nindex=0\r\n",
     false},
    {"listed fund purchase", "[7]\r\nid=20602\r\nctrlcount=2\r\nctrlid_0=2102\r\nctrlvalue_0=160105\r\n",
     true},
    {"listed fund look-up", "[7]\r\nid=20610\r\nctrlcount=1\r\nctrlid_0=2102\r\nctrlvalue_0=160105\r\n",
     false},
    {"multi-bank move", "[7]\r\nid=20001\r\nctrlcount=3\r\n", true},
    {"multi-bank form opening", "[7]\r\nid=20000\r\n", false},
    {"registration",
     "[7]\r\nid=1007\r\nctrlcount=5\r\nctrlid_0=1\r\nctrlvalue_0=13900000009\r\nreqctrl=4325\r\n", true},
    {"app account login", "[7]\r\nid=1001\r\nctrlcount=2\r\nctrlid_0=1\r\nctrlvalue_0=13900000009\r\n",
     false},
    {"quote head", "[7]\r\nid=1280\r\nstockcode=600000\r\n", false},
    {"price warning templates",
     "[7]\r\nid=1311\r\nhost=alarm\r\nurl=index.php?reqtype=gettemplates&account=1&userid=2\r\n", false},
    {"price warning list", "[7]\r\nid=1313\r\nhost=alarm\r\nurl=index.php?reqtype=selectalarm&account=1\r\n",
     false},
    {"price warning deleted",
     "[7]\r\nid=1313\r\nhost=alarm\r\nurl=index.php?reqtype=deletealarm&id=4&account=1\r\n", true},
};

TEST(ActingRequestsTest, ARequestActsByWhatItAsksNotByWhoSendsIt) {
  for (const ShapeCase& c : kShapeCases) {
    const QString shape = VZRequestShape(QString::fromUtf8(c.text));
    EXPECT_EQ(VZRequestActs(shape), c.acts) << c.what << ": " << shape.toStdString();
  }
}

// The warning service's save as the page builds it: the shape keeps the address's reqtype, not who asks.
TEST(ActingRequestsTest, APriceWarningSavedActsAndItsShapeKeepsNoAccount) {
  const VZWarningIdentity who{QStringLiteral("13812345678"), QStringLiteral("10001")};
  const QString saved = VZWarningAddText(7, VZWarningConditionList({}), 1, 0, who);
  const QString shape = VZRequestShape(saved);
  EXPECT_TRUE(VZRequestActs(shape)) << shape.toStdString();
  EXPECT_FALSE(shape.contains(QLatin1String("13812345678"))) << shape.toStdString();
  EXPECT_FALSE(VZRequestActs(VZRequestShape(VZWarningTemplatesText(7, who))));
  const QString changed = VZWarningChangeText(7, 4, VZDecimal::FromFen(2050), who);
  EXPECT_TRUE(VZRequestActs(VZRequestShape(changed))) << changed.toStdString();
}

// Nothing noted (a spinner shown without a request) is no action; one action among queries is.
TEST(ActingRequestsTest, TheRuleActsWhenAnyUnansweredRequestActs) {
  const CompView component;
  EXPECT_FALSE(VZRequestsActOnServer(component, {}));
  EXPECT_FALSE(VZRequestsActOnServer(component, {QStringLiteral("id=1807"), QStringLiteral("id=1808")}));
  EXPECT_TRUE(VZRequestsActOnServer(
      component, {QStringLiteral("id=1807"), QStringLiteral("id=1951\nreqctrl=5113\nctrlcount=3")}));
}

// Every row names a request id; no two rows are the same.
TEST(ActingRequestsTest, TheTableHoldsEachActingRequestOnce) {
  std::set<std::pair<std::pair<int, int>, QString>> seen;
  for (const VZActingRequest& row : VZActingRequests()) {
    EXPECT_GT(row.requestId, 0) << row.what;
    EXPECT_TRUE(
        seen.insert({{row.requestId, row.reqctrl}, QString::fromLatin1(row.verb ? row.verb : "")}).second)
        << "twice: " << row.requestId << " " << row.what;
  }
}

}  // namespace

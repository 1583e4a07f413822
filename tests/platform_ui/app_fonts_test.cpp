// The app's faces are its own whatever the machine has: a machine whose fontconfig offers faces named
// "Helvetica" and "Helvetica Neue" of its own (here Liberation Serif under those names) and sends its
// default sans family to one of them still draws the pages in Liberation Sans and Noto Sans CJK SC.
// fontconfig reads its configuration once a process, when the application is made with the app's fonts
// (support/qt_gui_app.cpp, as the program's main), so the case runs this program again with the
// machine's configuration and asks it what the page families became; fc-match shows what that machine
// gives anyone else.
#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QGlyphRun>
#include <QProcess>
#include <QRawFont>
#include <QTextLayout>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/ui/app_fonts.h"
#include "support/qt_gui_app.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/timeouts.h"

namespace {

constexpr char kProbe[] = "VZ_FONT_PROBE";
constexpr char kLiberation[] = "/usr/share/fonts/truetype/liberation2/";

// A machine of its own: two serif faces renamed at scan time to the iPhone's families, which its default
// sans family then comes to as well.
std::string MachineConfig(const vztest::TempDir& dir) {
  std::string rename;
  for (const auto& [file, family] : {std::pair{"LiberationSerif-Regular.ttf", "Helvetica"},
                                     std::pair{"LiberationSerif-Bold.ttf", "Helvetica Neue"}}) {
    QFile::copy(QString::fromLatin1(kLiberation) + file, QString::fromStdString(dir.File(file)));
    rename += std::string("<match target=\"scan\"><test name=\"file\"><string>") + dir.File(file) +
              "</string></test><edit name=\"family\" mode=\"assign\" binding=\"same\"><string>" + family +
              "</string></edit></match>\n";
  }
  const std::string config = dir.File("fonts.conf");
  QFile file(QString::fromStdString(config));
  file.open(QIODevice::WriteOnly);
  file.write(("<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>" + dir.path() + "</dir>\n<dir>" + kLiberation +
              "</dir>\n<cachedir>" + dir.File("cache") + "</cachedir>\n" + rename + "</fontconfig>\n")
                 .c_str());
  return config;
}

QString FaceOfText(const QFont& font, const QString& text) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  return runs.isEmpty() ? QString() : runs.first().rawFont().familyName();
}

QProcessEnvironment MachineEnvironment(const std::string& config) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("FONTCONFIG_FILE"), QString::fromStdString(config));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  return environment;
}

// The family fontconfig itself gives for a pattern on that machine.
std::string MachineFamily(const std::string& config, const char* pattern) {
  QProcess match;
  match.setProcessEnvironment(MachineEnvironment(config));
  match.start(QStringLiteral("fc-match"),
              {QStringLiteral("--format=%{family[0]}"), QString::fromLatin1(pattern)});
  EXPECT_TRUE(match.waitForFinished(vztest::ScaledMs(30000)));
  return match.readAllStandardOutput().toStdString();
}

// What the probe said: one "name=face" line each.
std::map<std::string, std::string> RunProbe(const std::string& config) {
  QProcess probe;
  QProcessEnvironment environment = MachineEnvironment(config);
  environment.insert(kProbe, QStringLiteral("1"));
  probe.setProcessEnvironment(environment);
  probe.start(QFile::decodeName("/proc/self/exe"), {QStringLiteral("--vz_file=app_fonts_test.cpp"),
                                                    QStringLiteral("--gtest_filter=AppFontsProbe.*")});
  EXPECT_TRUE(probe.waitForFinished(vztest::ScaledMs(60000)));
  EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
  std::map<std::string, std::string> faces;
  for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
    const int equals = line.indexOf("=");
    if (line.startsWith("face ") && equals > 0)
      faces[line.mid(5, equals - 5).toStdString()] = line.mid(equals + 1).toStdString();
  }
  return faces;
}

TEST(AppFontsProbe, SaysThePageFamiliesFaces) {
  if (!std::getenv(kProbe)) GTEST_SKIP() << "run by AppFonts's test";
  QFont bold(QStringLiteral("Helvetica"));
  bold.setBold(true);
  const std::pair<const char*, QFont> fonts[] = {{"Helvetica", QFont(QStringLiteral("Helvetica"))},
                                                 {"Helvetica bold", bold},
                                                 {"Helvetica Neue", QFont(QStringLiteral("Helvetica Neue"))},
                                                 {"Arial", QFont(QStringLiteral("Arial"))},
                                                 {"system", QFont()}};
  for (const auto& [label, font] : fonts) {
    std::printf("face %s=%s\n", label, QFontInfo(font).family().toUtf8().constData());
    std::printf("face %s Chinese=%s\n", label,
                FaceOfText(font, QStringLiteral("浦发银行")).toUtf8().constData());
  }
  std::fflush(stdout);
}

class AppFonts : public ::testing::Test {
 protected:
  vztest::TempDir m_machine;
  std::string m_config = MachineConfig(m_machine);
};

TEST_F(AppFonts, ThePageFamiliesComeToTheChosenFacesWhateverTheMachineHas) {
  ASSERT_EQ(MachineFamily(m_config, "Helvetica"), "Helvetica");
  ASSERT_EQ(MachineFamily(m_config, "Helvetica Neue"), "Helvetica Neue");
  ASSERT_NE(MachineFamily(m_config, "sans-serif"), kVZLatinFace);
  auto faces = RunProbe(m_config);
  for (const char* label : {"Helvetica", "Helvetica bold", "Helvetica Neue", "Arial", "system"}) {
    EXPECT_EQ(faces[label], kVZLatinFace) << label;
    EXPECT_EQ(faces[std::string(label) + " Chinese"], kVZChineseFace) << label;
  }
}

}  // namespace

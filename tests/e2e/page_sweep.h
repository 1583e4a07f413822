// The sweep of the pages by taps (the page tool's sweep step, src/pagetool) read back: its journal
// of the pages reached and of what the walk saw wrong, the checks of each page's picture and texts (a text
// outside the window or its view, texts over each other, a text too faint on its ground, a turned page
// with no text), one report with each fault once, and the faults no exception names.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "page_run.h"
#include "program_process.h"
#include "support/test_paths.h"
#include "support/timeouts.h"
#include "text_fit.h"

namespace vztest {

struct SweepFault {
  QString kind;
  // The page's key: its id, ":code" when it was opened for a security, "+alert" for an alert over it.
  QString page;
  QString shot;
  QString taps;
  QString detail;
};

struct SweepPage {
  QString page;
  int tab = -1;
  bool turned = false;
  QString shot;
  QString taps;
};

struct SweepJournal {
  std::vector<SweepPage> pages;
  std::vector<SweepFault> faults;
  int pageCount = 0;
  int taps = 0;
  bool ended = false;
};

// An accepted fault: its kind ("text", "faint", "tab", "back", "turn", "blank", "spinner"), the page id it
// shows on (0: any page), a part of what it says (empty: anything) and why it is let be.
struct SweepException {
  const char* kind;
  int page;
  const char* says;
  const char* why;
};

// A page of the app's page list the sweeps do not reach, with why.
struct SweepUnreached {
  int page;
  const char* why;
};

inline int SweepPageId(const QString& key) {
  return key.section(QRegularExpression(QStringLiteral("[:+]")), 0, 0).toInt();
}

inline SweepJournal ReadSweepJournal(const QString& folder) {
  SweepJournal journal;
  QFile file(folder + QStringLiteral("/sweep.log"));
  if (!file.open(QIODevice::ReadOnly)) return journal;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QStringList parts = line.split(QStringLiteral(" | "));
    const QStringList words = parts[0].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    auto value = [&words](const QString& key) {
      for (const QString& w : words)
        if (w.startsWith(key + QLatin1Char('='))) return w.mid(key.size() + 1);
      return QString();
    };
    if (words.value(0) == QLatin1String("page") && parts.size() >= 2) {
      journal.pages.push_back({words.value(1), value(QStringLiteral("tab")).toInt(),
                               words.value(3) == QLatin1String("turned"), value(QStringLiteral("shot")),
                               parts[1]});
    } else if (words.value(0) == QLatin1String("fault") && parts.size() >= 3) {
      journal.faults.push_back({words.value(1), words.value(2), value(QStringLiteral("shot")), parts[1],
                                parts.mid(2).join(QStringLiteral(" | "))});
    } else if (words.value(0) == QLatin1String("end")) {
      journal.ended = true;
      journal.pageCount = value(QStringLiteral("pages")).toInt();
      journal.taps = value(QStringLiteral("taps")).toInt();
    }
  }
  return journal;
}

// WCAG's relative luminance and contrast ratio.
inline double Luminance(const QColor& c) {
  auto channel = [](double v) {
    v /= 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}
inline double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Large text's least contrast.
inline constexpr double kLeastContrast = 3.0;

// The contrast of a text's box: its ground is the colour most of the box shows, its ink the pixel that
// stands out most from it. A box of one colour (a text drawn in its ground's colour) has contrast 1.
inline double TextContrast(const QImage& image, const QRectF& box) {
  const QRect area = box.toAlignedRect().intersected(image.rect());
  if (area.width() < 3 || area.height() < 3) return 21.0;
  std::map<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y) | 0xff000000u];
  const auto ground = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
  double best = 1.0;
  for (const auto& [rgb, n] : counts) best = std::max(best, Contrast(QColor(ground->first), QColor(rgb)));
  return best;
}

// The faults of one picture with its texts beside it (FILE.png.txt): texts cut by the window or their view,
// over each other, too faint; a turned page that shows no text below the status strip.
inline std::vector<SweepFault> PictureFaults(const QString& folder, const SweepPage& page) {
  std::vector<SweepFault> faults;
  const QString png = folder + QLatin1Char('/') + page.shot;
  const QImage image(png);
  const std::vector<Text> content = ReadTexts(png + QStringLiteral(".txt"));
  // Disabled controls' titles and placeholders lie out of the contrast check, not of the others. A text
  // drawn twice on one spot (a fixed title strip over its scrolled copy) reads as one.
  std::vector<Text> texts;
  std::vector<Text> all = content;
  for (Text& t : ReadTexts(png + QStringLiteral(".inactive.txt"))) all.push_back(std::move(t));
  for (const Text& t : all)
    if (std::none_of(texts.begin(), texts.end(), [&t](const Text& o) {
          return o.text.trimmed() == t.text.trimmed() && std::abs(o.box.x() - t.box.x()) < 1 &&
                 std::abs(o.box.y() - t.box.y()) < 1;
        }))
      texts.push_back(t);
  auto fault = [&](const char* kind, const QString& detail) {
    faults.push_back({QString::fromLatin1(kind), page.page, page.shot, page.taps, detail});
  };
  const QRectF window(0, 0, image.width(), image.height());
  for (const QString& line : TextFaults(texts))
    if (line.startsWith(QLatin1String("cut:")) || line.startsWith(QLatin1String("over each other:")))
      fault("text", line);
  int shown = 0;
  for (const Text& t : texts) {
    if (!Shown(t)) continue;
    if (t.box.intersected(t.visible).bottom() > 20) ++shown;
    if (!t.scrolled && !window.adjusted(-1, -1, 1, 1).contains(t.box))
      fault("text", QStringLiteral("outside the window: ") + Describe(t));
  }
  // A text the scrolled edge shows only a sliver of is not read there.
  QStringList faint;
  for (const Text& t : content) {
    const QRectF box = t.box.intersected(t.visible);
    if (!Shown(t) || box.height() < 0.6 * t.box.height() || box.width() < 0.6 * t.box.width()) continue;
    const double contrast = TextContrast(image, box);
    if (contrast < kLeastContrast)
      faint << QStringLiteral("%1 (%2:1)").arg(Describe(t)).arg(contrast, 0, 'f', 2);
  }
  if (!faint.isEmpty())
    fault("faint", QStringLiteral("%1 texts below %2:1 on their ground: %3")
                       .arg(faint.size())
                       .arg(kLeastContrast)
                       .arg(faint.join(QStringLiteral(", "))));
  if (page.turned && shown == 0) fault("blank", QStringLiteral("the turned page draws no text"));
  return faults;
}

// Every fault of the run once (by kind, page and what it says).
inline std::vector<SweepFault> SweepFaults(const QString& folder, const SweepJournal& journal) {
  std::vector<SweepFault> all = journal.faults;
  for (const SweepPage& page : journal.pages)
    for (SweepFault& f : PictureFaults(folder, page)) all.push_back(std::move(f));
  std::vector<SweepFault> once;
  QSet<QString> said;
  for (const SweepFault& f : all) {
    // A page's faint texts are one fault, upright or turned, whatever the security.
    const QString what = f.kind == QLatin1String("faint")
                             ? QString()
                             : QString(f.detail).remove(QRegularExpression(QStringLiteral("at [0-9., x]+")));
    const QString key =
        f.kind + QLatin1Char(' ') + QString::number(SweepPageId(f.page)) + QLatin1Char(' ') + what;
    if (!said.contains(key)) {
      said.insert(key);
      once.push_back(f);
    }
  }
  return once;
}

inline const SweepException* ExceptionFor(const SweepFault& fault, const std::vector<SweepException>& table) {
  for (const SweepException& e : table)
    if (fault.kind == QLatin1String(e.kind) && (e.page == 0 || SweepPageId(fault.page) == e.page) &&
        fault.detail.contains(QString::fromUtf8(e.says)))
      return &e;
  return nullptr;
}

// The report: each fault with its page, its taps and its picture, then "N pages, M taps, K faults".
inline QString SweepReport(const QString& name, const SweepJournal& journal,
                           const std::vector<SweepFault>& faults, const std::vector<SweepException>& table) {
  QString report;
  int open = 0;
  for (const SweepFault& f : faults) {
    const SweepException* e = ExceptionFor(f, table);
    if (!e) ++open;
    report += QStringLiteral("%1%2 on %3 (%4): %5\n    taps: %6\n")
                  .arg(e ? QStringLiteral("[known: %1] ").arg(QString::fromUtf8(e->why)) : QString(), f.kind,
                       f.page, f.shot, f.detail, f.taps);
  }
  report += QStringLiteral("%1: %2 pages, %3 taps, %4 faults (%5 not in the exceptions)%6\n")
                .arg(name)
                .arg(journal.pageCount)
                .arg(journal.taps)
                .arg(faults.size())
                .arg(open)
                .arg(journal.ended ? QString() : QStringLiteral(", the sweep did not end"));
  return report;
}

// The page ids of the app's page list (docs/pages.md), in its order.
inline std::vector<int> PageListIds() {
  std::vector<int> ids;
  QFile file(QString::fromUtf8(SourceDir()) + QStringLiteral("/docs/pages.md"));
  if (!file.open(QIODevice::ReadOnly)) return ids;
  static const QRegularExpression row(QStringLiteral("^\\| (\\d+) \\|"));
  for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
    if (const QRegularExpressionMatch m = row.match(line); m.hasMatch()) ids.push_back(m.captured(1).toInt());
  return ids;
}

// The ids of the pages a journal shows (alerts over a page count for it).
inline QSet<int> ReachedIds(const SweepJournal& journal) {
  QSet<int> ids;
  for (const SweepPage& page : journal.pages) ids.insert(SweepPageId(page.page));
  return ids;
}

// How many of the page list's ids were reached, then each one not reached, with why where that is known.
inline QString ReachReport(const QString& whose, const QSet<int>& reached,
                           const std::vector<SweepUnreached>& reasons) {
  const std::vector<int> all = PageListIds();
  QStringList unknown;
  QString known;
  int count = 0;
  for (int id : all) {
    if (reached.contains(id)) {
      ++count;
      continue;
    }
    const auto why =
        std::find_if(reasons.begin(), reasons.end(), [id](const SweepUnreached& r) { return r.page == id; });
    if (why == reasons.end())
      unknown << QString::number(id);
    else
      known += QStringLiteral("    %1: %2\n").arg(id).arg(QString::fromUtf8(why->why));
  }
  return QStringLiteral(
             "%1 reached %2 of %3 page ids of the page list; not reached:\n%4    without a reason known: "
             "%5\n")
      .arg(whose)
      .arg(count)
      .arg(all.size())
      .arg(known, unknown.isEmpty() ? QStringLiteral("-") : unknown.join(QLatin1Char(' ')));
}

// The reach of every run kept under DIR (each one's reached.txt), in DIR/reach.txt.
inline void WriteOverallReach(const QString& dir, const std::vector<SweepUnreached>& reasons) {
  QSet<int> reached;
  QStringList runs;
  for (const QString& run : QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    QFile file(dir + QLatin1Char('/') + run + QStringLiteral("/reached.txt"));
    if (!file.open(QIODevice::ReadOnly)) continue;
    runs << run;
    for (const QString& id : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      reached.insert(id.toInt());
  }
  QFile out(dir + QStringLiteral("/reach.txt"));
  if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
    out.write(ReachReport(QStringLiteral("The sweeps kept here (%1)").arg(runs.join(QStringLiteral(", "))),
                          reached, reasons)
                  .toUtf8());
}

// A sweep run: the steps to the first page, then the sweep over it; the faults not in table fail the test.
// VZ_SWEEP_KEEP=DIR keeps the folder (journal, pictures, report.txt) as DIR/<name>.
struct SweepRun {
  std::string name;
  std::string answers;
  std::string before;
  std::string bounds;
  int seconds = 900;
  QStringList more = {};
  QStringList bundleExtras = {};
  // Files laid into the fresh document folder (the home screens' advertising switch).
  QStringList documentExtras = {};

  void Go(const std::vector<SweepException>& table, std::vector<SweepFault>* found = nullptr,
          const std::vector<SweepUnreached>& reasons = {}) const {
    TempDir dir;
    SimProcess sim{dir.File("sim")};
    const std::optional<SimPorts> ports = StartPageSim(dir, sim, answers);
    ASSERT_TRUE(ports);
    const QString folder = QString::fromStdString(dir.File("sweep"));
    const std::string steps = before + "sweep " + folder.toStdString() + " " + bounds + "\n";
    WriteSteps(dir.File("steps.txt"), steps);
    QDir().mkpath(QString::fromStdString(dir.File("home")));
    ProgramProcess app(dir.File("home"), ports->quote, ports->http);
    for (const QString& extra : bundleExtras) app.AddToBundle(extra);
    QDir().mkpath(app.DocumentFolder());
    for (const QString& extra : documentExtras)
      QFile::copy(extra, app.DocumentFolder() + QLatin1Char('/') + QFileInfo(extra).fileName());
    ASSERT_TRUE(app.Start(QStringList{"--quit-after", QString::number(seconds), "--shot", "2790",
                                      QString::fromStdString(dir.File("end.png")), "--shot-steps",
                                      QString::fromStdString(dir.File("steps.txt"))}
                          << more));
    const bool ended = app.WaitForEnd(ScaledMs(seconds * 3000));
    const SweepJournal journal = ReadSweepJournal(folder);
    std::vector<SweepFault> faults = SweepFaults(folder, journal);
    const QString said = app.Said();
    for (const char* crash : {"runtime error:", "ERROR: AddressSanitizer", "ERROR: LeakSanitizer"})
      if (said.contains(QLatin1String(crash)))
        faults.push_back({"crash", "0", "", "-", QStringLiteral("the sanitizers said \"%1\"").arg(crash)});
    const QSet<int> reached = ReachedIds(journal);
    const QString report = ReachReport(QStringLiteral("This sweep"), reached, reasons) +
                           SweepReport(QString::fromStdString(name), journal, faults, table);
    QFile out(folder + QStringLiteral("/report.txt"));
    if (out.open(QIODevice::WriteOnly)) out.write(report.toUtf8());
    out.close();
    QStringList ids;
    for (int id : reached) ids << QString::number(id);
    ids.sort();
    QFile reachedFile(folder + QStringLiteral("/reached.txt"));
    if (reachedFile.open(QIODevice::WriteOnly))
      reachedFile.write((ids.join(QLatin1Char('\n')) + '\n').toUtf8());
    reachedFile.close();
    std::printf("%s", qPrintable(report.section(QLatin1Char('\n'), -2)));
    if (const char* keep = std::getenv("VZ_SWEEP_KEEP")) {
      const QString kept = QString::fromLocal8Bit(keep) + QLatin1Char('/') + QString::fromStdString(name);
      QDir(kept).removeRecursively();
      QDir().mkpath(kept);
      for (const QString& f : QDir(folder).entryList(QDir::Files))
        QFile::copy(folder + '/' + f, kept + '/' + f);
      WriteOverallReach(QString::fromLocal8Bit(keep), reasons);
    }
    if (found) *found = faults;
    ASSERT_TRUE(ended) << said.toStdString();
    EXPECT_TRUE(app.NormalExit() && app.ExitCode() == 0) << said.toStdString();
    EXPECT_TRUE(journal.ended) << "the sweep did not end\n" << said.toStdString();
    if (found) return;
    for (const SweepFault& f : faults)
      EXPECT_TRUE(ExceptionFor(f, table)) << f.kind.toStdString() << " on " << f.page.toStdString() << ": "
                                          << f.detail.toStdString() << "\n  taps: " << f.taps.toStdString();
  }
};

}  // namespace vztest

/*
 * Holds the article reader's stateless rules: which font size and read type go into the detail
 * address, how the text is rescaled on the page, which row comes next, and how both choices are
 * kept as two small text files in a folder. One size table drives the address word, the index
 * lookups and the validity check, so a stored size outside it is never returned. Reads fall back
 * to defaults on unknown content, and writes report success as a bool.
 */
#include "pages/news/news_web_rules.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <iterator>

#include "pages/news/news_list_rules.h"

namespace {

struct SizeWord {
  int size;
  const char* word;
};
// The position in this table is the index that VZFontSizeIndex and VZFontSizeAt exchange, so
// reordering entries changes what an index means.
constexpr SizeWord kSizeWords[] = {{12, "minimum"}, {14, "small"}, {16, "normal"}, {18, "big"}, {21, "huge"}};

// QSaveFile replaces the target only on commit, which fails after a write error, so the old
// content survives a failed save.
bool WriteText(const QString& path, const QByteArray& text) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(text);
  return file.commit();
}

std::optional<QByteArray> ReadText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

}  // namespace

QString VZFontWord(int size) {
  for (const SizeWord& s : kSizeWords) {
    if (s.size == size) return QString::fromLatin1(s.word);
  }
  return QStringLiteral("normal");
}

int VZFontSizeIndex(int size) {
  for (int i = 0; i < int(std::size(kSizeWords)); ++i) {
    if (kSizeWords[i].size == size) return i;
  }
  return -1;
}

std::optional<int> VZFontSizeAt(int index) {
  if (index < 0 || index >= int(std::size(kSizeWords))) return std::nullopt;
  return kSizeWords[index].size;
}

bool VZIsReaderFontSize(int size) {
  for (const SizeWord& s : kSizeWords) {
    if (s.size == size) return true;
  }
  return false;
}

QString VZReadTypeUrlWord(int readType) {
  return readType == kVZReadTypeSummary ? QStringLiteral("summ") : QStringLiteral("all");
}

std::optional<QString> VZZixunDetailUrl(const QString& pattern, const QString& seq, int readType,
                                        int fontSize, const QString& appVersion) {
  // Five texts, then the one number the address asks for.
  return VZFillNewsFormat(pattern, QStringLiteral("@@@@@d"),
                          {seq, QString::fromLatin1(kVZReaderClientWord), VZReadTypeUrlWord(readType),
                           VZFontWord(fontSize), appVersion, QStringLiteral("1")});
}

int VZReaderRow(int count, int offset) {
  if (count <= 0) return -1;
  // C++ % keeps the sign, hence the second step: with 5 rows, offset -1 gives 4 and offset 5 gives
  // 0.
  return ((offset % count) + count) % count;
}

// Three sizes, one byte each, slide by one: 0x0C0E10 (12, 14, 16) forward with 18 becomes
// 0x0E1012, and back with 12 becomes 0x0C0E10 again. The size must fit in a byte.
int VZFontSizesAfterStep(int packed, bool forward, int size) {
  packed &= 0xFFFFFF;
  return forward ? ((packed << 8) | size) & 0xFFFFFF : (packed >> 8) | (size << 16);
}

int VZTextSizePercent(int newSize, int loadSize) {
  if (loadSize <= 0) loadSize = newSize;
  // Integer division truncates: 21 on a page loaded at 16 gives 131.
  return loadSize > 0 ? newSize * 100 / loadSize : 100;
}

QString VZTextSizeAdjustScript(int percent) {
  return QString::asprintf("document.body.style.webkitTextSizeAdjust='%f%%'", double(percent));
}

void VZEnsureReaderFiles(const QString& folder) {
  const QDir dir(folder);
  // Only a missing file gets its default, so saved choices survive repeated calls.
  if (!QFile::exists(dir.filePath(kVZReaderFontSizeFile)))
    WriteText(dir.filePath(kVZReaderFontSizeFile), QByteArray::number(kVZDefaultFontSize));
  if (!QFile::exists(dir.filePath(kVZReaderReadTypeFile)))
    WriteText(dir.filePath(kVZReaderReadTypeFile), kVZReadTypeFullTextWord);
}

std::optional<int> VZReadReaderFontSize(const QString& folder) {
  const std::optional<QByteArray> text = ReadText(QDir(folder).filePath(kVZReaderFontSizeFile));
  if (!text) return std::nullopt;
  const int size = text->trimmed().toInt();
  // Text that is no number parses to 0, which is not in the table, and so yields the default;
  // nullopt means the file could not be opened.
  return VZIsReaderFontSize(size) ? size : kVZDefaultFontSize;
}

bool VZSaveReaderFontSize(const QString& folder, int size) {
  return WriteText(QDir(folder).filePath(kVZReaderFontSizeFile), QByteArray::number(size));
}

int VZReadReaderReadType(const QString& folder) {
  const std::optional<QByteArray> text = ReadText(QDir(folder).filePath(kVZReaderReadTypeFile));
  // The match is byte for byte, and an unreadable file counts as full text.
  return text && *text == kVZReadTypeSummaryWord ? kVZReadTypeSummary : kVZReadTypeFullText;
}

bool VZSaveReaderReadType(const QString& folder, int readType) {
  return WriteText(QDir(folder).filePath(kVZReaderReadTypeFile),
                   readType == kVZReadTypeSummary ? kVZReadTypeSummaryWord : kVZReadTypeFullTextWord);
}

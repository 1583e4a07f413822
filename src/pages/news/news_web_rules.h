// The article reader's rules apart from its views: the article address of a seq from the URL table's
// template, the text sizes and their words, the read types, the row arithmetic of the swipes, the packed
// load sizes, the text-size script and the two files of the reader's settings in the document folder.
#pragma once

#include <QString>

#include <optional>

inline constexpr char kVZZixunDetailKey[] = "ZixunDetail";
inline constexpr char kVZReaderFontSizeFile[] = "webViewFontSize.txt";
inline constexpr char kVZReaderReadTypeFile[] = "webViewReadTypeNew.txt";
inline constexpr char kVZReadTypeSummaryWord[] = "Summary";
inline constexpr char kVZReadTypeFullTextWord[] = "Fulltext";
inline constexpr char kVZReaderClientWord[] = "iphone";
inline constexpr int kVZReadTypeSummary = 4;
inline constexpr int kVZReadTypeFullText = 5;
inline constexpr int kVZDefaultFontSize = 16;

// "minimum", "small", "normal", "big", "huge" for 12, 14, 16, 18, 21; "normal" for any other size.
QString VZFontWord(int size);
bool VZIsReaderFontSize(int size);
// The place 0..4 of a size among 12, 14, 16, 18, 21; -1 for another size.
int VZFontSizeIndex(int size);
// The size at place 0..4; none outside.
std::optional<int> VZFontSizeAt(int index);
// "summ" for the summary, "all" otherwise.
QString VZReadTypeUrlWord(int readType);

// The article address: the template filled in order with the seq, "iphone", the read type's word, the
// size's word, the app version (each "%@") and 1 ("%d"). Filled as text, never as a printf format: a
// template with any other "%" conversion, or more than those six, gives none and a log line.
std::optional<QString> VZZixunDetailUrl(const QString& pattern, const QString& seq, int readType,
                                        int fontSize, const QString& appVersion);

// The row offset rows from the start of a list of count rows, wrapping at both ends; -1 for no list.
int VZReaderRow(int count, int offset);

// Load sizes of the three views packed into one value: previous view in bits 16 to 23, middle in 8 to 15,
// next in 0 to 7.
inline int VZPackFontSizes(int size) {
  return (size << 16) | (size << 8) | size;
}
inline int VZPackedSize(int packed, int shift) {
  return (packed >> shift) & 0xFF;
}
// After a swipe: the sizes move one place; the new far view was loaded with size.
int VZFontSizesAfterStep(int packed, bool forward, int size);
// The percentage a view loaded at loadSize shows newSize with; a view without a known load size counts
// as loaded at newSize.
int VZTextSizePercent(int newSize, int loadSize);
// The script that rescales a page's text to percent.
QString VZTextSizeAdjustScript(int percent);

// The reader's settings files, in folder. Missing files are written with "16" and "Fulltext".
void VZEnsureReaderFiles(const QString& folder);
// The size the file holds, 16 for a value outside the sizes; none when the file cannot be read.
std::optional<int> VZReadReaderFontSize(const QString& folder);
bool VZSaveReaderFontSize(const QString& folder, int size);
// 4 when the file says "Summary", else 5 (also when it cannot be read).
int VZReadReaderReadType(const QString& folder);
bool VZSaveReaderReadType(const QString& folder, int readType);

// The rules of the broker content pages, apart from their views: page ids, the addresses each page asks,
// the category source, the list paging, the answers' rows, the description split, the attachment's file
// name, its age and the download's progress text.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

#include "config/page_ids.h"

// Strings of the string table: the alternative sources.
inline constexpr int kVZProtectionCategoriesStringId = 10045;
inline constexpr int kVZProtectionListStringId = 10046;
inline constexpr int kVZProtectionBodyStringId = 10047;
inline constexpr int kVZFinanceCategoriesStringId = 10048;

// Keys of the URL table: the broker's content site and its content server.
inline constexpr char kVZContentSiteKey[] = "BrokerContentSite";
inline constexpr char kVZContentServerKey[] = "BrokerContentServer";

inline constexpr int kVZContentPageSize = 10;
inline constexpr int kVZContentRowHeight = 65;
inline constexpr qint64 kVZContentFreshSeconds = 300;
inline constexpr qint64 kVZAttachmentKeepSeconds = 172800;
inline constexpr char kVZAttachmentFolder[] = "docAndPdf";
inline constexpr char kVZAttachmentButtonTitle[] = "看附件";

// The format with "%@", "%d" and "%i" filled in order with values; nothing when their counts differ.
std::optional<QString> VZFillContentFormat(const QString& format, const QStringList& values);

// Where a category page asks, and what it resets.
struct VZCategorySource {
  QString url;
  // The answer is an object with the rows under "result", each named by "name" and keyed by "seq".
  bool protectionForm = false;
  bool resetLncf = false;
  bool resetKztzzbh = false;
};
// alternative: string 10045 is set. isLncf, isKztzzbh: the public values.
VZCategorySource VZChooseCategorySource(int pageId, bool alternative, const QString& isLncf,
                                        const QString& isKztzzbh, const QString& site,
                                        const QString& protection, const QString& finance);
// The page a category row opens.
int VZCategoryTapPage(int pageId, bool alternative);

// One list page's form, by its page id.
struct VZListVariant {
  QString keyParam;    // the category key in the page parameters
  QString titleParam;  // the title in the page parameters (empty: the fixed title)
  QString fixedTitle;
  bool resultRows = false;  // rows under "result" of an object, else a top-level array
  QString titleKey, timeKey;
  int bodyPage = kPageProductBody;
};
VZListVariant VZProductListVariant(int pageId);
VZListVariant VZVideoListVariant();
// The address of one page of a list; nothing when it cannot be made (2750 without string 10046).
std::optional<QString> VZProductListUrl(int pageId, const QString& site, const QString& server,
                                        const QString& itemListFormat, const QString& key, int page);
QString VZVideoListUrl(const QString& site, const QString& key, int page);
// The rows of an answer; nothing when it does not parse or lacks "result" where one is expected.
std::optional<QVariantList> VZParseContentRows(const QByteArray& body, bool resultRows);

// The paging of the lists: start is the 0-based page number.
class VZContentPaging {
 public:
  void appear() { m_pages = m_current = 0; }
  // A pull-down goes back one page; a pull-up goes on only after a full page.
  void pull(bool up, int rowsShown);
  // The page to ask now (kept within 0 and one past the last asked page).
  int request();
  int current() const { return m_current; }
  int pages() const { return m_pages; }

 private:
  int m_pages = 0;
  int m_current = 0;
};
// A list asks on appearance when no rows show or its rows are older than 300 s (or of no known time).
bool VZListNeedsRequest(bool haveRows, const QDateTime& refreshTime, const QDateTime& now);

// The title and body of a product's description: the title up to the first CR LF, the body after it and
// the two characters after it. Without a CR LF the whole text is the title.
struct VZDescription {
  QString title, body;
};
VZDescription VZSplitDescription(const QString& description);

// The attachment's file name from the row: only its last path component, with separators, ".." and
// control characters replaced, so it stays inside the attachment folder. "_" for a name left empty.
QString VZAttachmentFileName(const QString& productName, const QString& attachmentType);
// Whether a file made at created is kept (at most 48 hours old).
bool VZAttachmentIsFresh(const QDateTime& created, const QDateTime& now);
// "12.50 KB / 100.00 KB"; without a total only the KB received.
QString VZDownloadProgressText(qint64 received, std::optional<qint64> total);

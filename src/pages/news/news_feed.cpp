#include "pages/news/news_feed.h"

#include <QXmlStreamReader>

#include "pages/news/news_list_rules.h"

#include <functional>
#include <limits>

namespace {

// Internal entities of a feed are never needed; this bounds what a hostile document can expand to.
constexpr int kEntityExpansionLimit = 64;

enum class Role { Total, Pages, CurrentPage, Item, Field, ColumnName, Section, SectionTitle, Name, UpTime };
enum Takes : int { kText = 1, kCdata = 2 };

struct Element {
  const char* name;
  Role role;
  int takes;
  bool trim;
  // The row field (news list) or the entry key (headlines).
  int field;
  const char* key;
};

// What the news list takes: every field as text or CDATA, untrimmed.
constexpr Element kNewsListElements[] = {
    {"total", Role::Total, kText, false, -1, nullptr},
    {"pages", Role::Pages, kText, false, -1, nullptr},
    {"currentPage", Role::CurrentPage, kText, false, -1, nullptr},
    {"item", Role::Item, 0, false, -1, nullptr},
    {"title", Role::Field, kText | kCdata, false, 0, nullptr},
    {"ctime", Role::Field, kText | kCdata, false, 1, nullptr},
    {"source", Role::Field, kText | kCdata, false, 2, nullptr},
    {"url", Role::Field, kText | kCdata, false, 3, nullptr},
    {"seq", Role::Field, kText | kCdata, false, 4, nullptr},
    {"intro", Role::Field, kText | kCdata, false, 5, nullptr},
    {"columnName", Role::ColumnName, kCdata, false, -1, nullptr},
};

// What the headline list takes: trimmed CDATA fields, the seq as text.
constexpr Element kHeadlineElements[] = {
    {"total", Role::Total, kText, false, -1, nullptr},
    {"pages", Role::Pages, kText, false, -1, nullptr},
    {"currentPage", Role::CurrentPage, kText, false, -1, nullptr},
    {"item", Role::Item, 0, false, -1, nullptr},
    {"title", Role::Field, kCdata, true, -1, "digest"},
    {"ctime", Role::Field, kCdata, true, -1, "time"},
    {"url", Role::Field, kCdata, true, -1, "url"},
    {"seq", Role::Field, kText, false, -1, "seq"},
    {"imgurl", Role::Field, kCdata, true, -1, "imageUrl"},
};

// The notice list: CDATA only, untrimmed; `columnName` is read and shown nowhere.
constexpr Element kNoticeElements[] = {
    {"item", Role::Item, 0, false, -1, nullptr},
    {"title", Role::Field, kCdata, false, 0, nullptr},
    {"ctime", Role::Field, kCdata, false, 1, nullptr},
    {"digest", Role::Field, kCdata, false, 2, nullptr},
    {"url", Role::Field, kCdata, false, 3, nullptr},
    {"seq", Role::Field, kCdata, false, 4, nullptr},
    {"name", Role::Name, kCdata, false, -1, nullptr},
    {"uptime", Role::UpTime, kCdata, false, -1, nullptr},
    {"columnName", Role::ColumnName, kCdata, false, -1, nullptr},
};

// The F10 index: sections (`row`) titled by text only, items of CDATA fields.
constexpr Element kF10Elements[] = {
    {"row", Role::Section, 0, false, -1, nullptr},
    {"title", Role::SectionTitle, kText, false, -1, nullptr},
    {"item", Role::Item, 0, false, -1, nullptr},
    {"listname", Role::Field, kCdata, false, 0, nullptr},
    {"listtype", Role::Field, kCdata, false, 1, nullptr},
    {"uptime", Role::Field, kCdata, false, 2, nullptr},
    {"url", Role::Field, kCdata, false, 3, nullptr},
};

// The column list: the name and url as CDATA, the count of today as text or CDATA, the id either way.
constexpr Element kColumnElements[] = {
    {"item", Role::Item, 0, false, -1, nullptr},
    {"name", Role::Field, kCdata, false, 0, nullptr},
    {"today", Role::Field, kText | kCdata, false, 1, nullptr},
    {"url", Role::Field, kCdata, false, 2, nullptr},
    {"columnId", Role::Field, kText | kCdata, false, 3, nullptr},
};

template <size_t N>
const Element* Find(const Element (&table)[N], QStringView name) {
  for (const Element& e : table)
    if (name == QLatin1String(e.name)) return &e;
  return nullptr;
}

struct Events {
  std::function<void(const Element&)> start, end;
  std::function<void(const Element&, const QString& value, bool cdata)> value;
};

// A piece of text as a value for e; none for a piece the list ignores.
std::optional<QString> PieceValue(const Element& e, const QString& piece, bool cdata) {
  if (!(e.takes & (cdata ? kCdata : kText))) return std::nullopt;
  if (piece.isEmpty()) return std::nullopt;
  if (!cdata && (piece == QLatin1String("\n") || piece == QLatin1String("\r\n"))) return std::nullopt;
  if (!e.trim) return piece;
  const QString trimmed = piece.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

void SetCounter(VZFeedCounters& counters, const Element& e, const QString& value) {
  const int n = VZFeedInteger(value);
  if (e.role == Role::Total) counters.total = n;
  if (e.role == Role::Pages) counters.pages = n;
  if (e.role == Role::CurrentPage) counters.currentPage = n;
}

// Text belongs to the innermost open element only: white space between the children of an item goes to
// the item, which takes none.
template <size_t N>
bool Read(const QByteArray& xml, const Element (&table)[N], const Events& events) {
  QXmlStreamReader reader(xml);
  reader.setNamespaceProcessing(true);
  reader.setEntityExpansionLimit(kEntityExpansionLimit);
  std::vector<const Element*> open;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartElement: {
        const Element* e = Find(table, reader.name());
        open.push_back(e);
        if (e) events.start(*e);
        break;
      }
      case QXmlStreamReader::EndElement: {
        const Element* e = open.empty() ? nullptr : open.back();
        if (!open.empty()) open.pop_back();
        if (e) events.end(*e);
        break;
      }
      case QXmlStreamReader::Characters: {
        const Element* e = open.empty() ? nullptr : open.back();
        if (!e) break;
        const bool cdata = reader.isCDATA();
        if (std::optional<QString> value = PieceValue(*e, reader.text().toString(), cdata))
          events.value(*e, *value, cdata);
        break;
      }
      default:
        break;
    }
  }
  return !reader.hasError();
}

}  // namespace

int VZNewsListRow::newsId() const {
  return VZFeedInteger(articleSeq.isEmpty() ? fields.value(4) : articleSeq);
}

int VZFeedInteger(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long n = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    n = n * 10 + (text[i].unicode() - '0');
    if (n > std::numeric_limits<int>::max())
      return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
  }
  return static_cast<int>(negative ? -n : n);
}

VZNewsListDocument VZReadNewsListFeed(const QByteArray& xml) {
  VZNewsListDocument doc;
  Events events;
  events.start = [&](const Element& e) {
    if (e.role == Role::Item) doc.rows.emplace_back();
  };
  events.end = [](const Element&) {};
  events.value = [&](const Element& e, const QString& value, bool cdata) {
    if (e.role == Role::ColumnName) {
      doc.columnName = value;
    } else if (e.role == Role::Field) {
      // A field fills the latest row, also after its item closed; before the first row it is dropped.
      if (doc.rows.empty()) return;
      VZNewsListRow& row = doc.rows.back();
      row.fields[e.field] = value;
      if (e.field == 3) row.articleUrl = cdata ? value : row.articleUrl;
      if (e.field == 4 && !cdata) row.articleSeq = value;
    } else if (e.role != Role::Item) {
      SetCounter(doc.counters, e, value);
    }
  };
  doc.complete = Read(xml, kNewsListElements, events);
  return doc;
}

VZHeadlineDocument VZReadHeadlineFeed(const QByteArray& xml) {
  VZHeadlineDocument doc;
  std::optional<VZHeadline> entry;
  Events events;
  events.start = [&](const Element& e) {
    if (e.role == Role::Item) entry.emplace();
  };
  events.end = [&](const Element& e) {
    if (e.role != Role::Item || !entry) return;
    doc.rows.push_back(std::move(*entry));
    entry.reset();
  };
  events.value = [&](const Element& e, const QString& value, bool) {
    if (e.role == Role::Field) {
      if (entry) entry->keys.insert(QString::fromLatin1(e.key), value);
    } else if (e.role != Role::Item) {
      SetCounter(doc.counters, e, value);
    }
  };
  doc.complete = Read(xml, kHeadlineElements, events);
  return doc;
}

VZNoticeDocument VZReadNoticeFeed(const QByteArray& xml, const QDateTime& now) {
  VZNoticeDocument doc;
  Events events;
  events.start = [&](const Element& e) {
    if (e.role == Role::Item) doc.rows.emplace_back();
  };
  events.end = [](const Element&) {};
  events.value = [&](const Element& e, const QString& value, bool) {
    if (e.role == Role::Name) doc.name = value;
    if (e.role == Role::UpTime) doc.upTime = value;
    // A field before the first item belongs to no row and is dropped, its address and seq too.
    if (e.role != Role::Field || doc.rows.empty()) return;
    VZNoticeRow& row = doc.rows.back();
    QString text = value;
    if (e.field == 1) {
      const std::pair<QString, bool> time = VZTimeText(value, now);
      if (!time.second) doc.unreadableTimes << value;
      text = time.first;
    } else if (e.field == 2 && text.size() > kVZNoticeDigestLength) {
      text = text.left(kVZNoticeDigestLength) + QStringLiteral("...");
    }
    row.fields[e.field] = text;
    if (e.field == 3) row.url = value;
    if (e.field == 4) row.seq = value;
  };
  doc.complete = Read(xml, kNoticeElements, events);
  return doc;
}

VZF10Document VZReadF10Feed(const QByteArray& xml) {
  VZF10Document doc;
  Events events;
  events.start = [&](const Element& e) {
    if (e.role == Role::Section) doc.sections.emplace_back();
    // An item before the first section has nowhere to go; its fields go nowhere either.
    if (e.role == Role::Item && !doc.sections.empty()) doc.sections.back().items.emplace_back();
  };
  events.end = [](const Element&) {};
  events.value = [&](const Element& e, const QString& value, bool) {
    if (doc.sections.empty()) return;
    VZF10Section& section = doc.sections.back();
    if (e.role == Role::SectionTitle) section.title = value;
    if (e.role == Role::Field && !section.items.empty()) section.items.back().fields[e.field] = value;
  };
  doc.complete = Read(xml, kF10Elements, events);
  return doc;
}

VZColumnDocument VZReadColumnFeed(const QByteArray& xml) {
  VZColumnDocument doc;
  Events events;
  events.start = [&](const Element& e) {
    if (e.role == Role::Item) doc.rows.emplace_back();
  };
  events.end = [](const Element&) {};
  events.value = [&](const Element& e, const QString& value, bool cdata) {
    if (e.role != Role::Field || doc.rows.empty()) return;
    // A count given as text is shown as today's count; given as CDATA it is shown as it came.
    const bool count = e.field == 1 && !cdata;
    doc.rows.back().fields[e.field] =
        count ? QString::fromUtf8(kVZColumnTodayFormat).arg(VZFeedInteger(value)) : value;
  };
  doc.complete = Read(xml, kColumnElements, events);
  return doc;
}

#include "pages/home/message/message_rules.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <QUrl>

#include "config/page_ids.h"
#include "kit/vz_trace.h"
#include "pages/news/news_list_rules.h"

namespace {

QString RulesText(const QVariantMap& message, const char* key) {
  const QVariant value = message.value(QString::fromLatin1(key));
  if (value.typeId() == QMetaType::Double) return QString::number(qint64(value.toDouble()));
  return value.toString();
}

bool Present(const QVariantMap& message, const char* key) {
  return !RulesText(message, key).isEmpty();
}

qint64 Integer(const QVariantMap& message, const char* key) {
  const QVariant value = message.value(QString::fromLatin1(key));
  if (value.typeId() == QMetaType::Double) return qint64(value.toDouble());
  return value.toString().trimmed().toLongLong();
}

// The key a message is known by: its id, or its time when it has no id.
QString Identity(const QVariantMap& message) {
  if (Present(message, "id")) return QStringLiteral("id:") + RulesText(message, "id");
  return QStringLiteral("time:") + QString::number(Integer(message, "time"));
}

QString Encoded(const QString& value) {
  return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QVariantMap Web(const char* key, const QString& value) {
  return {{QString::fromLatin1(key), value}, {QStringLiteral("isGuJia"), QStringLiteral("0")}};
}

QVariantMap WarningForm(const QVariantMap& message) {
  return {{QStringLiteral("title"), RulesText(message, "title")},
          {QStringLiteral("rtime"), RulesText(message, "rtime")},
          {QStringLiteral("isGuJia"), QStringLiteral("1")}};
}

QVariantMap SeqFirst(const QVariantMap& message) {
  if (Present(message, "seq")) return Web("seq", RulesText(message, "seq"));
  if (Present(message, "url")) return Web("url", RulesText(message, "url"));
  return WarningForm(message);
}

QVariantMap UrlFirst(const QVariantMap& message) {
  if (Present(message, "url")) return Web("url", RulesText(message, "url"));
  if (Present(message, "seq")) return Web("seq", RulesText(message, "seq"));
  return WarningForm(message);
}

}  // namespace

int VZMessageColumnType(int pageId) {
  if (pageId < kPageMessageColumn0 || pageId > kPageMessageColumn4) return -1;
  return pageId - kPageMessageColumn0;
}

QString VZMessageCursor(const QVariantList& list, bool newest) {
  if (list.isEmpty()) return QStringLiteral("0");
  return QString::number(Integer((newest ? list.first() : list.last()).toMap(), "time"));
}

std::optional<QString> VZMessageCenterUrl(const QString& format, const QString& account,
                                          const QString& userId, const QString& cursor, bool newer,
                                          int column) {
  return VZFillNewsFormat(format, QStringLiteral("@@@@d"),
                          {Encoded(account), Encoded(userId), Encoded(cursor),
                           newer ? QStringLiteral("new") : QStringLiteral("old"), QString::number(column)});
}

VZMessageMerge VZMergeMessages(QVariantList& list, QVariantMap& answer, bool newer) {
  VZMessageMerge merge;
  QVariantList received = answer.value(QStringLiteral("list")).toList();
  // A count above the list's length takes the list.
  const qint64 count = std::min<qint64>(Integer(answer, "count"), received.size());
  if (!newer && count < kVZMessageKeep) merge.dropNextRow = true;
  if (count <= 0) return merge;
  received = received.mid(0, qsizetype(count));
  QSet<QString> known;
  for (const QVariant& item : list) known.insert(Identity(item.toMap()));
  QVariantList fresh;
  for (const QVariant& item : received) {
    if (item.typeId() != QMetaType::QVariantMap) continue;
    if (known.contains(Identity(item.toMap()))) continue;
    fresh << item;
  }
  answer.insert(QStringLiteral("list"), fresh);
  answer.insert(QStringLiteral("count"), fresh.size());
  merge.added = !fresh.isEmpty();
  if (list.isEmpty())
    list = fresh;
  else if (newer)
    list = fresh + list;
  else
    list += fresh;
  if (newer && list.size() > kVZMessageKeep) list = list.mid(0, kVZMessageKeep);
  return merge;
}

QString VZMessageDayText(const QString& rtime) {
  const QTimeZone shanghai("Asia/Shanghai");
  for (const char* pattern : {"yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm"}) {
    QDateTime time = QDateTime::fromString(rtime.trimmed(), QString::fromLatin1(pattern));
    if (!time.isValid()) continue;
    time = QDateTime(time.date(), time.time(), shanghai);
    return time.toString(QStringLiteral("yyyy-MM-dd"));
  }
  return {};
}

QList<VZMessageSection> VZMessageSections(const QVariantList& list) {
  QList<VZMessageSection> sections;
  for (const QVariant& item : list) {
    const QString day = VZMessageDayText(RulesText(item.toMap(), "rtime"));
    if (sections.isEmpty() || sections.last().day != day) sections.append({day, {}});
    sections.last().items << item;
  }
  return sections;
}

QString VZMessageAgeText(const QDateTime& date, const QDateTime& now) {
  if (!date.isValid()) return {};
  return VZAgeText(date.msecsTo(now) / 1000.0, QString::fromUtf8(kVZMessageJustNow),
                   QLocale().toString(date.toLocalTime(), QStringLiteral("yyyy-MM-dd AP")));
}

std::optional<QString> VZMessageCacheFileName(int pageId, const QString& userId) {
  static const QRegularExpression kPlain(QStringLiteral("^[A-Za-z0-9_-]+$"));
  if (!kPlain.match(userId).hasMatch()) return std::nullopt;
  return QStringLiteral("%1_%2_%3").arg(pageId).arg(userId, QString::fromLatin1(kVZMessageFileName));
}

std::optional<QVariantMap> VZMessageTapData(const QVariantMap& message) {
  const qint64 operatype = Integer(message, "operatype");
  const qint64 type = Integer(message, "type");
  if (operatype == 3) return SeqFirst(message);
  if (operatype == 2) return UrlFirst(message);
  if (operatype == 1 && type >= 3 && type <= 6) return SeqFirst(message);
  if (operatype == 1 && (type == 1 || type == 2)) return WarningForm(message);
  Fun_Vz_Trace_ToFile("message centre: a message of operatype %lld type %lld opens nothing", operatype, type);
  VZ_ASSERT_FAIL();
  return std::nullopt;
}

int VZMessageReadKey(const QVariantMap& message) {
  return int(Integer(message, "id"));
}

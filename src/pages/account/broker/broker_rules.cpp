#include "pages/account/broker/broker_rules.h"
#include "config/page_ids.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

std::optional<QString> VZFillContentFormat(const QString& format, const QStringList& values) {
  QString out;
  qsizetype next = 0;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format.at(i);
    const QChar kind = i + 1 < format.size() ? format.at(i + 1) : QChar();
    if (c != '%' || (kind != '@' && kind != 'd' && kind != 'i')) {
      out += c;
      continue;
    }
    if (next >= values.size()) return std::nullopt;
    out += values.at(next++);
    ++i;
  }
  if (next != values.size()) return std::nullopt;
  return out;
}

VZCategorySource VZChooseCategorySource(int pageId, bool alternative, const QString& isLncf,
                                        const QString& isKztzzbh, const QString& site,
                                        const QString& protection, const QString& finance) {
  VZCategorySource source;
  source.url = site + QStringLiteral("/iPhone/product/category.html");
  if (!alternative) return source;
  if (isLncf == QLatin1String("1")) {
    source.resetLncf = true;
    source.url = finance;
  } else if (isKztzzbh == QLatin1String("1") || pageId == kPageProtectionCategories) {
    source.resetKztzzbh = true;
    source.url = protection;
  }
  source.protectionForm = pageId == kPageProtectionCategories;
  return source;
}

int VZCategoryTapPage(int pageId, bool alternative) {
  return alternative && pageId == kPageProtectionCategories ? kPageProtectionItemList : kPageProductList;
}

VZListVariant VZProductListVariant(int pageId) {
  VZListVariant v;
  if (pageId == kPageProtectionList || pageId == kPageProtectionItemList) {
    v.resultRows = true;
    v.titleKey = QStringLiteral("title");
    v.timeKey = QStringLiteral("updatetime");
    if (pageId == kPageProtectionList) {
      v.keyParam = QStringLiteral("categoryId");
      v.fixedTitle = QStringLiteral("投资者保护");
      v.bodyPage = kPageProtectionBody;
    } else {
      v.keyParam = QStringLiteral("seq");
      v.titleParam = QStringLiteral("name");
      v.bodyPage = kPageProtectionItemBody;
    }
    return v;
  }
  v.keyParam = QStringLiteral("categoryId");
  v.titleParam = QStringLiteral("categoryName");
  v.titleKey = QStringLiteral("productName");
  v.timeKey = QStringLiteral("publishTime");
  v.bodyPage = kPageProductBody;
  return v;
}

VZListVariant VZVideoListVariant() {
  VZListVariant v;
  v.keyParam = QStringLiteral("categoryId");
  v.titleParam = QStringLiteral("categoryName");
  v.fixedTitle = QStringLiteral("澄川视频");
  v.titleKey = QStringLiteral("videoName");
  v.timeKey = QStringLiteral("publishTime");
  v.bodyPage = kPageVideoPlay;
  return v;
}

std::optional<QString> VZProductListUrl(int pageId, const QString& site, const QString& server,
                                        const QString& itemListFormat, const QString& key, int page) {
  const QString number = QString::number(page);
  if (pageId == kPageProtectionList)
    return server + QStringLiteral("/qszx/front/public/rewrite.php?stype=tdzx&pageNo=%1").arg(number);
  if (pageId == kPageProtectionItemList) {
    if (itemListFormat.isEmpty()) return std::nullopt;
    return VZFillContentFormat(itemListFormat, {key, number});
  }
  return site + QStringLiteral("/iPhone/product/list/%1.html?start=%2&count=%3")
                    .arg(key, number, QString::number(kVZContentPageSize));
}

QString VZVideoListUrl(const QString& site, const QString& key, int page) {
  return site + QStringLiteral("/iPhone/video/list/%1.html?start=%2&count=%3")
                    .arg(key, QString::number(page), QString::number(kVZContentPageSize));
}

std::optional<QVariantList> VZParseContentRows(const QByteArray& body, bool resultRows) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
  if (error.error != QJsonParseError::NoError) return std::nullopt;
  if (!resultRows) {
    if (!doc.isArray()) return std::nullopt;
    return doc.array().toVariantList();
  }
  if (!doc.isObject() || !doc.object().value("result").isArray()) return std::nullopt;
  return doc.object().value("result").toArray().toVariantList();
}

void VZContentPaging::pull(bool up, int rowsShown) {
  if (up)
    --m_current;
  else if (rowsShown == kVZContentPageSize)
    ++m_current;
}

int VZContentPaging::request() {
  if (m_current < 0) m_current = 0;
  if (m_current > m_pages) m_current = m_pages;
  m_pages = m_current + 1;
  return m_current;
}

bool VZListNeedsRequest(bool haveRows, const QDateTime& refreshTime, const QDateTime& now) {
  return !haveRows || !refreshTime.isValid() || refreshTime.secsTo(now) > kVZContentFreshSeconds;
}

VZDescription VZSplitDescription(const QString& description) {
  const qsizetype end = description.indexOf(QLatin1String("\r\n"));
  if (end < 0) return {description, QString()};
  return {description.left(end), description.mid(end + 4)};
}

QString VZAttachmentFileName(const QString& productName, const QString& attachmentType) {
  QString name = productName + attachmentType;
  const qsizetype cut = std::max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
  if (cut >= 0) name = name.mid(cut + 1);
  for (QChar& c : name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == ':') c = '_';
  name.replace(QLatin1String(".."), QLatin1String("__"));
  return name.isEmpty() ? QStringLiteral("_") : name;
}

bool VZAttachmentIsFresh(const QDateTime& created, const QDateTime& now) {
  return created.isValid() && created.secsTo(now) <= kVZAttachmentKeepSeconds;
}

QString VZDownloadProgressText(qint64 received, std::optional<qint64> total) {
  const QString got = QString::number(static_cast<double>(received) / 1024.0, 'f', 2);
  if (!total) return QStringLiteral("%1 KB").arg(got);
  return QStringLiteral("%1 KB / %2 KB")
      .arg(got, QString::number(static_cast<double>(*total) / 1024.0, 'f', 2));
}

// The category pages of the broker content: one table of categories from the content site (or, for the
// investor-protection pages, from the sources of strings 10045 and 10048), asked when the page is made
// and again by a pull-down, with a tap opening the category's list with the category's record.
//
// ContentCategoryBase holds the request, the rows and the pull-to-refresh; ProductCategoryKZ (2743,
// 2749, 2752) and VideoCategoryKZ (2740) say where they ask, how an answer reads and what a tap opens.
#pragma once

#include <QDateTime>
#include <QPointer>
#include <QVariantList>

#include "config/page_ids.h"
#include "pages/account/broker/broker_rules.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "ui/comp_view.h"
#include "ui/page_turner.h"

class VZContentGet;

inline constexpr double kVZRefreshEndSeconds = 1.0;

class ContentCategoryBase : public CompView,
                            public IVZNibAwaking,
                            public IVZTableViewDataSource,
                            public IVZTableViewDelegate,
                            public PageTurnerDelegate {
  Q_OBJECT

 public:
  ContentCategoryBase(VZNibDecoding, QWidget* parent);
  ~ContentCategoryBase() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;

  int numberOfRowsInSection(VZTableView*, int) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) override;
  bool dragToEndShouldRequest(VZView* strip, bool top) override;

  // Asks again (the pull-down) and ends the load display 1.0 s later.
  void reloadTableViewDataSource();
  void doneLoadingTableViewData();
  void categoryRequest();

  const QVariantList& rows() const { return m_rows; }
  VZTableView* table() const { return m_table; }
  bool isReloading() const { return _reloading; }

 protected:
  // The source of this request (it may reset public values).
  virtual VZCategorySource takeSource() = 0;
  virtual QString rowText(const QVariantMap& record) const = 0;
  virtual int tapPage() const = 0;
  virtual QString cellIdentifier() const = 0;
  bool m_bProtectionForm = false;

 private:
  void setTable(VZTableView* table);
  void takeAnswer(const std::optional<QByteArray>& body, bool protectionForm);

  QPointer<VZTableView> m_table;
  QVariantList m_rows;
  VZContentGet* m_http = nullptr;
  PageTurner* _refreshHeaderView = nullptr;
  bool _reloading = false;
  QDateTime m_lastUpdated;
};

class ProductCategoryKZ : public ContentCategoryBase {
  Q_OBJECT

 public:
  explicit ProductCategoryKZ(QWidget* parent = nullptr) : ProductCategoryKZ(VZNibDecoding{}, parent) {}
  ProductCategoryKZ(VZNibDecoding decoding, QWidget* parent) : ContentCategoryBase(decoding, parent) {}

  void onFinishInflate() override;
  bool isAlternative() const { return _isFWZQ; }

 protected:
  VZCategorySource takeSource() override;
  QString rowText(const QVariantMap& record) const override;
  int tapPage() const override;
  QString cellIdentifier() const override { return QStringLiteral("productCategoryCell"); }

 private:
  bool _isFWZQ = false;
};

class VideoCategoryKZ : public ContentCategoryBase {
  Q_OBJECT

 public:
  explicit VideoCategoryKZ(QWidget* parent = nullptr) : VideoCategoryKZ(VZNibDecoding{}, parent) {}
  VideoCategoryKZ(VZNibDecoding decoding, QWidget* parent) : ContentCategoryBase(decoding, parent) {}

 protected:
  VZCategorySource takeSource() override;
  QString rowText(const QVariantMap& record) const override {
    return record.value("categoryName").toString();
  }
  int tapPage() const override { return kPageVideoList; }
  QString cellIdentifier() const override { return QStringLiteral("videoCategoryCell"); }
};

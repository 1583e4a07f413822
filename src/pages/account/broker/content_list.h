// The paged lists of the broker content: one page of 10 rows at a time from the content site (or server),
// paged by pulls at the top (the page before; page 0 reloads) and the bottom (the next page, only after a
// full page), asked again on every appearance since the rows go when the page disappears. A tap opens the
// row's body page with the row.
//
// ContentListBase holds the table, the page turner, the paging and the layout; ProductList (2744, 2747,
// 2750) and VideoList (2741, with the rows' pictures) give the addresses, the answers' forms and cells.
// ProductListTableCell and VideoListTableCell are the rows, from their nibs.
#pragma once

#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QVariantList>

#include "pages/account/broker/broker_rules.h"
#include "platform/ui/image_view.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "ui/comp_view.h"
#include "ui/page_turner.h"

class VZContentGet;
class VZPictureQueue;

class ProductListTableCell : public VZTableViewCell, public IVZNibAwaking {
  Q_OBJECT
 public:
  explicit ProductListTableCell(QWidget* parent = nullptr) : VZTableViewCell(parent) {}
  void awakeFromNib(const VZNib& nib) override;
  QPointer<QLabel> productListCellTitle, productListCellTime;
};

class VideoListTableCell : public VZTableViewCell, public IVZNibAwaking {
  Q_OBJECT
 public:
  explicit VideoListTableCell(QWidget* parent = nullptr) : VZTableViewCell(parent) {}
  void awakeFromNib(const VZNib& nib) override;
  QPointer<QLabel> videoListCellTile, videoListTime;
  QPointer<VZImageView> videoListImage;
};

class ContentListBase : public CompView,
                        public IVZTableViewDataSource,
                        public IVZTableViewDelegate,
                        public PageTurnerDelegate {
  Q_OBJECT

 public:
  ContentListBase(VZNibDecoding, QWidget* parent);
  ~ContentListBase() override;

  void willAppear() override;
  void willDisappear() override;

  int numberOfRowsInSection(VZTableView*, int section) override;
  double heightForRowAtIndexPath(VZTableView*, const VZIndexPath&) override { return kVZContentRowHeight; }
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) override;
  void scrollViewDidScroll(VZScrollView* view) override;
  void scrollViewWillBeginDragging(VZScrollView* view) override;
  void scrollViewDidEndDragging(VZScrollView* view, bool willDecelerate) override;
  bool dragToEndShouldRequest(VZView* strip, bool up) override;

  void listRequestData();
  void reloadData(const QVariantList& rows);
  void resetFrame(bool show, bool up);
  bool isCanTurnPageUp() const { return true; }
  bool isCanTurnPageDown() const { return true; }

  VZTableView* tableView() const { return _tableView; }
  const QVariantList& rows() const { return _database; }
  const VZContentPaging& paging() const { return m_paging; }
  const QString& categoryKey() const { return m_categoryKey; }
  // For the age rule's tests: when the rows were last refreshed.
  void setRefreshTime(const QDateTime& time) { _refreshTime = time; }

 protected:
  virtual VZListVariant variant() const = 0;
  virtual std::optional<QString> pageUrl(int page) const = 0;
  // An answer that does not parse: the product lists keep everything, the video list empties.
  virtual void takeUnparsable() {}
  // Just before a page of rows replaces the rows shown.
  virtual void willReplaceRows() {}
  virtual VZTableViewCell* makeCell(VZTableView* table, const QVariantMap& row) = 0;
  QVariantList _database;
  QPointer<VZTableView> _tableView;

 private:
  void takeAnswer(const std::optional<QByteArray>& body);
  void setTableTouches(bool on);

  PageTurner* _pageTurner = nullptr;
  VZRef<VZView> _turnerView;
  VZContentPaging m_paging;
  QString m_categoryKey;
  VZContentGet* m_http = nullptr;
  QDateTime _refreshTime = QDateTime::currentDateTime();
  int m_nGeneration = 0;
};

class ProductList : public ContentListBase {
  Q_OBJECT
 public:
  explicit ProductList(QWidget* parent = nullptr) : ProductList(VZNibDecoding{}, parent) {}
  ProductList(VZNibDecoding decoding, QWidget* parent) : ContentListBase(decoding, parent) {}

 protected:
  VZListVariant variant() const override { return VZProductListVariant(getPageId()); }
  std::optional<QString> pageUrl(int page) const override;
  VZTableViewCell* makeCell(VZTableView* table, const QVariantMap& row) override;
};

class VideoList : public ContentListBase {
  Q_OBJECT
 public:
  explicit VideoList(QWidget* parent = nullptr) : VideoList(VZNibDecoding{}, parent) {}
  VideoList(VZNibDecoding decoding, QWidget* parent);

  void updateImage(const QString& url, const QImage& image);
  VZPictureQueue* pictures() const { return m_pictures; }

 protected:
  VZListVariant variant() const override { return VZVideoListVariant(); }
  std::optional<QString> pageUrl(int page) const override;
  void takeUnparsable() override;
  void willReplaceRows() override;
  VZTableViewCell* makeCell(VZTableView* table, const QVariantMap& row) override;

 private:
  VZPictureQueue* m_pictures = nullptr;
};

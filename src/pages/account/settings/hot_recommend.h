// HotRecommendView: the recommended-apps page (2033), the "other" list in pages of 20 with picture, name
// and introduction per row (HotRecommendCell, from its nib); a tap opens the app's address. Page 1 is
// asked at most every 1800 s, later pages when the last row shows; one page request at a time.
#pragma once

#include <QLabel>
#include <QPointer>

#include "platform/ui/image_view.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "ui/comp_view.h"

class VZRecommendList;

inline constexpr char kVZRecommendOtherFile[] = "recommend_other.plist";
inline constexpr char kVZRecommendOtherTimeKey[] = "requestHotRecommendTime";
inline constexpr char kVZHotRecommendCellNib[] = "HotRecommendCell";
inline constexpr double kVZHotRecommendRowHeight = 74;

class HotRecommendCell : public VZTableViewCell, public IVZNibAwaking {
  Q_OBJECT

 public:
  explicit HotRecommendCell(QWidget* parent = nullptr) : VZTableViewCell(parent) {}
  void awakeFromNib(const VZNib& nib) override;

  // A picture shows over the placeholder (then hidden); anything else empties the picture.
  void setImage(const QVariant& image);

  VZImageView* pictureView() const { return _imageView; }
  VZImageView* backgroundImageView() const { return _backgroundImageView; }
  QLabel* titleLabel() const { return _titleLabel; }
  QLabel* detailLabel() const { return _detailLabel; }

 private:
  QPointer<VZImageView> _imageView;
  QPointer<VZImageView> _backgroundImageView;
  QPointer<QLabel> _titleLabel;
  QPointer<QLabel> _detailLabel;
};

class HotRecommendView : public CompView,
                         public IVZNibAwaking,
                         public IVZTableViewDataSource,
                         public IVZTableViewDelegate {
  Q_OBJECT

 public:
  explicit HotRecommendView(QWidget* parent = nullptr) : CompView(parent) {}
  HotRecommendView(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}
  ~HotRecommendView() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;

  // Asks the page after the list; nothing while a page request is under way.
  void addRecommend();
  // The answer to the page asked: an array is taken (page 1 replaces the list, later pages append), a
  // failure changes nothing.
  void setArrayValue(const std::optional<QVariantList>& list);

  int numberOfRowsInSection(VZTableView*, int) override;
  double heightForRowAtIndexPath(VZTableView*, const VZIndexPath&) override {
    return kVZHotRecommendRowHeight;
  }
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;

  VZTableView* tableView() const { return _tableView; }
  VZRecommendList* recommendList() const { return m_pList; }
  bool allowsRequest() const { return _bAllowRequest; }
  int startIndex() const { return _startIndex; }
  // The page asked and not answered yet; 0 for none.
  int pendingPage() const { return m_nPendingPage; }

 private:
  void requestPage(int page);

  QPointer<VZTableView> _tableView;
  VZRecommendList* m_pList = nullptr;
  bool _bAllowRequest = false;
  int _startIndex = 1;
  int m_nPendingPage = 0;
};

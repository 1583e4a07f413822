// TableSystemConfigView: the system settings page (2007, and 2030 from the home page's settings button).
// Groups and row titles come from "systemSetting.plist"; each position's behaviour is fixed: pages,
// cache clearing, the auto-lock and rotation switches (known by their row titles), the version, the
// hidden update-check group, and in the last group the strip of at most eight recommended apps ("own"
// list) over a row to the full list. RecommendView is one icon of that strip.
#pragma once

#include <memory>

#include <QPointer>

#include "pages/account/settings/grouped_settings.h"
#include "platform/notification_center.h"
#include "platform/ui/view.h"

class QLabel;
#include "platform/ui/button.h"
class VZRecommendList;
class VZSwitch;

inline constexpr char kVZSystemSettingFile[] = "systemSetting.plist";
inline constexpr char kVZRecommendOwnFile[] = "recommend_own.plist";
inline constexpr char kVZRecommendOwnTimeKey[] = "requestRecommendTime";
inline constexpr char kVZLockSwitchTitle[] = "自动锁屏";
inline constexpr char kVZRotationSwitchTitle[] = "横竖屏旋转";
inline constexpr char kVZClearCacheDone[] = "清除缓存成功";
inline constexpr char kVZHotRecommendTitle[] = "热门推荐";
inline constexpr char kVZRecommendViewNib[] = "RecommendView";
inline constexpr int kVZNoHideSectionTwoString = 10032;

class RecommendView : public VZView, public IVZNibAwaking {
  Q_OBJECT

 public:
  explicit RecommendView(QWidget* parent = nullptr);
  void awakeFromNib(const VZNib& nib) override;

  // A picture becomes the icon's face; anything else changes nothing.
  void setImage(const QVariant& image);
  void btnClick();

  VZButton* imageBtn() const { return _imageBtn; }
  QLabel* title() const { return _title; }
  const QString& appUrl() const { return _appUrl; }
  void setAppUrl(const QString& url) { _appUrl = url; }

 private:
  QPointer<VZButton> _imageBtn;
  QPointer<QLabel> _title;
  QString _appUrl;
};

class TableSystemConfigView : public VZGroupedSettingsBase {
  Q_OBJECT

 public:
  explicit TableSystemConfigView(QWidget* parent = nullptr);
  TableSystemConfigView(VZNibDecoding decoding, QWidget* parent);
  ~TableSystemConfigView() override;

  void onFinishInflate() override;
  void willAppear() override;
  void didAppear() override;
  void willDisappear() override;

  int numberOfSectionsInTableView(VZTableView*) override;
  int numberOfRowsInSection(VZTableView* table, int section) override;
  double heightForRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) override;
  QString titleForHeaderInSection(VZTableView*, int section) override;
  double heightForHeaderInSection(VZTableView*, int section) override;
  double heightForFooterInSection(VZTableView*, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void willDisplayCell(VZTableView*, VZTableViewCell* cell, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;

  void switchClicked(VZSwitch* sender);
  void clearWebCache();
  void finishedClearWebCache();
  void updateSoftware();
  // A list answer: an array replaces the list and its file; nothing leaves both as they were.
  void setArrayValue(const std::optional<QVariantList>& list);
  // The table at its top once the list is in, when the page was opened anew: back from a page above
  // shows the rows where the user left them.
  void tableviewScrollToRowAtIndexPath();

  int recommendRow() const { return _recommendRow; }
  VZRecommendList* recommendList() const { return m_pList; }

 private:
  void reloadTable();
  VZTableViewCell* switchCell(VZTableView* table, const VZIndexPath& indexPath);
  VZTableViewCell* recommendCell(const VZIndexPath& indexPath);
  void fillStrip(VZTableViewCell* cell);

  int _recommendRow = 0;
  VZRecommendList* m_pList = nullptr;
  // The page data of the last opening (a back to the page keeps its controller's); whether the showing
  // now is a new opening.
  std::weak_ptr<QVariantMap> m_openedWith;
  bool m_bOpenedAnew = false;
  // The web cache's clearing while shown.
  VZObservations m_clearCacheNotice{this};
};

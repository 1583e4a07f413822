// MessageCenterBase: one column of the push message centre (pages 2721..2725, column = page id − 2721):
// the messages the message service sent the signed-in user, newest first under one header per day, read
// ones grey; a pull asks for newer messages, the button row "点击查看下20条" for the next 20 older ones;
// the first 20 are kept per column and user in the document folder so the column shows at once. A tap
// opens the detail page 2726.
//
// The request is prepared on the main thread; the download runs on worker 0 (gzip inflated, a redirect
// not taken) and its result is handed back to the main thread.
//
// MessageTableCell: a message row (text up to two lines, time right-aligned under it).
#pragma once

#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

#include "pages/home/message/message_rules.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "ui/comp_view.h"
#include "ui/page_turner.h"

inline constexpr char kVZMessageCellId[] = "MessageTableCell";
inline constexpr char kVZMessageButtonCellId[] = "MessageTableCellWithBtn";
inline constexpr char kVZMessageNextTitle[] = "点击查看下20条";
inline constexpr char kVZMessageEmptyNotice[] = "没有消息，请切换其他栏目看看";
inline constexpr char kVZMessageCentreTitle[] = "消息中心";
inline constexpr char kVZMessageRefreshNotice[] = "上次刷新时间  %1";
inline constexpr char kVZMessageBack[] = "bBack";
inline constexpr char kVZMessageUserChanged[] = "UserChanged";
inline constexpr double kVZMessageRowHeight = 64;
inline constexpr int kVZMessageTimeoutMs = 5000;
inline constexpr int kVZMessageSwipeQuietSeconds = 300;

class MessageTableCell : public VZTableViewCell {
  Q_OBJECT
 public:
  MessageTableCell(VZTableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr);
  void setLblContentText(const QString& text);
  void setLblTimeText(const QString& text);
  void setLblContentHidden(bool hidden);
  void setLblTimeHidden(bool hidden);
  void setItemHasRead(bool read);
  QLabel* lblContent() const { return _lblContent; }
  QLabel* lblTime() const { return _lblTime; }

 private:
  void resetFrame();
  QPointer<QLabel> _lblContent, _lblTime;
  // Measures two lines of the content's font.
  QPointer<QLabel> _twoLines;
};

class MessageCenterBase : public CompView,
                          public IVZNibAwaking,
                          public IVZTableViewDataSource,
                          public IVZTableViewDelegate,
                          public PageTurnerDelegate {
  Q_OBJECT
 public:
  explicit MessageCenterBase(QWidget* parent = nullptr);
  MessageCenterBase(VZNibDecoding, QWidget* parent);
  ~MessageCenterBase() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void didAppear() override;
  void willDisappear() override;
  // true asks for newer messages, false for older ones.
  void requestData(bool newer) override;

  int numberOfSectionsInTableView(VZTableView* table) override;
  int numberOfRowsInSection(VZTableView* table, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  double heightForRowAtIndexPath(VZTableView*, const VZIndexPath&) override { return kVZMessageRowHeight; }
  double heightForHeaderInSection(VZTableView* table, int section) override;
  QWidget* viewForHeaderInSection(VZTableView* table, int section) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void scrollViewDidScroll(VZScrollView* view) override;
  void scrollViewWillBeginDragging(VZScrollView* view) override;
  void scrollViewDidEndDragging(VZScrollView* view, bool willDecelerate) override;
  bool dragToEndShouldRequest(VZView* strip, bool top) override;

  // Merges an answer into the list (main thread).
  void addRcvDataToShowDataAry(QVariantMap answer);
  // The cache file of this column and user; none without a plain user id.
  std::optional<QString> cacheFilePath() const;
  void getCurColumnDataFromFile();
  void saveDataToFile();

  int getCurColumnType() const { return VZMessageColumnType(getPageId()); }
  const QVariantList& list() const { return _curColumnAry; }
  const QList<VZMessageSection>& sections() const { return _sectionArray; }
  bool showsNextRow() const { return _bShowNextBtn; }
  VZTableView* table() const { return _table; }
  VZButton* nextButton() const { return _showNextBtn; }
  const QDateTime& lastRequestTime() const { return _lastReqTime; }
  // Downloads handed to the worker and answers taken back (tests wait on them).
  int requestsStarted() const { return m_requestsStarted; }
  int answersTaken() const { return m_answersTaken; }

 public slots:
  void showNextItem();
  void stopRequestUI();

 private:
  void setTable(VZTableView* table);
  void makeNextButton();
  void getSectionAry();
  void requestDataWithUrl(const QString& url, bool newer);
  void requestFailed(bool newer);
  void startRequestTimer();
  void resetFrame(bool show);
  void setWaitActivity(bool show);
  void clearUpDownView();
  std::optional<QVariantMap> messageAt(const VZIndexPath& indexPath) const;

  QPointer<VZTableView> _table;
  double _tableTop = 0;
  PageTurner* _pPageTurner = nullptr;
  VZRef<VZView> _pUpTempPageTurnerView;
  bool _bUpRequest = false, _bDownRequest = false;
  bool _bShowNextBtn = true;
  QPointer<VZButton> _showNextBtn;
  QPointer<QLabel> _lblNoNews;
  QVariantList _curColumnAry;
  bool _hasList = false;
  QList<VZMessageSection> _sectionArray;
  QDateTime _lastReqTime;
  QPointer<VZActivityIndicator> _waitActivityView;
  QTimer _RequestTimer;
  int m_requestsStarted = 0;
  int m_answersTaken = 0;
};

// The message service's pages: Msg_TitleList (2795), the broker's messages twenty to a page with title,
// date and author, read titles grey, a next-page row and a pull down back to page 1; Msg_Detailpage (2796)
// with its size panel fontSetView, one message from the list with three remembered text sizes and
// previous and next over the ids of the list page last shown. Tablecell_Msg is the list's row.
#pragma once

#include <QDateTime>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTextEdit>
#include <QVariant>

#include <optional>

#include "platform/ui/button.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "ui/comp_view.h"
#include "ui/page_turner.h"

class QNetworkAccessManager;

inline constexpr char kVZMsgServerKey[] = "MessageServiceServer";
inline constexpr char kVZMsgImidKey[] = "MessageServiceImid";
inline constexpr char kVZMsgDefaultImid[] = "10002";
inline constexpr int kVZMsgPageSize = 20;

// The list request's path and query for a user id (empty: the configured imid stands in) and page.
QString VZMsgListPath(const QString& userId, const QString& imid, int page, const QString& timeText);
// The request's time text: the local time on the 24-hour clock.
QString VZMsgTimeText(const QDateTime& time);
// A message's date in China Standard Time from its milliseconds since 1970.
QString VZMsgDateText(qint64 ms);
// A rid as the list keeps it: numbers as whole decimal text.
QString VZMsgRidText(const QVariant& rid);

struct VZMsgItem {
  QVariant rid;
  QString title, author, time, content, source;
};
struct VZMsgPage {
  int totalCount = 0;
  QList<VZMsgItem> items;
};
// A list answer; no messages for {"result":null}, text that is not JSON or an answer without "content".
VZMsgPage VZParseMsgPage(const QString& text);

// The read marks ("msg"/"read", decimal rids joined by "|").
bool VZMsgIsRead(const QString& marks, const QString& rid);
// The marks with rid added; a rid already marked is not added again.
QString VZMsgMarkRead(const QString& marks, const QString& rid);
// Whether the next-page row shows under page index.
inline bool VZMsgNextRowShown(int totalCount, int index) {
  return totalCount > index * kVZMsgPageSize;
}
// The position stepped to from index over the ids "a,b,c"; nothing at either end or without ids.
std::optional<int> VZMsgStep(const QString& ridarr, int index, bool forward);

struct VZMsgFontFrames {
  QRectF title, time, author;
};
// The text frames of size 14, 16 or 18; nothing for another size.
std::optional<VZMsgFontFrames> VZMsgFontFramesOf(int size);

class Tablecell_Msg : public VZTableViewCell, public IVZNibAwaking {
  Q_OBJECT
 public:
  explicit Tablecell_Msg(QWidget* parent = nullptr) : VZTableViewCell(parent) {}
  void awakeFromNib(const VZNib& nib) override;
  QPointer<QLabel> zixunTitle, zixunTime, zixunSource;
  QString content;
  QObject* delegate = nullptr;
};

class Msg_TitleList : public CompView,
                      public IVZNibAwaking,
                      public IVZTableViewDataSource,
                      public IVZTableViewDelegate,
                      public PageTurnerDelegate {
  Q_OBJECT
 public:
  explicit Msg_TitleList(QWidget* parent = nullptr);
  Msg_TitleList(VZNibDecoding, QWidget* parent);
  ~Msg_TitleList() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;
  void willDisappear() override;

  void reqZixunList();
  void requestFinished(const QByteArray& body);
  void requestFailed();
  void parseForum(const QString& text);
  void clearContent();
  void resetFrame(const QRectF& rect);
  void clearUpDownView();
  void resetPangeTuner(const QRectF& rect);
  static QString deltaTime(const QDateTime& date);

  int numberOfRowsInSection(VZTableView*, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) override;
  void scrollViewWillBeginDragging(VZScrollView* view) override;
  void scrollViewDidScroll(VZScrollView* view) override;
  void scrollViewDidEndDragging(VZScrollView* view, bool willDecelerate) override;
  bool dragToEndShouldRequest(VZView* strip, bool up) override;

  VZTableView* table() const { return m_pListTable; }
  const QVariantList& rids() const { return m_pRidArr; }
  int pageIndex() const { return _index; }
  int totalCount() const { return m_totalCount; }
  VZButton* nextButton() const { return _showNextBtn; }

 public slots:
  void showNextPage();

 private:
  void setTable(VZTableView* table);
  void setTableTouches(bool on);
  void endTurnerRefresh();
  QString ridKey(int row) const;

  QPointer<VZTableView> m_pListTable;
  QVariantList m_pRidArr;
  QMap<QString, QString> dicZixunTitleForRid, dicZixunAuthorForRid, dicZixunTimeForRid, dicZixunContentForRid,
      dicZixunSourceForRid;
  int m_totalCount = 0;
  int _index = 1;
  PageTurner* _pPageTurner = nullptr;
  VZRef<VZView> _pUpTempPageTurnerView;
  VZRef<VZView> _pDownTempPageTurnerView;
  QPointer<VZButton> _showNextBtn;
  bool _bTurnerRefresh = false;
  QDateTime _refreshTime;
  QRectF _rcTable;
  QNetworkAccessManager* m_http = nullptr;
  int m_nGeneration = 0;
};

class fontSetView : public CompView {
  Q_OBJECT
 public:
  explicit fontSetView(QWidget* parent = nullptr) : CompView(parent) {}
  fontSetView(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class Msg_Detailpage : public CompView, public IVZNibAwaking {
  Q_OBJECT
 public:
  explicit Msg_Detailpage(QWidget* parent = nullptr);
  Msg_Detailpage(VZNibDecoding, QWidget* parent);

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  void willAppear() override;

  void reSetFontsize();
  int fontSize() const { return _fontSize; }
  int index() const { return m_index; }
  QTextEdit* titleView() const { return _title; }
  QTextEdit* contentView() const { return _content; }
  QLabel* timeLabel() const { return _time; }
  QLabel* authorLabel() const { return _author; }
  fontSetView* setView() const { return _setView; }

 public slots:
  void clickSetting();
  void setFontSize();
  void upPage();
  void nextPage();
  void chooseFontSize(int tag);

 private:
  void step(bool forward);
  void showTexts();

  QPointer<QTextEdit> _title;
  QPointer<QLabel> _time;
  QPointer<QLabel> _author;
  QPointer<QTextEdit> _content;
  QPointer<VZButton> _btnUp, _btnNext, _btnAttach;
  QPointer<fontSetView> _setView;
  int _fontSize = 14;
  int m_index = 0;
};

void VZRegisterMsgServiceNibClasses();

// TableZiXuanEdit: the self-selected list editor of page 2228. It asks for the user's list (request 1254
// from row 0, instance id 1), shows it in an editing table where rows move and taps mark rows for
// deletion, and sends the list back as one commit text ("reqctrl=4555", the codes each followed by "|")
// on done, on the delete button and when the page goes. The server keeps the list; "ChangedSelfStock"
// then restarts the list form. TableCellZixuanEdit is its row cell with the deletion mark.
//
// VZZiXuanEditList is the editor's list algebra: server order, display order and marks.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "comm/account_ids.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "ui/comp_view.h"

class QLabel;
class VZButton;
class VZImageView;

constexpr int kVZZiXuanEditMarkTag = 1000;
inline constexpr const char* kVZZiXuanEditCellId = "ZiXuanEditCell";

// "[1]\r\nid=1254\r\nstartrow=0\r\nrowcount=40\r\n".
QString VZZiXuanEditRequestText(int instanceId, int rowCount);
// The commit: no "selfstock=" line when the list is empty.
QString VZZiXuanCommitText(int instanceId, const QString& listText, bool empty);

struct VZZiXuanEditList {
  QStringList names;  // server order
  QStringList codes;
  QList<int> order;   // display position -> server index
  QList<int> marked;  // server indexes marked, in display order

  // A list answer: server order shown as it is, no marks.
  void load(const QStringList& newNames, const QStringList& newCodes);
  void clear();
  // Moves display position from to position to; the marks follow the new display order.
  void move(int from, int to);
  // Toggles the mark of the stock at a display position; whether it is marked now. Outside: false.
  bool toggle(int position);
  bool isMarked(int serverIndex) const { return marked.contains(serverIndex); }
  // Takes the marked stocks out of the display order and forgets the marks.
  void removeMarked();
  // Some position shows another stock than the server order does.
  bool orderChanged() const;
  // The codes in display order, each followed by "|"; a single space when none.
  QString listText() const;
};

class TableCellZixuanEdit : public VZTableViewCell {
  Q_OBJECT
 public:
  explicit TableCellZixuanEdit(QWidget* parent = nullptr);
  QLabel* stockName() const { return m_stockName; }
  QLabel* stockCode() const { return m_stockCode; }
  bool bSelected() const { return m_bSelected; }
  void setForDeleting(bool marked);

 private:
  QLabel* m_stockName;
  QLabel* m_stockCode;
  VZImageView* m_mark = nullptr;
  bool m_bSelected = false;
};

class TableZiXuanEdit : public CompView,
                        public IVZNibAwaking,
                        public IVZTableViewDataSource,
                        public IVZTableViewDelegate {
  Q_OBJECT
 public:
  explicit TableZiXuanEdit(QWidget* parent = nullptr);
  TableZiXuanEdit(VZNibDecoding, QWidget* parent);
  ~TableZiXuanEdit() override;

  void awakeFromNib(const VZNib& nib) override;
  void onFinishInflate() override;
  unsigned short getInstanceId() override;
  void requestData(bool wait) override;
  void setData(CVZStuffBaseStruct* answer) override;
  int onNotifyProcess(const QVariant&) override { return -1; }
  void willAppear() override;
  void didAppear() override {}
  void willDisappear() override;
  void didDisappear() override;

  // Sends the list when it changed; whether a commit went out.
  bool onFinishCommit();
  void checkRowIndexAry();
  void reloadData();
  void changeDeleteBtnStatus();

  int numberOfRowsInSection(VZTableView* table, int section) override;
  VZTableViewCell* cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;
  bool canEditRowAtIndexPath(VZTableView*, const VZIndexPath&) override { return true; }
  bool canMoveRowAtIndexPath(VZTableView*, const VZIndexPath&) override { return true; }
  VZTableViewCellEditingStyle editingStyleForRowAtIndexPath(VZTableView*, const VZIndexPath&) override;
  void moveRowAtIndexPath(VZTableView* table, const VZIndexPath& from, const VZIndexPath& to) override;
  void commitEditingStyle(VZTableView* table, VZTableViewCellEditingStyle style,
                          const VZIndexPath& at) override;
  void didSelectRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) override;

  const VZZiXuanEditList& list() const { return m_list; }
  bool isChanged() const { return _bSelfCodeChanged; }
  // Every stock of the user is known (the total the server reported has come).
  bool isWhole() const { return m_list.names.size() >= _totalRow; }
  int rows() const { return _rows; }
  VZTableView* tableView() const { return _tableView; }
  VZButton* deleteButton() const { return _deleteButton; }

 public slots:
  void deleteStock();
  void done();
  void add();

 private:
  void setUpDeleteButton();
  void send(const QString& text, bool wait);

  QPointer<QLabel> _propertyLabel;
  QPointer<VZTableView> _tableView;
  QPointer<VZButton> _deleteButton;
  int _rows = 0;
  int _totalRow = 0;
  // Rows asked for by the last list request: the first page, or the whole list once its total is known.
  int m_nAsked = 0;
  VZZiXuanEditList m_list;
  bool _bSelfCodeChanged = false;
  bool _bRowFromIndexAry = false;
  // The commit sent since the last list answer; the same text is not sent again.
  QString m_sentCommit;
};

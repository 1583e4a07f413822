// CCollectUserBehavior: turns touches and explicit page events into usage records. It names the place of
// an action by walking the view tree from the touched view up to its page, classifies the gesture, and
// hands each finished record on to the usage-record manager. Main thread only.
#pragma once

#include <QPointer>
#include <functional>

#include "kit/vz_string.h"

class QObject;

// Action type numbers of the usage records.
enum BehaviorType : int {
  BehaviorType_None = 0,
  BehaviorType_Tap = 1,
  BehaviorType_MultiTap = 2,
  BehaviorType_LongPress = 3,
  BehaviorType_SwipeDown = 7,
  BehaviorType_SwipeUp = 8,
  BehaviorType_SwipeRight = 9,
  BehaviorType_SwipeLeft = 10,
  BehaviorType_Spread = 11,
  BehaviorType_Pinch = 12,
  BehaviorType_PushMessage = 13,
  BehaviorType_DrawTime = 14,
  BehaviorType_NetFailure = 15,
  BehaviorType_NetType = 20,
  BehaviorType_ConnectResult = 25,
};

// What the walk needs to know of one view.
enum class VZBehaviorViewKind {
  Other,
  PageView,
  NavigationBar,
  TabBar,
  IndexBar,  // the index-bar component (IndexComptTemplate)
  Keyboard,  // the stock keyboard
  Window,
  PageTabber,
  Button,
  SearchBar,
  TextField,
  ImageView,
  WebView,
  TableView,
  ScrollView,
  Picker,
};

// The view tree as the UI framework shows it to the collector; views are QObjects so the collector can
// notice when the touched view goes away. Installed by the UI framework; without one every object is a
// plain view of tag 0 whose superview is its QObject parent.
class IVZBehaviorViewTree {
 public:
  virtual ~IVZBehaviorViewTree() = default;
  virtual VZBehaviorViewKind GetKind(QObject* view) = 0;
  virtual long GetTag(QObject* view) = 0;
  // Null at the top.
  virtual QObject* GetSuperview(QObject* view) = 0;
  // Page id of the current page, 0 without one.
  virtual int GetCurPageId() = 0;
  // Index of the tab bar's selected tab, -1 without a tab bar.
  virtual int GetCurSelectedTabIndex() = 0;
};

// Installs a tree the caller keeps alive (null puts the default back); returns the one before.
IVZBehaviorViewTree* VZSetBehaviorViewTree(IVZBehaviorViewTree* tree);
IVZBehaviorViewTree* VZGetBehaviorViewTree();

// Numbers above this are written as two segments, n / 1000 and n % 1000.
constexpr long kVZBehaviorSplitTagAbove = 1000000;
// Seconds a finger must rest, and the squared distance it must stay within, for a long press.
constexpr int kVZBehaviorLongPressSeconds = 3;
constexpr int kVZBehaviorStillDistance2 = 100;

class CCollectUserBehavior {
 public:
  // Where finished records go (time, path, type, point): the frame's usage-record manager.
  using RecordSink =
      std::function<void(CVZString8& time, CVZString8& path, CVZString8& type, CVZString8& point)>;

  CCollectUserBehavior();
  virtual ~CCollectUserBehavior();
  CCollectUserBehavior(const CCollectUserBehavior&) = delete;
  CCollectUserBehavior& operator=(const CCollectUserBehavior&) = delete;

  // Without a sink finished records are dropped, as without a frame.
  void SetRecordSink(RecordSink sink) { m_sink = std::move(sink); }

  void SetOnOff(int on) { m_bOnOff = on; }
  int GetOnOff() const { return m_bOnOff; }
  // 0 takes the current page's id.
  void SetCurPageId(int pageId);
  int GetCurPageId() const { return m_nPageId; }
  void SetView(QObject* view) { m_pView = view; }
  QObject* GetView() const { return m_pView; }
  void SetHasData(int pending) { m_bHasData = pending; }
  int GetHasData() const { return m_bHasData; }

  // Touch input of the main window, in window coordinates.
  void SetTouchCount(int count) { m_nTouchCount = count; }
  void SetFirstDownPoint(int x, int y);
  void SetFirstEndPoint(int x, int y);
  void SetSecondDownPoint(int x, int y);
  void SetSecondEndPoint(int x, int y);

  void SetActionTime();
  void AddSubActionObj(int number);
  void AddSubActionObj(const char* name);
  // Builds the path from the view (or the remembered one) unless a path is already there.
  void AddSubActionObj(QObject* view);
  // Classifies the gesture from the points.
  void SetActionType();
  void SetActionType(BehaviorType type);
  void SetActionPoint();
  void AddUserBehavior();
  void CheckHasActionData();
  void ClearObject() { m_strObject.Empty(); }
  void ReSetData();
  void IsAllowReSetData();

  // One explicit record with one name, as the facade's AddActionRecord writes it.
  void AddActionRecord(const char* name, int type);

  int GetActionType() const { return m_nActionType; }
  const CVZString8& GetTimeText() const { return m_strTime; }
  const CVZString8& GetObjectPath() const { return m_strObject; }
  const CVZString8& GetActionTypeText() const { return m_strActionType; }
  const CVZString8& GetPointText() const { return m_strPoint; }

 private:
  void PutInFront(const CVZString8& segment);
  void RemoveTrailingZeros();
  static int SwipeType(int dx, int dy);

  int m_nActionType = BehaviorType_None;
  int m_nFirstDownX = -1;
  int m_nFirstDownY = -1;
  int m_nFirstEndX = -1;
  int m_nFirstEndY = -1;
  int m_nTouchCount = 0;
  int m_nSecondDownX = -1;
  int m_nSecondDownY = -1;
  int m_nSecondEndX = -1;
  int m_nSecondEndY = -1;
  QPointer<QObject> m_pView;
  int m_nPageId = 0;
  CVZString8 m_strTime;
  CVZString8 m_strObject;
  CVZString8 m_strActionType;
  CVZString8 m_strPoint;
  int m_bOnOff = 1;
  int m_bHasData = 0;
  RecordSink m_sink;
};

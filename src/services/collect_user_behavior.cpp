/*
 * Gathers what is known of one user action as texts for time, path, type and point, and hands them
 * to a sink as one record. For touches, the points, page, view, time and pending flag must be set
 * first; CheckHasActionData then builds the path, classifies the gesture and sends the record.
 * AddActionRecord does the same in one call for an action that already has a name and type. Paths
 * grow from the inside out, since the walk starts at the touched view and puts outer segments in
 * front. A record lacking time, path or type is not sent.
 */
#include "services/collect_user_behavior.h"

#include <QObject>
#include <atomic>
#include <cstring>

#include "kit/vz_time.h"
#include "kit/vz_trace.h"
#include "services/action_manager.h"
#include "services/ui_services.h"

namespace {

// Tab names by tab index.
constexpr const char* kTabNames[] = {"shouye", "hangqing", "zixuan", "jiaoyi", "zixun"};
constexpr int kTabCount = static_cast<int>(sizeof(kTabNames) / sizeof(kTabNames[0]));

constexpr char kSegmentNavi[] = "navi";
constexpr char kSegmentLeftNavi[] = "leftnavi";
constexpr char kSegmentInfo[] = "info";

class CDefaultViewTree final : public IVZBehaviorViewTree {
 public:
  VZBehaviorViewKind GetKind(QObject*) override { return VZBehaviorViewKind::Other; }
  long GetTag(QObject*) override { return 0; }
  QObject* GetSuperview(QObject* view) override { return view ? view->parent() : nullptr; }
  int GetCurPageId() override { return VZGetUiServices()->GetCurPageId(); }
  int GetCurSelectedTabIndex() override { return -1; }
};

CDefaultViewTree g_defaultViewTree;
std::atomic<IVZBehaviorViewTree*> g_pViewTree{nullptr};

int64_t SecondsSinceRecordEpoch() {
  return VZClockNow().m_nSeconds - kVZActionTimeEpoch;
}

// A number above the limit becomes two segments: 2345678 gives "2345.678", while 1000000 itself
// stays whole. The remainder is not padded, so 2345006 gives "2345.6".
void NumberSegment(long n, CVZString8& out) {
  if (n > kVZBehaviorSplitTagAbove) {
    out.Format("%ld.%ld", n / 1000, n % 1000);
  } else {
    out.Format("%ld", n);
  }
}

// Kinds after which trailing "0" segments are dropped: their own tag is rarely set.
bool TrimsTrailingZeros(VZBehaviorViewKind kind) {
  switch (kind) {
    case VZBehaviorViewKind::Button:
    case VZBehaviorViewKind::SearchBar:
    case VZBehaviorViewKind::TextField:
    case VZBehaviorViewKind::ImageView:
    case VZBehaviorViewKind::WebView:
    case VZBehaviorViewKind::TableView:
    case VZBehaviorViewKind::ScrollView:
    case VZBehaviorViewKind::NavigationBar:
    case VZBehaviorViewKind::Picker:
    case VZBehaviorViewKind::IndexBar:
      return true;
    default:
      return false;
  }
}

bool EndsWalk(VZBehaviorViewKind kind) {
  switch (kind) {
    case VZBehaviorViewKind::PageView:
    case VZBehaviorViewKind::NavigationBar:
    case VZBehaviorViewKind::TabBar:
    case VZBehaviorViewKind::Window:
    case VZBehaviorViewKind::IndexBar:
    case VZBehaviorViewKind::PageTabber:
    case VZBehaviorViewKind::Keyboard:
      return true;
    default:
      return false;
  }
}

int64_t Square(int v) {
  return static_cast<int64_t>(v) * v;
}

}  // namespace

IVZBehaviorViewTree* VZSetBehaviorViewTree(IVZBehaviorViewTree* tree) {
  IVZBehaviorViewTree* before = g_pViewTree.exchange(tree);
  return before ? before : &g_defaultViewTree;
}

IVZBehaviorViewTree* VZGetBehaviorViewTree() {
  IVZBehaviorViewTree* p = g_pViewTree.load();
  return p ? p : &g_defaultViewTree;
}

CCollectUserBehavior::CCollectUserBehavior() = default;
CCollectUserBehavior::~CCollectUserBehavior() = default;

void CCollectUserBehavior::SetCurPageId(int pageId) {
  m_nPageId = pageId != 0 ? pageId : VZGetBehaviorViewTree()->GetCurPageId();
}

void CCollectUserBehavior::SetFirstDownPoint(int x, int y) {
  m_nFirstDownX = x;
  m_nFirstDownY = y;
}

void CCollectUserBehavior::SetFirstEndPoint(int x, int y) {
  m_nFirstEndX = x;
  m_nFirstEndY = y;
}

void CCollectUserBehavior::SetSecondDownPoint(int x, int y) {
  m_nSecondDownX = x;
  m_nSecondDownY = y;
}

void CCollectUserBehavior::SetSecondEndPoint(int x, int y) {
  m_nSecondEndX = x;
  m_nSecondEndY = y;
}

void CCollectUserBehavior::SetActionTime() {
  if (!m_bOnOff) return;
  // This text is also the start of the touch: SetActionType reads it back to tell how long the
  // finger rested.
  m_strTime.Format("%lld", static_cast<long long>(SecondsSinceRecordEpoch()));
}

void CCollectUserBehavior::PutInFront(const CVZString8& segment) {
  if (segment.IsEmpty()) return;
  if (m_strObject.IsEmpty()) {
    m_strObject = segment;
    return;
  }
  CVZString8 path;
  path.Format("%s.%s", segment.Ptr(), m_strObject.Ptr());
  m_strObject = path;
}

void CCollectUserBehavior::AddSubActionObj(int number) {
  if (!m_bOnOff) return;
  CVZString8 segment;
  NumberSegment(number, segment);
  PutInFront(segment);
}

void CCollectUserBehavior::AddSubActionObj(const char* name) {
  if (!m_bOnOff || !name) return;
  CVZString8 segment;
  segment = name;
  PutInFront(segment);
}

// Cuts whole ".0" endings only: "12.0.0" becomes "12", "10" stays, and "0.0" shrinks to "0" and
// then to nothing.
void CCollectUserBehavior::RemoveTrailingZeros() {
  std::string path = m_strObject.Ptr() ? m_strObject.Ptr() : "";
  while (path.size() >= 2 && path.compare(path.size() - 2, 2, ".0") == 0) path.resize(path.size() - 2);
  if (path == "0") path.clear();
  m_strObject = path.c_str();
}

void CCollectUserBehavior::AddSubActionObj(QObject* view) {
  if (!m_bOnOff || !m_strObject.IsEmpty()) return;
  // m_pView turns null by itself when the touched view is destroyed; the path then stays empty and
  // no record is sent.
  QObject* current = view ? view : m_pView.data();
  if (!current) return;
  IVZBehaviorViewTree* tree = VZGetBehaviorViewTree();

  if (tree->GetKind(current) == VZBehaviorViewKind::NavigationBar) {
    // Here the touch hit the bar itself, so the page id decides between the two names; with equal
    // ids of 2201 the path is "2201.navi".
    AddSubActionObj(tree->GetCurPageId() == m_nPageId ? kSegmentNavi : kSegmentLeftNavi);
    AddSubActionObj(m_nPageId);
    return;
  }

  // Bounded by the depth of the tree; the guard only protects against a tree that loops.
  for (int depth = 0; current && depth < 1000; ++depth) {
    const VZBehaviorViewKind kind = tree->GetKind(current);
    switch (kind) {
      case VZBehaviorViewKind::PageView: {
        CVZString8 segment;
        NumberSegment(tree->GetTag(current), segment);
        PutInFront(segment);
        break;
      }
      case VZBehaviorViewKind::NavigationBar:
        AddSubActionObj(kSegmentNavi);
        AddSubActionObj(m_nPageId);
        break;
      case VZBehaviorViewKind::TabBar: {
        // Whatever was touched inside the tab bar is dropped, so tab 1 is recorded as just
        // "hangqing". An index out of range leaves the path empty.
        m_strObject.Empty();
        const int tab = tree->GetCurSelectedTabIndex();
        if (tab >= 0 && tab < kTabCount) {
          AddSubActionObj(kTabNames[tab]);
        } else {
          VZ_ASSERT(tab >= 0 && tab < kTabCount);
        }
        break;
      }
      case VZBehaviorViewKind::IndexBar:
        AddSubActionObj(kSegmentInfo);
        AddSubActionObj(m_nPageId);
        break;
      case VZBehaviorViewKind::Keyboard:
        AddSubActionObj(m_nPageId);
        break;
      case VZBehaviorViewKind::Window:
        // Reaching the window means that no page was found on the way, so the segments so far are
        // thrown away and no record follows.
        m_strObject.Empty();
        break;
      default: {
        const long tag = tree->GetTag(current);
        CVZString8 segment;
        NumberSegment(tag, segment);
        PutInFront(segment);
        // Such a tag ends the path at once: 2345678 on a view with "3" below it gives
        // "2345.678.3", whatever lies above.
        if (tag > kVZBehaviorSplitTagAbove) return;
        break;
      }
    }
    // Trimming comes after this view's own segment was added: a touched button of tag 0 adds "0"
    // and loses it again, so the path starts with its superview.
    if (TrimsTrailingZeros(kind)) RemoveTrailingZeros();
    if (EndsWalk(kind)) return;
    current = tree->GetSuperview(current);
  }
}

int CCollectUserBehavior::SwipeType(int dx, int dy) {
  const int ax = dx < 0 ? -dx : dx;
  const int ay = dy < 0 ? -dy : dy;
  if (dx == 0 && dy == 0) {
    VZ_ASSERT_FAIL();
    return BehaviorType_None;
  }
  // Compared strictly, so an exact diagonal falls through to the vertical tests: (5, 5) is a swipe
  // down and (5, -5) a swipe up.
  if (ay < dx) return BehaviorType_SwipeRight;
  if (ay < ax && dx < 0) return BehaviorType_SwipeLeft;
  if (ax <= dy) return BehaviorType_SwipeDown;
  if (ax <= ay && dy < 0) return BehaviorType_SwipeUp;
  return BehaviorType_None;
}

void CCollectUserBehavior::SetActionType() {
  if (!m_bOnOff || (m_nFirstDownX == -1 && m_nFirstDownY == -1)) return;
  if (m_nFirstEndX == -1 && m_nFirstEndY == -1) {
    m_nActionType = BehaviorType_Tap;
  } else {
    const int dx = m_nFirstEndX - m_nFirstDownX;
    const int dy = m_nFirstEndY - m_nFirstDownY;
    // Squared distances avoid a square root: a move of (6, 7) gives 85 and counts as still, (6, 8)
    // gives 100 and is a swipe down.
    const int64_t moved = Square(dx) + Square(dy);
    // Without a start time nothing counts as held.
    const int64_t held = m_strTime.IsEmpty() ? 0 : SecondsSinceRecordEpoch() - m_strTime.GetInt();
    if (m_nTouchCount >= 2) {
      m_nActionType = BehaviorType_MultiTap;
    } else if (m_nTouchCount == 1 && (m_nSecondDownX == -1 || m_nSecondDownY == -1)) {
      if (moved < kVZBehaviorStillDistance2 && held >= kVZBehaviorLongPressSeconds) {
        m_nActionType = BehaviorType_LongPress;
      } else if (moved < kVZBehaviorStillDistance2) {
        m_nActionType = BehaviorType_Tap;
      } else {
        m_nActionType = SwipeType(dx, dy);
      }
    } else if (m_nTouchCount == 1) {
      // Two fingers: the squared gap at the start against the gap at the end. From 100 apart to 40
      // apart is 1600 < 10000, a pinch; an unchanged gap counts as a spread.
      const int64_t start = Square(m_nSecondDownX - m_nFirstDownX) + Square(m_nSecondDownY - m_nFirstDownY);
      const int64_t end = Square(m_nSecondEndX - m_nFirstEndX) + Square(m_nSecondEndY - m_nFirstEndY);
      m_nActionType = end < start ? BehaviorType_Pinch : BehaviorType_Spread;
    } else {
      VZ_ASSERT(m_nTouchCount >= 1);
    }
  }
  if (m_nActionType != BehaviorType_None) m_strActionType.Format("%d", m_nActionType);
}

void CCollectUserBehavior::SetActionType(BehaviorType type) {
  if (type == BehaviorType_None) return;
  m_nActionType = type;
  m_strActionType.Format("%d", static_cast<int>(type));
}

void CCollectUserBehavior::SetActionPoint() {
  // Relies on SetActionType having run; other gestures send an empty point.
  if (m_nActionType != BehaviorType_Tap) return;
  m_strPoint.Format("%d,%d", m_nFirstDownX, m_nFirstDownY);
}

void CCollectUserBehavior::AddUserBehavior() {
  if (!m_bOnOff || m_strObject.IsEmpty() || m_strTime.IsEmpty() || m_strActionType.IsEmpty()) return;
  // The sink gets references to the members emptied just below, so it must take what it wants to
  // keep before it returns.
  if (m_sink) m_sink(m_strTime, m_strObject, m_strActionType, m_strPoint);
  m_strTime.Empty();
  m_strObject.Empty();
  m_strActionType.Empty();
  m_strPoint.Empty();
  m_bHasData = 0;
}

void CCollectUserBehavior::CheckHasActionData() {
  if (!m_bOnOff || !m_bHasData || m_strTime.IsEmpty()) return;
  // The cast picks the view overload, as a bare nullptr would fit the name overload too.
  AddSubActionObj(static_cast<QObject*>(nullptr));
  SetActionType();
  SetActionPoint();
  AddUserBehavior();
  // Runs even when AddUserBehavior sent nothing, so a half-known action does not leak into the
  // next one.
  ReSetData();
}

void CCollectUserBehavior::ReSetData() {
  m_nActionType = BehaviorType_None;
  m_nFirstDownX = m_nFirstDownY = -1;
  m_nFirstEndX = m_nFirstEndY = -1;
  m_nTouchCount = 0;
  m_nSecondDownX = m_nSecondDownY = -1;
  m_nSecondEndX = m_nSecondEndY = -1;
  m_pView = nullptr;
  m_nPageId = 0;
  m_strTime.Empty();
  m_strObject.Empty();
  m_strActionType.Empty();
  m_strPoint.Empty();
  m_bHasData = 0;
}

void CCollectUserBehavior::IsAllowReSetData() {
  if (!m_bHasData) ReSetData();
}

void CCollectUserBehavior::AddActionRecord(const char* name, int type) {
  // A path left over would otherwise be joined to the name, since PutInFront adds to what is
  // there.
  if (GetOnOff() == 1) ClearObject();
  SetActionTime();
  AddSubActionObj(name);
  SetActionType(static_cast<BehaviorType>(type));
  AddUserBehavior();
  ReSetData();
}

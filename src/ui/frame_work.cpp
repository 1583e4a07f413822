/*
 * Builds frames by type, turns nib files into views and pages, routes decoded answers to whoever
 * handles them and keeps a key-value board. Concrete frames register a maker first;
 * createFrameWorkWithType then looks it up. Page creation runs from page id to nib name, to path,
 * to a loaded nib with shifted tags, to a view retained for the caller. setComptData counts an
 * answer, tries the fixed instance ids, then the frame-level texts, and last the page in front.
 * The factory and counters are process-wide, while the board and the scroll lock belong to one
 * frame object.
 */
#include "ui/frame_work.h"

#include <QFileInfo>
#include <QHash>

#include "app/public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/awaited_answers.h"
#include "comm/request_ids.h"
#include "config/node_manager.h"
#include "config/node_model.h"
#include "kit/app_paths.h"
#include "kit/bridges.h"
#include "kit/variant_wipe.h"
#include "kit/vz_trace.h"
#include "platform/notification_center.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/view.h"
#include "ui/common_process.h"
#include "ui/custom_page_control.h"
#include "ui/grouped_table.h"
#include "ui/index_compt.h"
#include "ui/menu_template.h"
#include "ui/navigation_items.h"
#include "ui/page_switch_clock.h"
#include "ui/page_tabber.h"
#include "ui/page_view.h"
#include "ui/paint_hold.h"
#include "ui/scrollable_title.h"
#include "ui/segment_ex.h"
#include "ui/text_view_ex.h"

QXUIFrameWork* g_uiframeWork = nullptr;

namespace {

// Types the factory knows but that no frame is built for.
constexpr int kReservedFrameTypes[] = {1, 2};
// Node lookup takes 16-bit ids, so higher bits are cut: 0x10005 looks up page 5.
constexpr unsigned short kPageIdMask = 0xFFFF;

// Both counters rise on entry to setComptData, before routing, so they also count answers that
// nobody takes.
int g_nAnswerCount = 0;
int g_nPushCount = 0;

// The table is a function-local static, so it is built on first use and a maker may register
// during static initialisation of another source file.
QHash<int, QXUIFrameWork::Maker>& Makers() {
  static QHash<int, QXUIFrameWork::Maker> makers;
  return makers;
}

QString BundleFile(const QString& name) {
  return QString::fromStdString(g_strPackagePath) + '/' + name + kVZNibSuffix;
}

}  // namespace

void VZRegisterFrameworkNibClasses() {
  VZRegisterNibClass<CompView>("CompView");
  VZRegisterNibClass<CompViewExForNewsBack>("CompViewExForNewsBack");
  VZRegisterNibClass<PageView>("PageView");
  VZNibClassRegistry::Register("SegmentEx", VZNibMakerOf<SegmentEx>());
  VZNibClassRegistry::Register("CustomPageControl", VZNibMakerOf<CustomPageControl>());
  VZNibClassRegistry::Register("UITextViewEx", VZNibMakerOf<UITextViewEx>());
  VZRegisterNibClass<GroupedTable>("GroupedTable");
  VZRegisterIndexBarNibClasses();
  VZRegisterNibClass<PageTabber>("PageTabber");
  VZRegisterNibClass<PageTabberExEx>("PageTabberExEx");
  VZRegisterNibClass<PageTabberEx>("PageTabberEx");
  VZNibClassRegistry::Register("VZToolbar", VZNibMakerOf<VZToolbar>());
  VZNibClassRegistry::Register("VZSegmentedControl", VZNibMakerOf<VZSegmentedControl>());
  VZNibClassRegistry::Register("MenuTemplate", VZNibMakerOf<MenuTemplate>());
  VZRegisterNibClass<ScrollableTitleView>("ScrollableTitleView");
  VZRegisterNavigationItemNibClasses();
}

// A second maker for the same type replaces the first.
void QXUIFrameWork::registerFrameType(int type, Maker maker) {
  Makers().insert(type, std::move(maker));
}

// Reserved types are refused before the table is consulted, so a maker registered for 1 or 2 is
// not reached. Setting the lock to false also posts the unlock notice.
QXUIFrameWork* QXUIFrameWork::createFrameWorkWithType(int type) {
  for (int reserved : kReservedFrameTypes) {
    if (type == reserved) {
      VZ_ASSERT_FAIL();
      return nullptr;
    }
  }
  auto found = Makers().constFind(type);
  if (found == Makers().constEnd()) return nullptr;
  QXUIFrameWork* frame = (*found)();
  if (frame) frame->setLockPageScroll(false);
  return frame;
}

QXUIFrameWork* QXUIFrameWork::shareingUIFramework() {
  return g_uiframeWork;
}

// Takes the leading digits only: "2205_top" gives 2205 and "top" gives 0, which means no tag
// shift.
int QXUIFrameWork::nibNumber(const QString& name) {
  int digits = 0;
  while (digits < name.size() && name[digits].isDigit()) ++digits;
  return name.left(digits).toInt();
}

QString QXUIFrameWork::nibPathForName(const QString& name) {
  if (name.isEmpty()) return QString();
  // The tall variant is optional: without such a file a tall screen falls back to the plain nib.
  if (VZMainScreen::isTall()) {
    const QString tall = BundleFile(name + kVZNibTallVariant);
    if (QFileInfo::exists(tall)) return tall;
  }
  const QString plain = BundleFile(name);
  return QFileInfo::exists(plain) ? plain : QString();
}

std::unique_ptr<VZNib> QXUIFrameWork::loadNib(const QString& name) {
  const QString path = nibPathForName(name);
  if (path.isEmpty()) return nullptr;
  // The class names must be known before Load builds the objects; repeating the registration for
  // each nib removes any need for a set-up call.
  VZRegisterFrameworkNibClasses();
  std::unique_ptr<VZNib> nib = VZNib::Load(path);
  if (!nib) return nullptr;
  const int shift = nibNumber(name) * kVZNibTagShift;
  // Object 0 keeps its tags, so the loop starts at 1. For nib "2205" the shift is 2205000, and a
  // second view tagged 3 becomes 2205003. The product is an int, so a nib number must stay at or
  // below 2147483.
  for (int i = 1; i < nib->count(); ++i) {
    QWidget* object = nib->object(i);
    if (VZIsView(object)) VZSetTag(object, VZTag(object) + shift);
  }
  // Awake comes after the shift, so awakeFromNib code already sees the final tags.
  nib->Awake();
  return nib;
}

QWidget* QXUIFrameWork::getObjFromXibFile(const QString& name) {
  std::unique_ptr<VZNib> nib = loadNib(name);
  if (!nib) return nullptr;
  QWidget* first = nib->Take(0);
  VZAutorelease(first);
  return first;
}

// getObjFromXibFile returns an object that is already due for release, so the retain at the end is
// what keeps the page past the next event loop turn. An object that is no view gets no retain and
// goes with that release.
VZView* QXUIFrameWork::createPageFromXibFile(const QString& name) {
  QWidget* object = getObjFromXibFile(name);
  if (!object) return nullptr;
  auto* view = qobject_cast<VZView*>(object);
  if (!view || !VZIsView(view)) {
    VZ_ASSERT_FAIL();
    return nullptr;
  }
  if (auto* comp = qobject_cast<CompView*>(view)) comp->onFinishInflate();
  view->retain();
  return view;
}

VZView* QXUIFrameWork::createPageFromXibFileWithPageId(int pageId) {
  QString name;
  if (CVZNodeManager* nodes = VZGetNodeManager()) {
    if (CVZPageNode* node = nodes->GetPageNode(static_cast<unsigned short>(pageId & kPageIdMask)))
      name = CopyVZStringToNsString(node->GetPageXib());
  }
  if (name.isEmpty()) {
    // Reached when there is no node manager, no node or no nib name in the node. The fallback name
    // uses the whole page id, not the masked one.
    VZ_ASSERT_FAIL();
    name = QString::number(pageId);
  }
  return createPageFromXibFile(name);
}

QXUIFrameWork::QXUIFrameWork() = default;

QXUIFrameWork::~QXUIFrameWork() {
  // Only the shared frame clears the global, so destroying another frame leaves it in place.
  if (g_uiframeWork == this) g_uiframeWork = nullptr;
}

int QXUIFrameWork::answerCount() {
  return g_nAnswerCount;
}

int QXUIFrameWork::pushCount() {
  return g_nPushCount;
}

namespace {

// The shown page's component of the instance id keeps its own text of that id (a form whose
// confirmation text shares the broker tips' id).
bool PageKeepsText(PageView* page, unsigned short instanceId, CVZStuffBaseStruct* answer) {
  // The IsTextData check must come first, because the cast below relies on it. The first component
  // with the instance id decides; one without the property keeps nothing.
  if (!page || !answer || !answer->IsTextData()) return false;
  const int textId = static_cast<CVZStuffTextStruct*>(answer)->GetTextId();
  for (CompView* comp : page->components())
    if (comp->getInstanceId() == instanceId)
      return comp->property(kVZKeepsTextIdsProperty).toList().contains(textId);
  return false;
}

}  // namespace

// Must run on the main thread, as it touches views directly. The result says that the entry took
// the answer, not that a component used it.
bool QXUIFrameWork::setComptData(unsigned short instanceId, CVZStuffBaseStruct* answer, int isOfflineData) {
  if (answer && answer->IsRealData()) {
    ++g_nPushCount;
  } else {
    ++g_nAnswerCount;
  }
  if (instanceId == kInstanceIndexBar) {
    // Without an index bar the answer is not dropped here but goes on to the text check and the
    // page.
    if (QWidget* bar = getIndexCompt()) {
      if (auto* comp = qobject_cast<CompView*>(bar)) comp->setData(answer);
      return true;
    }
  } else if (instanceId == kInstanceDynamicSession) {
    QX_Middle_Public_Proxy::processDynSID(answer);
    return true;
  } else if (instanceId == kInstanceStrategies) {
    QX_Middle_Public_Proxy::processWTCL(answer);
    return true;
  }
  auto* shown = qobject_cast<PageView*>(getCurPage());
  // PageKeepsText is asked first, so a text the page claims never reaches TakeFrameText and goes
  // to the component instead.
  if (!PageKeepsText(shown, instanceId, answer) && CCommonProcess::TakeFrameText(answer)) {
    // Taken here, it still answers the request of that id.
    if (!isOfflineData) VZNoteAnswerMissed(instanceId);
    return true;
  }
  bool delivered = false;
  // The page is fetched again rather than reusing shown, so a page change made while TakeFrameText
  // ran would be respected.
  if (auto* page = qobject_cast<PageView*>(getCurPage())) {
    delivered = page->setComponentData(instanceId, answer, isOfflineData != 0);
    VZPageSwitchClock::AnswerArrived(page);
    // The paint hold hears of an arrival only once no awaited answer is left.
    if (VZAwaitedAnswers::Count() == 0) VZPaintHold::AnswerArrived();
  }
  // Only a live reply to a request counts as missed; null, offline and pushed answers are left
  // out.
  if (!delivered && !isOfflineData && answer && !answer->IsRealData()) VZNoteAnswerMissed(instanceId);
  return true;
}

void QXUIFrameWork::setPublicValue(const QString& key, const QVariant& value) {
  // The test is for null, not empty, so a key of "" is accepted.
  if (key.isNull() || !value.isValid()) return;
  // A replaced value may hold passwords (the re-login records): overwritten before it goes.
  QVariant old = _publicValues.take(key);
  VZWipeVariantTexts(old);
  _publicValues.insert(key, value);
}

QVariant QXUIFrameWork::getPublicValue(const QString& key) const {
  return key.isNull() ? QVariant() : _publicValues.value(key);
}

void QXUIFrameWork::removePublicValue(const QString& key) {
  QVariant old = _publicValues.take(key);
  VZWipeVariantTexts(old);
}

// The flag is set before the notice goes out, so a listener that reads lockPageScroll sees the new
// state. The notice is posted even when the value did not change.
void QXUIFrameWork::setLockPageScroll(bool lock) {
  _lockPageScroll = lock;
  VZNotificationCenter::Default().Post(lock ? kVZNoticeLockPageScroll : kVZNoticeUnlockPageScroll);
}

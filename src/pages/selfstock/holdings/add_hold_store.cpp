/*
 * Shows two ways to start a holdings account and opens the page that belongs to the chosen one.
 * The nib supplies the agreement button and picture; the segment control, the start button and the
 * labels are built in code the first time they are needed. The choice is kept in _curSegmentIndex,
 * which the segment control updates and which both the layout and the start button read. Title and
 * target page are worked out by two free functions from that index and the "WtLogin" setting,
 * without touching the page.
 */
#include "pages/selfstock/holdings/add_hold_store.h"

#include "app/ui_public_proxy.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "pages/selfstock/holdings/hold_store_group.h"
#include "platform/ui/image_plus.h"
#include "ui/look.h"

namespace {

constexpr const char* kWaySync = "同步真实交易账户";
constexpr const char* kWayCreate = "创建新持仓账户";
constexpr const char* kWayCreateTitle = "建立虚拟的持仓，进行模拟炒股";
constexpr const char* kSyncDetail = "实时查看持仓情况。同步成功后，以后都实时同步，免去登录交易之繁琐。";
constexpr const char* kButtonImage = "Position_Syn_Bg.png";
constexpr double kSegmentX = 37;
constexpr double kSegmentY = 25;
constexpr double kSegmentHeight = 42;
const QColor kWayText(0x20, 0x20, 0x20);
const QColor kSegmentRule(Qt::gray);

// Read afresh for each layout and each press, so title and target follow the login state of that
// moment. If the call leaves the variable untouched the answer is 0, which leads to the login
// page.
int WtLogin() {
  int on = 0;
  QX_Setting_Vars_Proxy::GetVariableValue("WtLogin", on, "default");
  return on;
}

QLabel* MakeLabel(QWidget* parent, const QRectF& frame, const char* family, int size, bool bold) {
  auto* label = new QLabel(parent);
  label->setGeometry(frame.toRect());
  QFont font(QString::fromLatin1(family));
  font.setPixelSize(size);
  font.setBold(bold);
  label->setFont(font);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(kWayText.name()));
  label->show();
  return label;
}

}  // namespace

QString VZAddHoldStoreButtonTitle(int way, int wtLogin) {
  if (way == 1) return QStringLiteral("开始创建");
  return wtLogin == 1 ? QStringLiteral("开始同步") : QStringLiteral("请先登录委托交易");
}

// Way 1 ignores the login state. For the other way, 1 opens the account page, -1 the locked page
// and any other value, 0 included, the login page. The test for 1 has to match the one in
// VZAddHoldStoreButtonTitle, or the title would announce a different step from the one taken.
VZAddHoldStoreTarget VZAddHoldStoreTargetOf(int way, int wtLogin) {
  if (way == 1) return {kPageHoldingsEdit, {{QStringLiteral("ClearData"), QStringLiteral("YES")}}};
  if (wtLogin == 1) return {kPageHoldingsAccount, {{QStringLiteral("NeedSyn"), QStringLiteral("YES")}}};
  if (wtLogin == -1) return {kPageTradeLocked, {}};
  return {kPageTradeLogin, {}};
}

addHoldStore::addHoldStore(QWidget* parent) : CompView(parent) {}

addHoldStore::addHoldStore(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

void addHoldStore::onFinishInflate() {
  // The views take the component's width, which the nib gives after construction.
  _curSegmentIndex = 0;
  initSegmentControl();
}

void addHoldStore::awakeFromNib(const VZNib& nib) {
  _btnProtocal = nib.Find<VZButton>(QStringLiteral("_btnProtocal"));
  _imgviewAgree = nib.Find(QStringLiteral("_imgviewAgree"));
  if (!_btnProtocal) return;
  _btnProtocal->setTitleColor(kVZAgreementLinkTitle, VZControlState::Normal);
  connect(_btnProtocal, &VZButton::clicked, this, &addHoldStore::onProtocal);
}

void addHoldStore::initSegmentControl() {
  // Both onFinishInflate and willAppear come here; the test keeps the second call from building a
  // second set of views.
  if (_segControl) return;
  // A component without a width yet counts as 320 wide, which makes the control 320 - 2 * 37 = 246
  // wide.
  const double full = frame().width() > 0 ? frame().width() : 320;
  _segControl = new SegmentEx({QString::fromUtf8(kWaySync), QString::fromUtf8(kWayCreate)},
                              QRectF(kSegmentX, kSegmentY, full - 2 * kSegmentX, kSegmentHeight), this);
  _segControl->setDelegate(this);
  _segControl->setSelectedSegmentIndex(_curSegmentIndex);
  _segControl->show();
  const double bottom = kSegmentY + kSegmentHeight;
  auto* line = new VZView(this);
  line->setFrame(QRectF(0, bottom + 25, full, 1));
  line->setBackgroundColor(kSegmentRule);
  line->show();
  _buttonSyn = new VZButton(this);
  _buttonSyn->setFrame(QRectF(kSegmentX, 170, _segControl->frame().width(), 46));
  _buttonSyn->setBackgroundImage(UIImagePlus::stretchableImageNamed(QString::fromLatin1(kButtonImage)),
                                 VZControlState::Normal);
  // White on the orange picture reads at 2.9:1 only; black reads at 7:1.
  _buttonSyn->setTitleColor(Qt::black, VZControlState::Normal);
  QFont font;
  font.setPixelSize(kVZFieldFontSize);
  font.setBold(true);
  _buttonSyn->setTitleFont(font);
  connect(_buttonSyn, &VZButton::clicked, this, &addHoldStore::onButtonSyn);
  _buttonSyn->show();
}

void addHoldStore::willAppear() {
  initSegmentControl();
  // Laid out again on each appearance because the button title depends on the login state, which
  // may have changed on another page.
  layoutPageBySegIndex(_curSegmentIndex);
}

void addHoldStore::segmentControlChanged(SegmentEx* control) {
  if (!control) return;
  _curSegmentIndex = control->selectedSegmentIndex();
  layoutPageBySegIndex(_curSegmentIndex);
}

void addHoldStore::layoutPageBySegIndex(int index) {
  // With the control ending at 25 + 42 = 67, the title label starts at y 102 and the detail label
  // directly under it at 132.
  const double bottom = _segControl ? _segControl->frame().bottom() : kSegmentY + kSegmentHeight;
  if (!_lblIntroduce)
    _lblIntroduce = MakeLabel(this, QRectF(30, bottom + 35, 260, 30), "Helvetica", 15, true);
  // The detail text belongs to the sync way alone, so it is set once here and afterwards just
  // shown or hidden.
  if (!_lblIntroduceDetail) {
    const QRectF title = QRectF(_lblIntroduce->geometry());
    _lblIntroduceDetail =
        MakeLabel(this, QRectF(title.x(), title.bottom(), title.width(), 44), "Helvetica", 12, false);
    _lblIntroduceDetail->setWordWrap(true);
    _lblIntroduceDetail->setText(QString::fromUtf8(kSyncDetail));
  }
  const bool sync = index == 0;
  _lblIntroduce->setText(sync ? QString::fromUtf8(kWaySync) : QString::fromUtf8(kWayCreateTitle));
  for (QWidget* view : {static_cast<QWidget*>(_lblIntroduceDetail.data()),
                        static_cast<QWidget*>(_btnProtocal.data()), _imgviewAgree.data()})
    if (view) VZSetHidden(view, !sync);
  if (_buttonSyn) _buttonSyn->setNormalTitle(VZAddHoldStoreButtonTitle(index, WtLogin()));
}

void addHoldStore::onButtonSyn() {
  const VZAddHoldStoreTarget target = VZAddHoldStoreTargetOf(_curSegmentIndex, WtLogin());
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(target.pageId, target.params);
}

void addHoldStore::onProtocal() {
  VZOpenCacheIdPage(22, QStringLiteral("服务协议"));
}

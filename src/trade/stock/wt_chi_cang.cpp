/*
 * Shows an account's fund figures in labels and, after a trading login, a security message in an
 * alert. On appearing, the page first settles any waiting login and then requests the funds.
 * setData sends table answers to the labels through labelOf and text answers to
 * ProcessTipAndSwitchId, which may raise the alert. The login mark and the list of live pages are
 * shared by the whole process, so a login seen before the page exists is still answered. Outlets
 * are looked up from the nib first and again when inflating ends.
 */
#include "trade/stock/wt_chi_cang.h"

#include <QPushButton>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/request_ids.h"
#include "config/page_ids.h"
#include "config/string_table.h"
#include "kit/bridges.h"
#include "kit/vz_containers.h"
#include "kit/vz_trace.h"
#include "platform/notification_center.h"
#include "platform/ui/image_plus.h"
#include "platform/user_defaults.h"
#include "trade/kit/trade_request.h"
#include "ui/common_process.h"

namespace {

VZRequestText FundRequest(int instance, int reqctrl) {
  return VZRequestText(instance, kRequestIdTradeFunds).reqctrl(reqctrl).lines(VZTradeDeviceLine());
}
constexpr char kBoxTitle[] = "下次登陆时不显示";
constexpr char kWtChiCangOk[] = "确定";
constexpr double kContentWidth = 320, kContentHeight = 135;
// The security alert's box: a square at the message's left edge, its bottom this far above the button.
constexpr double kBoxSide = 20, kBoxLeft = 12;
constexpr int kBoxGapAboveButton = 18;

// Reads what checkBoxClick writes: "1" while the box is ticked, no entry at all otherwise.
bool NoShowStored() {
  return VZUserDefaults::Standard().BoolForKey(QString::fromLatin1(kWtChiCangNoShow));
}

}  // namespace

namespace {

// Whether the last trading login still waits for its message, and the positions pages that may answer it.
// A typed login opens the trading home before its positions page exists, so the mark outlives the pages.
bool g_bLoginUnanswered = false;
// The pointers are weak: a destroyed page reads as null here until the next destructor sweeps it
// out.
QList<QPointer<WtChiCang>>& LivePositionPages() {
  static QList<QPointer<WtChiCang>> pages;
  return pages;
}

}  // namespace

// Each constructor calls this, so the isObserving test matters: without it every new page would
// add another observer of the same notice.
void WtChiCang::watchTradingLogins() {
  static VZObservations* watch = new VZObservations;  // as long as the process
  const QString notice = QString::fromLatin1(kWtChiCangLoginNotice);
  if (watch->isObserving(notice)) return;
  watch->observe(notice, [](const QString&, const QVariantMap&) {
    // The mark is set before the pages are asked. The first shown page clears it, so the others
    // return at their own test and one login leads to one message request at most. The loop runs
    // over a copy, because a page created or destroyed meanwhile changes the live list.
    g_bLoginUnanswered = true;
    const QList<QPointer<WtChiCang>> pages = LivePositionPages();
    for (const QPointer<WtChiCang>& page : pages)
      if (page) page->answerTradingLogins();
  });
}

WtChiCang::WtChiCang(QWidget* parent) : CompView(parent) {
  watchTradingLogins();
  LivePositionPages().append(this);
}

WtChiCang::WtChiCang(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {
  watchTradingLogins();
  LivePositionPages().append(this);
}

// The alert may outlive the page, so it must lose its delegate here or it would call back into a
// destroyed object.
WtChiCang::~WtChiCang() {
  LivePositionPages().removeAll(this);
  LivePositionPages().removeAll(nullptr);
  if (m_alert) m_alert->setDelegate(nullptr);
}

// The mark is cleared before requestInfo decides anything, so a login counts as answered even if
// the switch or the stored choice then stops the request.
void WtChiCang::answerTradingLogins() {
  if (!m_bShown || !g_bLoginUnanswered) return;
  g_bLoginUnanswered = false;
  requestInfo();
}

void WtChiCang::awakeFromNib(const VZNib& nib) {
  takeOutlets(&nib);
}

// Fills only slots that are still empty, from the nib if there is one, else from a child with that
// object name. It is therefore harmless to run twice, and the second run with a null nib serves a
// page whose children were made without one. A name found nowhere leaves its slot null, which is
// why users of the outlets test them.
void WtChiCang::takeOutlets(const VZNib* nib) {
  auto find = [&]<class T>(QPointer<T>& slot, const char* name) {
    if (slot) return;
    T* found = nib ? nib->Find<T>(QString::fromLatin1(name)) : nullptr;
    slot = found ? found : findChild<T*>(QString::fromLatin1(name));
  };
  find(_zijinyueLabel, "_zijinyueLabel");
  find(m_pCanUseValue, "m_pCanUseValue");
  find(m_pCanGetValue, "m_pCanGetValue");
  find(_dongjiejineLabel, "_dongjiejineLabel");
  find(m_pTotalMarketValue, "m_pTotalMarketValue");
  find(m_pTotalValue, "m_pTotalValue");
  find(m_pTotalGainAndLoss, "m_pTotalGainAndLoss");
  find(m_propertyLabel, "m_propertyLabel");
  find(m_pTurnBtn, "m_pTurnBtn");
  find(_scrollView, "_scrollView");
}

// Made on first use unless setEffects has already supplied one.
TradeTextEffects& WtChiCang::effects() {
  if (!m_effects) m_effects = std::make_shared<TradeTextEffects>();
  return *m_effects;
}

void WtChiCang::initBtnStyle(VZButton* button, const QString& normal, const QString& pressed) {
  if (!button || normal.isEmpty() || pressed.isEmpty()) return;
  button->setBackgroundImage(UIImagePlus::stretchableImageNamed(normal), VZControlState::Normal);
  button->setBackgroundImage(UIImagePlus::stretchableImageNamed(pressed), VZControlState::Highlighted);
  button->setTitleColor(Qt::white, VZControlState::Normal);
}

void WtChiCang::onFinishInflate() {
  takeOutlets(nullptr);
  initBtnStyle(m_pTurnBtn, QStringLiteral("btn_bg_blue.png"), QStringLiteral("btn_bg_blue_press.png"));
  // Inflating may happen again; a second connection would make one tap open the page twice.
  if (m_pTurnBtn && !m_bConnected) {
    m_bConnected = true;
    connect(m_pTurnBtn, &VZButton::clicked, this, [this] { didSubmitTurn(m_pTurnBtn); });
  }
  if (_scrollView) _scrollView->setContentSize(QSizeF(kContentWidth, kContentHeight));
  if (m_pTurnBtn && CopyVZStringToNsString(VZGetStringWithId(kWtChiCangHideTurnString)) == QLatin1String("1"))
    m_pTurnBtn->hide();
}

// Gives null for an id without a label and also for a label the nib didn't supply, so callers must
// test the result.
QLabel* WtChiCang::labelOf(int dataId) const {
  switch (dataId) {
    case kTradeFieldAccountBalance:
      return _zijinyueLabel;
    case kTradeFieldAccountWithdrawable:
      return m_pCanGetValue;
    case kTradeFieldAccountFrozen:
      return _dongjiejineLabel;
    case kTradeFieldAccountAvailable:
      return m_pCanUseValue;
    case kTradeFieldAccountMarketValue:
      return m_pTotalMarketValue;
    case kTradeFieldAccountTotal:
      return m_pTotalValue;
    case kTradeFieldAccountProfit:
      return m_pTotalGainAndLoss;
    default:
      return nullptr;
  }
}

// ---- The fund request

void WtChiCang::requestData(bool queue) {
  setParentViewWaitViewActivity(true);
  // A missing label, or text that isn't a number, gives 0.
  const int reqctrl = m_propertyLabel ? m_propertyLabel->text().trimmed().toInt() : 0;
  VZSendTradeText(kTradeRequestBusiness, getPageId(), getInstanceId(), queue,
                  FundRequest(getInstanceId(), reqctrl));
  // Old figures are wiped so that they can't be taken for the new answer while it is awaited.
  for (int id = kWtChiCangFirstColumn; id <= kWtChiCangLastColumn; ++id)
    if (QLabel* label = labelOf(id)) label->clear();
}

void WtChiCang::setDataItem(const QString& text, int dataId) {
  if (QLabel* label = labelOf(dataId)) label->setText(text);
}

void WtChiCang::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  if (answer->IsTextData()) {
    ProcessTipAndSwitchId(static_cast<CVZStuffTextStruct*>(answer));
    return;
  }
  // Answers that are neither text nor table are ignored.
  if (!answer->IsTableData()) return;
  auto* table = static_cast<CVZStuffTableStruct*>(answer);
  auto* body = table->GetBodyText();
  if (!body) return;
  // Column i is looked up under the first id plus i, so the field ids must stay consecutive and in
  // order. With three columns, ids first, first + 1 and first + 2 are read; an absent column
  // leaves its label as it was.
  for (int i = 0; i < table->GetCol(); ++i) {
    const int id = kWtChiCangFirstColumn + i;
    const CVZArrayPtr<CVZString16>* column = body->FindObj(id);
    if (!column) continue;
    // All rows write to the same label, so the last one stays: with two rows, the second row's
    // text is shown. The column may be shorter than the table's row count, hence both limits.
    for (int row = 0; row < table->GetRow() && row < column->GetSize(); ++row)
      setDataItem(CopyVZStringToNsString(column->GetAt(row)), id);
  }
}

// ---- Texts and the reserved security message

int WtChiCang::ProcessTipAndSwitchId(CVZStuffTextStruct* text) {
  if (!text) return 0;
  const QString body = CopyVZStringToNsString(text->GetStrText()).trimmed();
  const QString title = CopyVZStringToNsString(text->GetStrTitle());
  // The title must match exactly and the body must hold more than white space; otherwise the text
  // is handled like any other.
  const bool security = !body.isEmpty() && title == QString::fromUtf8(kWtChiCangInfoTitle);
  // The security message shows in its alert only; every other text's tip is the shared handler's.
  if (security)
    CCommonProcess::DoProcessStateId(text->GetTextId());
  else
    CCommonProcess::ProcessTipAndSwitchId(text, VZTextSource::Trading);
  // A lost session clears the login variable before the login page opens, and returns early so
  // that no security alert is raised over it.
  if (text->GetTextId() == kTradeTextSessionLost) {
    effects().SetVariable(kTradeVarLogin, 0);
    effects().OpenPage(kPageTradeLogin);
    return 1;
  }
  if (security) showSecurityMessage(title, CopyVZStringToNsString(text->GetStrText()));
  return 1;
}

void WtChiCang::showSecurityMessage(const QString& title, const QString& text) {
  // An earlier alert may still be up; it must no longer report to this page once a new one takes
  // its place.
  if (m_alert) m_alert->setDelegate(nullptr);
  // The three blank lines leave the room above the button where the box and its title go.
  auto* alert =
      new VZAlertView(title, text + QStringLiteral("\n\n\n"), this, QString::fromUtf8(kWtChiCangOk));
  // The box is a child of the alert showing it and dies with that alert, which nulls this weak
  // pointer. A box that is still alive is moved to the new alert instead.
  if (!_passCheckBox) {
    _passCheckBox = new checkBox(QRectF(0, 0, kBoxSide, kBoxSide));
    _passCheckBox->setTarget(this, [this] { checkBoxClick(); });
  }
  _passCheckBox->setParent(alert);
  // Clicked once from the opposite state: the box ends in the stored state and the default follows it.
  _passCheckBox->setIsCheck(!NoShowStored());
  // For example, with the choice stored the box is set unticked, the click ticks it, and the
  // target writes "1" again.
  _passCheckBox->checkBoxClick();
  auto* caption = new QLabel(QString::fromUtf8(kBoxTitle), alert);
  caption->setObjectName(QStringLiteral("noShowCaption"));
  caption->setStyleSheet(QStringLiteral("color: white; background: transparent; font-size: 14px;"));
  m_alert = alert;
  alert->show();
  placeBox(alert, caption);
}

void WtChiCang::placeBox(VZAlertView* alert, QLabel* caption) {
  // Laid out by show(): the box's square and its title end a gap above the button, clear of its face.
  QPushButton* ok = alert->buttonAtIndex(0);
  // With the button at y = 150 the box goes to 150 - 18 - 20 = 112 and ends at 132, 18 above the
  // button. Without a button the alert's bottom edge is used. The caption starts at x = 12 + 20 +
  // 6 = 38.
  const int y = (ok ? ok->y() : alert->height()) - kBoxGapAboveButton - int(kBoxSide);
  _passCheckBox->setFrame(QRectF(kBoxLeft, y, kBoxSide, kBoxSide));
  caption->setGeometry(int(kBoxLeft + kBoxSide) + 6, y, 200, int(kBoxSide));
  caption->raise();
  caption->show();
  _passCheckBox->raise();
  _passCheckBox->show();
}

void WtChiCang::checkBoxClick() {
  VZUserDefaults& defaults = VZUserDefaults::Standard();
  if (_passCheckBox && _passCheckBox->isCheck())
    defaults.SetObject(QString::fromLatin1(kWtChiCangNoShow), QStringLiteral("1"));
  else
    defaults.RemoveObject(QString::fromLatin1(kWtChiCangNoShow));
}

// Labels are told apart by text alone: all but the title are aligned to the top left, which keeps
// the message's trailing blank lines at the bottom, where the box goes.
void WtChiCang::willPresentAlertView(VZAlertView* alert) {
  if (!alert) return;
  for (QLabel* label : alert->findChildren<QLabel*>())
    if (label->text() != QString::fromUtf8(kWtChiCangInfoTitle))
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void WtChiCang::requestInfo() {
  // Both tests come before the wait view is turned on, so it never spins for a request that isn't
  // sent.
  if (!VZIsSwitchTextOn(VZGetStringWithId(kWtChiCangInfoSwitchString))) return;
  if (NoShowStored()) return;
  setParentViewWaitViewActivity(true);
  VZSendTradeText(kTradeRequestBusiness, getPageId(), getInstanceId(), false,
                  VZRequestText(getInstanceId(), kRequestIdReservedInfo));
}

void WtChiCang::didSubmitTurn(QObject* sender) {
  if (!qobject_cast<VZButton*>(sender)) {
    VZ_ASSERT_FAIL();
    return;
  }
  QX_UI_Public_Proxy::GogoPageWithId(kPageBankToSec, QString());
}

// ---- Lifecycle

void WtChiCang::didAppear() {
  // Must come before answerTradingLogins, which does nothing while the page counts as hidden.
  m_bShown = true;
  answerTradingLogins();
  requestData(true);
}

void WtChiCang::willDisappear() {
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
  // From here a login only sets the mark, and the next didAppear answers it.
  m_bShown = false;
  setParentViewWaitViewActivity(false);
}

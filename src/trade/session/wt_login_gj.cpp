/*
 * Shows the trading login form and carries a login from the typed values to the request. The form
 * is a table of a branch button, input rows, a login button and empty rows for scrolling; the
 * typed text lives in the page's own strings, which the cells report to and are redrawn from.
 * Appearing asks the server for the form's data: controls in the answer fill the two picker
 * wheels, while text is read as XML that steers the binding of a mobile number. A login checks the
 * strings, stores them as the record for automatic re-login and sends them. The wheels and buttons
 * are made in onFinishInflate, which has to run before an answer is taken.
 */
#include "trade/session/wt_login_gj.h"

#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <QTextEdit>
#include <QUrl>
#include <QXmlStreamReader>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/control_types.h"
#include "comm/packet_head.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_relogin_upcalls.h"
#include "config/config_manager.h"
#include "config/id_convertor.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "config/string_table.h"
#include "kit/app_paths.h"
#include "kit/bridges.h"
#include "kit/vz_string.h"
#include "pages/account/check_box.h"
#include "platform/plist.h"
#include "platform/strings_table.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_animation.h"
#include "platform/user_defaults.h"
#include "trade/kit/trade_logout.h"
#include "trade/kit/trade_request.h"
#include "trade/session/broker_settings.h"
#include "trade/session/brokerage_tips_view.h"
#include "trade/session/lock_pages.h"
#include "trade/session/trade_login_packet.h"
#include "trade/session/wt_auto_login_util.h"
#include "ui/common_process.h"
#include "ui/frame_work.h"
#include "ui/look.h"
#include "ui/tooles.h"

namespace {

constexpr char kWtLoginGjSeg[] = "default";
constexpr char kVarWtLogin[] = "WtLogin";
constexpr char kDefaultWtAccSave[] = "wtAccSave";
constexpr char kDefaultAuthMode[] = "authmode";
constexpr char kPublicWtId[] = "wtid";
constexpr char kMobileRecordset[] = "Mobile";
constexpr char kWtLoginGjTitle[] = "委托登录";
constexpr char kWtLoginGjOk[] = "确定";
constexpr char kNoAccount[] = "请输入帐号";
constexpr char kNoTradePwd[] = "请输入交易密码";
constexpr char kDynTip[] = "请输入动态口令＋交易密码！";
constexpr char kAsciiTip[] = "帐号和密码只能由英文字母、数字和符号组成";
constexpr char kWtLoginGjPrompt[] = "提示";
constexpr char kBindSent[] = "绑定信息已经发到您的手机，请点击信息中的链接完成绑定。";
constexpr char kNoMobile[] = "请输入手机号";
constexpr char kBadMobile[] = "输入的手机号不合法";
constexpr char kWtLoginGjCancel[] = "取消";

constexpr int kBindMode = 2;
constexpr char kBindSource[] = "001007";
constexpr int kBindType = 1;

// The account service's requests: its url is one line value, and the last line goes without CR LF.
VZRequestText AuthRequest(int instance, const QString& url) {
  return VZRequestText(instance, kRequestIdAccountQuery)
      .line("host", QStringLiteral("auth"))
      .line("url", url)
      .leaveLastLineOpen();
}

// The parts come encoded for a url.
VZRequestText AccountQueryRequest(int instance, const QString& account) {
  return AuthRequest(instance, QStringLiteral("verify?reqtype=query_account&notcheck=1&account=") + account);
}

VZRequestText BindRequest(int instance, const QString& account, const QString& digest, const QString& mobile,
                          bool again) {
  QString url = QStringLiteral("verify?reqtype=pa_modify_active_info&account=") + account +
                QStringLiteral("&passwd=") + digest + QStringLiteral("&mode=") + QString::number(kBindMode) +
                QStringLiteral("&mobile=") + mobile + QStringLiteral("&source=") +
                QLatin1String(kBindSource) + QStringLiteral("&ismobile=1&type=") + QString::number(kBindType);
  // The second form of the request is sent by sendBinding(true), after the customer has agreed to
  // the alert shown for reply code 3.
  if (again) url += QStringLiteral("&secflag=1");
  return AuthRequest(instance, url);
}

constexpr double kWtLoginGjRowHeight = kVZRowHeight;
// The edited field's frame is taken at this place in its row when it is scrolled into view.
constexpr double kKeyboardFieldY = 20;
constexpr char kConfigButtonName[] = "pressConfig";
const QColor kPromptGround(0xd3, 0xd3, 0xd3);
constexpr double kCheckX = 10, kCheckY = 163, kButtonX = 200, kButtonGap = 8;

bool Switch(int id) {
  return VZIsSwitchTextOn(VZGetStringWithId(id)) != 0;
}

QString StringRes(int id) {
  return CopyVZStringToNsString(VZGetStringWithId(id));
}

QString UserAccount() {
  CVZIDConvertor* ids = VZGetIDConvertor();
  return ids ? CopyVZStringToNsString(ids->GetUserAccount()) : QString();
}

bool UserRegistered() {
  CVZIDConvertor* ids = VZGetIDConvertor();
  // Without an id convertor the user counts as registered. submitWtLogin then goes on to
  // hasMobileOnRecord, which finds no account, and so to the binding.
  return !ids || ids->IsUserAccountRegistered();
}

CVZString16 V16(const QString& s) {
  CVZString16 out;
  CopyNSStringToVZString(s, out);
  return out;
}

// Digits and letters stay; everything else inside `url=` is percent-encoded.
QString UrlPart(const QString& s) {
  return QString::fromLatin1(QUrl::toPercentEncoding(s));
}

// Holds the head's instance id of the binary requests: a login block's refusal comes back under it.
class WtLoginAnswerCatcher : public CompView {
 public:
  WtLoginAnswerCatcher(WtLoginGj* page, QWidget* parent) : CompView(parent), m_page(page) {
    _instanceId = kHeadInstanceIdFrame;
    setFixedSize(0, 0);
  }
  ~WtLoginAnswerCatcher() override { _instanceId = 0; }
  void setData(CVZStuffBaseStruct* answer) override {
    // Text alone counts as a refusal here; controls that arrive under this instance id are
    // ignored.
    if (!m_page || !answer || !answer->IsTextData()) return;
    m_page->setData(answer);
    // Handling the text may change pages, so the guarded pointer is tested again: it is null if
    // the page was destroyed meanwhile.
    if (m_page) m_page->loginRefused();
  }

 private:
  QPointer<WtLoginGj> m_page;
};

// The form's scroll room below the login button: rows that draw nothing.
class WtEmptyCell : public VZTableViewCell {
 public:
  explicit WtEmptyCell(const QString& id) : VZTableViewCell(VZTableViewCellStyle::Default, id) {
    // Taps fall through to whatever lies beneath, so the empty rows do not act as buttons.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {}
};

// Whether a login was tried since the last logout. The lock state the page asks for as it appears is that
// of the account last tried: after a logout there is none, and the page shows alone instead of the lock
// service opening over it.
bool& LoginTriedSinceLogout() {
  // It starts as true, so the first appearance after the program starts asks for the lock state
  // although no login has been tried yet.
  static bool tried = true;
  return tried;
}

// The trading tab's index: the login shown there was not asked for by a quick trade, which opens it above
// its stock in the stock's tab.
constexpr int kTradingTab = 3;
constexpr char kPublicOrderAfterLogin[] = "keyPageID";

void WatchTradeLogouts() {
  static bool installed = false;
  // Both constructors call this. Without the guard, each new page would add one more logout step.
  if (installed) return;
  installed = true;
  VZAddTradeLogoutStep([] { LoginTriedSinceLogout() = false; });
}

}  // namespace

QString VZWtSavedFile(const char* name) {
  return QDir(QString::fromStdString(VZPlatformDocumentsFolder())).filePath(QString::fromLatin1(name));
}

// Takes the second line of the control's text, or the whole text when it has no line break. For
// "2\n 12345\r\nx" the break is at 1 and the next one at 9; the part between loses its leading
// space and its CR and gives "12345". Text that starts with a break gives an empty account, and so
// does the word "null".
QString VZWtDefaultAccount(const QString& text) {
  const int br = text.indexOf(QLatin1Char('\n'));
  QString line;
  if (br >= 1) {
    const int next = text.indexOf(QLatin1Char('\n'), br + 1);
    line = text.mid(br + 1, next < 0 ? -1 : next - br - 1);
  } else {
    line = br < 0 ? text : QString();
  }
  while (!line.isEmpty() && line.front().isSpace()) line.remove(0, 1);
  if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  return line == QLatin1String("null") ? QString() : line;
}

bool VZIsMobileNumber(const QString& text) {
  static const QRegularExpression kMobile(QStringLiteral("^1[0-9]{10}$"));
  return kMobile.match(text).hasMatch();
}

WtLoginGj::WtLoginGj(QWidget* parent) : CompView(parent) {
  WatchTradeLogouts();
}

WtLoginGj::WtLoginGj(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {
  WatchTradeLogouts();
}

WtLoginGj::~WtLoginGj() {
  // The page's child widgets are destroyed after this body has run. Taking the page out as data
  // source and delegate keeps them from calling back into an object that is already half gone.
  if (_groupedTable) {
    _groupedTable->setDataSource(nullptr);
    _groupedTable->setDelegate(nullptr);
  }
  if (_picker) _picker->setDelegate(nullptr);
  // The catcher is a child of the page's parent, so it would outlive the page. If the parent has
  // already deleted it, the guarded pointer is null and the delete does nothing.
  delete _catcher.data();
}

void WtLoginGj::awakeFromNib(const VZNib& nib) {
  // A view that the nib does not hold leaves its pointer null, which is why the later code tests
  // the table, the label, the tip and the setting button before use.
  _groupedTable = nib.Find<VZTableView>(QStringLiteral("groupedTable"));
  _label = nib.Find<QLabel>(QStringLiteral("_label"));
  // The setting button is the navigation item's right button.
  _wtSetting = nib.Find<VZBarButtonItem>(QStringLiteral("rightBarButtonItem"));
  if (_wtSetting)
    connect(_wtSetting, &VZBarButtonItem::triggered, this, &WtLoginGj::pressWtSetting, Qt::UniqueConnection);
  _textTipView = nib.Find<QTextEdit>(QStringLiteral("textTipView"));
  // Configuration buttons of the nib: each records its own tag.
  for (VZButton* button : findChildren<VZButton*>(QString::fromLatin1(kConfigButtonName))) {
    // Black like the page's other buttons.
    button->setTitleColor(Qt::black, VZControlState::Normal);
    connect(button, &VZButton::clicked, this, [this, button] { pressConfig(button->tag()); });
  }
}

void WtLoginGj::onFinishInflate() {
  // A second call must not build again, or the page would get a second picker, catcher and set of
  // buttons.
  if (_built) return;
  _built = true;
  build();
}

void WtLoginGj::build() {
  _picker = new SinglePicker(this);
  _picker->setNumOfComps(2);
  _picker->onFinishInflate();
  _picker->setDelegate(this);
  _picker->setHidden(true);
  _picker->hide();
  if (_label) _label->hide();
  _bindMobile = new UIAlertViewPlus(this);
  // The catcher needs the parent as its place. A page without a parent gets none, and loginRefused
  // is then not reached through it.
  if (parentWidget()) _catcher = new WtLoginAnswerCatcher(this, parentWidget());
  if (_groupedTable) {
    _groupedTable->setDataSource(this);
    _groupedTable->setDelegate(this);
    _groupedTable->setContentSize(QSizeF(_groupedTable->width(), 1000));
    if (_textTipView) {
      VZAddSubview(_groupedTable, _textTipView);
      _textTipView->setReadOnly(true);
      // The tip's place before any scrolling. placeButtons works out each new place from this
      // value, so offsets do not add up from one scroll to the next.
      _tipTop = _textTipView->y();
    }
  }
  // This has to come before the buttons: the lock button, the SMS button and the prompt are
  // created just when their switch is on, and later code tests their pointers.
  readSwitches();
  QWidget* host = _groupedTable ? static_cast<QWidget*>(_groupedTable.data()) : this;
  if (_bDynMode) {
    _btnLock = new VZButton(host);
    _btnLock->setNormalTitle(QStringLiteral("连心锁"));
    _btnLock->setTitleColor(Qt::black, VZControlState::Normal);
    connect(_btnLock, &VZButton::clicked, this, &WtLoginGj::didpressLock);
  }
  if (_bPWDType) {
    _btnDX = new VZButton(host);
    _btnDX->setNormalTitle(QStringLiteral("获取短信"));
    _btnDX->setTitleColor(Qt::black, VZControlState::Normal);
    connect(_btnDX, &VZButton::clicked, this, &WtLoginGj::didpressDXBtn);
    if (VZUserDefaults::Standard().HasKey(QLatin1String(kDefaultAuthMode)))
      _authType = int(VZUserDefaults::Standard().IntegerForKey(QLatin1String(kDefaultAuthMode)));
  }
  if (_bPrompt) {
    _labelPrompt = new QLabel(StringRes(10044), host);
    // Each extra password row moves the prompt down by 44: with both switches on it stands at 230
    // + 88 = 318.
    const double y = 230 + (_bTXPWD ? 44 : 0) + (_bDynPwd ? 44 : 0);
    _labelPrompt->setGeometry(10, int(y), 300, 40);
    _labelPrompt->setWordWrap(true);
    _labelPrompt->setStyleSheet(
        QStringLiteral("color: black; background: %1; font-size: 14px;").arg(kPromptGround.name()));
    _labelPrompt->raise();
  }
  // The box's picture at its own size, its title beside it (the shared box stretches its picture).
  _passCheckBox = new checkBox(host);
  _passCaption = new QLabel(QStringLiteral("保存账号"), host);
  _passCaption->setStyleSheet(QStringLiteral("color: black; background: transparent; font-size: 14px;"));
  _passCheckBox->setTarget(this, [this] { checkBoxClick(); });
  // The stored "1" means that accounts are to be remembered, so the box is brought to its checked
  // state. setPickerSelected and submitWtLogin ask the box itself, not the stored value.
  if (VZUserDefaults::Standard().IntegerForKey(QLatin1String(kDefaultWtAccSave)) == 1)
    _passCheckBox->checkBoxClick();
  placeButtons();
  // An empty resource 10016 counts as on. The navigation button is removed just when the text is
  // there and reads as off.
  if (StringRes(10016).isEmpty() ? false : !Switch(10016)) QX_UI_Public_Proxy::SetCurNaviRightBtn(nullptr);
  stretchForTallScreen();
  // No credit flag is known until the server's controls bring one. Any value but 1 leads to the
  // normal login.
  _nXyyyb = -1;
}

void WtLoginGj::stretchForTallScreen() {
  if (VZMainScreen::bounds().height() < kVZTallScreenHeight) return;
  // Taken before the page grows, because the page's new height may already stretch the table.
  // Setting the old height plus the extra gives the same result either way, where adding to the
  // current height could count the extra twice.
  const double tableHeight = _groupedTable ? VZFrame(_groupedTable).height() : 0;
  QRectF page = VZFrame(this);
  page.setHeight(page.height() + kWtTallScreenExtra);
  setFrame(page);
  // The table follows the page by its mask; one without it is stretched here.
  if (_groupedTable) {
    QRectF table = VZFrame(_groupedTable);
    table.setHeight(tableHeight + kWtTallScreenExtra);
    _groupedTable->setFrame(table);
  }
}

void WtLoginGj::readSwitches() {
  // These five are read once, from build, so the rows and the buttons agree with each other for
  // the life of the page. The resources for hidden input (10054) and for the third login type
  // (10058) are read at each use instead.
  _bDynPwd = Switch(10012);
  _bTXPWD = Switch(10014);
  _bPrompt = Switch(10041);
  _bDynMode = Switch(10040);
  _bPWDType = Switch(10053);
}

void WtLoginGj::placeButtons() {
  // Under the login button: this table's groups stand farther apart than the fixed places allow.
  double y = kCheckY + (_bTXPWD ? 44 : 0) + (_bDynPwd ? 44 : 0);
  // The place of the login row is asked for once the table has a third section; until then the
  // fixed place is used, at most 163 + 88 = 251.
  if (_groupedTable && _groupedTable->numberOfSections() > 2)
    y = _groupedTable->rectForRowAtIndexPath({2, 0}).bottom() + kButtonGap;
  // The buttons lie in the table and scroll with its rows: placed where the rows are now.
  const double offset = _groupedTable ? _groupedTable->contentOffset().y() : 0;
  // The row's place is measured in the content, the button's in the visible table. A login row
  // ending at 300 puts the buttons at 308, and at 258 once the form is scrolled by 50.
  y -= offset;
  if (_textTipView && _tipTop >= 0) _textTipView->move(_textTipView->x(), int(std::lround(_tipTop - offset)));
  if (_passCheckBox) {
    _passCheckBox->setFrame(QRectF(kCheckX, y, 20, 20));
    _passCheckBox->raise();
    _passCaption->setGeometry(int(kCheckX) + 24, int(y), 96, 20);
    _passCaption->raise();
  }
  if (_btnLock) {
    _btnLock->setFrame(QRectF(kButtonX, y, 60, 20));
    _btnLock->raise();
  }
  if (_btnDX) {
    _btnDX->setFrame(QRectF(kButtonX, y, 60, 20));
    // The SMS button shows for login type 2, the same type for which submitWtLogin adds the code
    // to the login.
    _btnDX->setVisible(_authType == 2);
    _btnDX->raise();
  }
}

// Rows.

int WtLoginGj::sectionOneRowCount() const {
  // The account and the trade password are always there. The second dynamic mode or the login-type
  // switch fixes the count at 3, whatever the other two switches say. Otherwise each of those two
  // adds a row, giving 2, 3 or 4. inputRow has to describe every row counted here.
  if ((_bDynMode && _modeType == 2) || _bPWDType) return 3;
  if (_bDynPwd && _bTXPWD) return 4;
  if (!_bDynPwd && !_bTXPWD) return 2;
  return 3;
}

WtInputRow WtLoginGj::inputRow(int row) const {
  // The dynamic password is hidden unless resource 10054 is exactly "0", so a missing text also
  // hides it.
  const bool dynSecure = StringRes(10054) != QLatin1String("0");
  const WtInputRow dyn{QStringLiteral("DynPwd"), kTagDynPwd, 199, dynSecure, StringRes(10013)};
  WtInputRow out;
  if (row == 0) {
    out = {QStringLiteral("Account"), kTagAccount, 189, false, QString()};
  } else if (row == 1) {
    out = {QStringLiteral("TradePwd"), kTagTradePwd, 189, true, QString()};
    if (_bDynMode) {
      // In mode 1 the dynamic code and the trade password are typed into this one field, and
      // submitWtLogin cuts them apart.
      out.placeholder = QString::fromUtf8(_modeType == 1 ? "动态口令＋交易密码" : "请输入交易密码");
      out.modeButton = true;
    }
  } else if (row == 2) {
    // For the third row the later tests overrule the earlier ones: the login-type field wins over
    // the dynamic password of mode 2, which wins over the communication password.
    if (_bTXPWD)
      out = {QStringLiteral("TxPwd"), kTagTxPwd, 199, true, StringRes(10015)};
    else
      out = dyn;
    if (_bDynMode && _modeType == 2) out = dyn;
    if (_bPWDType) {
      // The tag moves with the login type, so the same row reads and writes a different string for
      // each type. field and setCellContent have to know each tag that can come out of this sum;
      // an unknown one shows empty text and its input is dropped.
      out = {QStringLiteral("DynPwd"),
             kTagTxPwd + _authType,
             199,
             true,
             QString::fromUtf8("没有级别请直接登录"),
             true};
    }
  } else if (row == 3) {
    out = dyn;
  }
  return out;
}

// The reading counterpart of setCellContent: both have to map a tag to the same string, or a
// redraw would show another field's text.
QString WtLoginGj::field(int tag) const {
  switch (tag) {
    case kTagAccount:
      return _account;
    case kTagTradePwd:
      return _tradePwd;
    case kTagTxPwd:
      return _txPwd;
    case kTagDynPwd:
      return _dynPwd;
    case kTagSmsCode:
      return _dxPwd;
    default:
      return QString();
  }
}

int WtLoginGj::numberOfSectionsInTableView(VZTableView*) {
  return 4;
}

int WtLoginGj::numberOfRowsInSection(VZTableView*, int section) {
  switch (section) {
    case 0:
      return 1;
    case 1:
      return sectionOneRowCount();
    case 2:
      return 1;
    default:
      // The empty rows of the last section. scrollTable uses the first three as scroll targets,
      // and fitContent measures down to the last.
      return 4;
  }
}

double WtLoginGj::heightForRowAtIndexPath(VZTableView*, const VZIndexPath&) {
  return kWtLoginGjRowHeight;
}

VZTableViewCell* WtLoginGj::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath& indexPath) {
  if (indexPath.section == 0 || indexPath.section == 2) {
    const bool branch = indexPath.section == 0;
    const QString id = QLatin1String(branch ? kCellWtBranchId : kCellWtLoginId);
    auto* cell = qobject_cast<TableCellWtButton*>(table->dequeueReusableCellWithIdentifier(id));
    // The click is connected when the cell is made, not when it is reused, so a reload does not
    // add a second connection. This relies on the two ids: with a shared id a login cell could
    // come back with the branch button's action.
    if (!cell) {
      cell = new TableCellWtButton(id);
      VZButton* button = cell->cellButton();
      if (branch) {
        button->setBackgroundImage(UIImagePlus::stretchableImageNamed(QStringLiteral("btn_back_normal.png")),
                                   VZControlState::Normal);
        button->setBackgroundImage(UIImagePlus::stretchableImageNamed(QStringLiteral("btn_back_pressed.png")),
                                   VZControlState::Highlighted);
        connect(button, &VZButton::clicked, this, &WtLoginGj::selectSalesDepartment);
      } else {
        button->setBackgroundImage(UIImagePlus::stretchableImageNamed(QStringLiteral("login_btn.png")),
                                   VZControlState::Normal);
        button->setBackgroundImage(UIImagePlus::stretchableImageNamed(QStringLiteral("login_btn_hover.png")),
                                   VZControlState::Highlighted);
        connect(button, &VZButton::clicked, this, [this] { submitWtLogin(); });
      }
    }
    if (branch) {
      cell->titleLabel()->setText(_yybInfo.isEmpty() ? VZNormalName(QStringLiteral("yybInfo")) : _yybInfo);
      cell->subtitleLabel()->setText(_zjType);
    } else {
      cell->titleLabel()->setText(VZNormalName(QStringLiteral("LoginBtn")));
      cell->subtitleLabel()->clear();
    }
    cell->titleLabel()->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    return cell;
  }
  if (indexPath.section == 3) {
    VZTableViewCell* cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("Cell_Wt_Empty"));
    return cell ? cell : new WtEmptyCell(QStringLiteral("Cell_Wt_Empty"));
  }
  auto* cell = qobject_cast<TableCellWt*>(table->dequeueReusableCellWithIdentifier(QLatin1String(kCellWtId)));
  if (!cell) cell = new TableCellWt(QLatin1String(kCellWtId));
  const WtInputRow row = inputRow(indexPath.row);
  cell->setDelegate(this, false);
  cell->setTag(row.tag);
  VZTextField* input = cell->inputText();
  // The text is set from the page's strings each time, because a reused cell may still show what
  // another row held. Anything typed that has not reached setCellContent is lost here.
  input->setText(field(row.tag));
  input->setSecureTextEntry(row.secure);
  input->setPlaceholderText(row.placeholder);
  const QRect geometry = input->geometry();
  input->setGeometry(geometry.x(), geometry.y(), int(row.fieldWidth), geometry.height());
  cell->label()->setText(row.modeButton ? QString() : VZNormalName(row.captionKey));
  // The mode button of the row stands in the caption's place.
  VZButton* mode = cell->contentView()->findChild<VZButton*>(QStringLiteral("modeButton"));
  if (row.modeButton && !mode) {
    mode = new VZButton(cell->contentView());
    mode->setObjectName(QStringLiteral("modeButton"));
    mode->setFrame(QRectF(20, 10, 70, 25));
    mode->setTitleColor(Qt::black, VZControlState::Normal);
  }
  if (mode) {
    // A reused cell may have its mode button tied to the handler of another row or of the last
    // reload. Without the disconnect, one tap would open several panels.
    mode->disconnect(this);
    mode->setVisible(row.modeButton);
    if (row.modeButton) {
      // The button in the trade password row changes the dynamic mode, the one in the third row
      // the login type. Its title is looked up by number, so mode 2 shows the text named
      // "DynType2".
      const bool dyn = indexPath.row == 1;
      mode->setNormalTitle(VZNormalName(
          QString::fromLatin1(dyn ? "DynType%1" : "AuthType%1").arg(dyn ? _modeType : _authType)));
      connect(mode, &VZButton::clicked, this, dyn ? &WtLoginGj::didpressDynBtn : &WtLoginGj::didpressAuthBtn);
    }
  }
  return cell;
}

void WtLoginGj::didSelectRowAtIndexPath(VZTableView*, const VZIndexPath& indexPath) {
  // With no number on record a tap on any row takes the login path, where submitWtLogin turns to
  // registration or binding before it looks at the fields.
  if (!hasMobileOnRecord()) {
    submitWtLogin();
    return;
  }
  if (indexPath.section == 0) selectSalesDepartment();
}

void WtLoginGj::reloadForm() {
  // The order matters: placeButtons measures the login row and fitContent the empty rows, so both
  // need the table's rows to be up to date.
  if (_groupedTable) _groupedTable->reloadData();
  placeButtons();
  fitContent();
}

void WtLoginGj::fitContent() {
  if (!_groupedTable || _groupedTable->numberOfSections() < 4) return;
  // Without the keyboard the form fits its table and a drag springs back; the keyboard's empty rows
  // give the shortened form its scroll room.
  double bottom = VZFrame(_groupedTable).height();
  // The content reaches to the last empty row just while the keyboard is up, and it never gets
  // shorter than the table itself.
  if (_isKeyBoardShown) {
    const int empty = _groupedTable->numberOfRowsInSection(3);
    if (empty > 0) bottom = std::max(bottom, _groupedTable->rectForRowAtIndexPath({3, empty - 1}).bottom());
  }
  _groupedTable->setContentSize(QSizeF(_groupedTable->width(), bottom));
}

void WtLoginGj::scrollViewDidScroll(VZScrollView*) {
  placeButtons();
}

void WtLoginGj::scrollViewDidEndDragging(VZScrollView* scroll, bool willDecelerate) {
  // A drag that stops dead is not followed by a deceleration, so the spring back is started from
  // here.
  if (!willDecelerate) scrollViewDidEndDecelerating(scroll);
}

void WtLoginGj::scrollViewDidEndDecelerating(VZScrollView* scroll) {
  // While the keyboard is up the form may rest at any offset. Without it, the form returns to the
  // top after each drag.
  if (_isKeyBoardShown || !scroll || scroll != keyboardScrollView()) return;
  fitContent();
  if (scroll->contentOffset() != QPointF(0, 0)) scroll->setContentOffset(QPointF(0, 0), true);
}

// Lifecycle.

void WtLoginGj::requestKillInfo() {
  VZSendTradeText(kTradeRequestLock, getPageId(), getInstanceId(), false,
                  VZRequestText(getInstanceId(), kRequestIdLockInfo));
}

void WtLoginGj::loginRefused() {
  // A locked account's plain login is refused: without asking now its lock state would wait for the
  // page's next appearance.
  if (_bDynMode) requestKillInfo();
}

void WtLoginGj::willAppear() {
  // Typed values survive one trip to the broker settings: keepTyped marks them Away, this return
  // marks them Back, and willDisappear drops them when the page is left again. In the Back state
  // didAppear and takeControls put them into the form.
  if (_typedKept == TypedKept::Away) _typedKept = TypedKept::Back;
  // A quick trade given up before its login leaves no order form for a later login from the trading tab.
  if (QX_UI_Public_Proxy::GetCurSelectedTabIndex() == kTradingTab)
    QX_UI_Public_Proxy::RemovePublicValue(QLatin1String(kPublicOrderAfterLogin));
  // Noted before the request, since its answer goes to takeControls, which clears the branch name
  // first. A type of -1 means that nothing was chosen.
  _keptBranch = _yybInfo;
  _keptType = _yybInfo.isEmpty() || !_picker ? -1 : _picker->getSelRowIdx(1);
  if (_bDynMode && LoginTriedSinceLogout()) requestKillInfo();
  if (_groupedTable) _groupedTable->setContentOffset(QPointF(0, 0), false);
  reloadForm();
  requestData(true);
  if (_label) _label->hide();
  if (_wtSetting) _wtSetting->setEnabled(false);
  if (_groupedTable) _groupedTable->setScrollEnabled(_textTipView != nullptr);
  QX_UI_Public_Proxy::SetCurTitle(QString::fromUtf8(kWtLoginGjTitle), QString());
  loadSaved();
}

void WtLoginGj::didAppear() {
  int valid = 0;
  QX_Setting_Vars_Proxy::GetVariableValue(kVZVarAutoConnectValid, valid, kWtLoginGjSeg);
  const QVariant record = QX_UI_Public_Proxy::GetPublicValue(QLatin1String(kVZPublicTradeAutoConnect));
  // The re-login needs both the flag and a stored record. The record's type then decides between
  // the credit login and the normal one.
  if (valid == 1 && record.typeId() == QMetaType::QVariantMap) {
    const QVariantMap r = record.toMap();
    auto v = [&](const char* key) { return V16(r.value(QLatin1String(key)).toString()); };
    if (r.value(QLatin1String(kVZAutoConnectType)).toString() == QString::fromUtf16(kVZAutoConnectTypeMargin))
      WtAutoLoginUtil::shared()->XyLogin(v(kVZAutoConnectBranch), v(kVZAutoConnectAccountType),
                                         v(kVZAutoConnectAccount), v(kVZAutoConnectTradePassword));
    else
      WtAutoLoginUtil::shared()->WtLogin(v(kVZAutoConnectBranch), v(kVZAutoConnectAccountType),
                                         v(kVZAutoConnectAccount), v(kVZAutoConnectTradePassword),
                                         v(kVZAutoConnectTxPassword), nullptr);
  }
  // Passwords do not stay in the form from one appearance to the next. The kept values are put
  // back after this wipe; in the other order they would be lost.
  clearPWD();
  _tradePwd.fill(QChar(0));
  _tradePwd.clear();
  if (_typedKept == TypedKept::Back) restoreTyped();
  if (_picker) _picker->setNumOfComps(2);
  QX_Setting_Vars_Proxy::SetVariableValue(kVarWtLogin, 0, kWtLoginGjSeg);
  reloadForm();
}

void WtLoginGj::willDisappear() {
  // Values marked Away are left alone, because this very departure may be the trip they were kept
  // for.
  if (_typedKept == TypedKept::Back) dropTyped();
  // The keyboard goes with the page (a login leaves it from the last field): the form grows back, or it
  // would show shrunk when the page comes again.
  textFieldDidEndEditing(nullptr);
  if (_picker) _picker->setHidden(true);
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
  writeSaved();
}

void WtLoginGj::loadSaved() {
  // A file that cannot be read as a map gives an empty one. The saved types and accounts are then
  // missing, and the lookups fall back to row 0 and an empty account.
  _yybAcountDic = VZReadPlistFile(VZWtSavedFile(kWtAccountFile)).toMap();
  _yybZJDic = VZReadPlistFile(VZWtSavedFile(kWtBranchTypeFile)).toMap();
}

void WtLoginGj::writeSaved() const {
  // Branch names, rows and account numbers only; write failures leave the old files.
  VZWritePlistFile(VZWtSavedFile(kWtAccountFile), _yybAcountDic);
  VZWritePlistFile(VZWtSavedFile(kWtBranchTypeFile), _yybZJDic);
}

// Requests and answers.

void WtLoginGj::requestData(bool queue) {
  const QString account = UserAccount();
  // An account that is itself a mobile number is sent as it is; from any other, getMobiNum takes
  // at most the last 11 characters.
  const QString mobile = VZIsMobileNumber(account) ? account : getMobiNum();
  setParentViewWaitViewActivity(true);
  VZSendTradeText(kTradeRequestPlain, kPageTradeLoginData, getInstanceId(), queue,
                  VZRequestText(getInstanceId(), kRequestIdTradeLoginPage).line("mobile", mobile));
}

void WtLoginGj::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  if (answer->IsCtrlData()) {
    takeControls(static_cast<CVZStuffCtrlStruct*>(answer));
    return;
  }
  if (!answer->IsTextData()) return;
  auto* text = static_cast<CVZStuffTextStruct*>(answer);
  // The trading server's text: 3045 and the like change the trading login and open their page.
  CCommonProcess::ProcessTipAndSwitchId(text, VZTextSource::Trading);
  takeText(text->GetTextId(), CopyVZStringToNsString(text->GetStrText()));
}

void WtLoginGj::takeText(int textId, const QString& text) {
  int valid = 0;
  QX_Setting_Vars_Proxy::GetVariableValue(kVZVarAutoConnectValid, valid, kWtLoginGjSeg);
  // A text with id 0 ends a valid automatic re-login: flag and record go together, so that
  // didAppear does not log in again from them.
  if (textId == 0 && valid == 1) {
    QX_Setting_Vars_Proxy::SetVariableValue(kVZVarAutoConnectValid, 0, kWtLoginGjSeg);
    QX_UI_Public_Proxy::RemovePublicValue(QLatin1String(kVZPublicTradeAutoConnect));
    QX_Setting_Vars_Proxy::SetVariableValue(kVZVarIsConnecting, "NO", kWtLoginGjSeg);
  }
  QString xml = text;
  // The text is already a decoded string here, so the encoding named in its XML header no longer
  // fits it.
  xml.replace(QLatin1String("GB2312"), QLatin1String("utf-8"));
  parseHostReply(xml);
  if (_picker) _picker->reloadAllComponents();
  reloadForm();
}

void WtLoginGj::takeControls(CVZStuffCtrlStruct* ctrl) {
  // Clears the form before the new values come in. The branch, the account and the passwords are
  // gone after this line and return just from the answer, the saved files or the kept copies.
  clearData();
  _picker->clearData();
  // An answer without controls leaves the form as cleared (no rows chosen, nothing kept).
  if (!ctrl->GetCtrlId() || !ctrl->GetType() || !ctrl->GetStrText()) {
    reloadForm();
    return;
  }
  // The first two controls' chosen rows go to the two wheels before any wheel gets its rows.
  int branchRow = -1;
  VZForEachControl(*ctrl, [&](const VZControl& c) {
    if (c.index >= 2) return;
    // A list control carries its chosen row in some bits of its type value; VZCtrlClass takes the
    // kind of control from the same value below.
    const int row = int(c.type & kVZCtrlTypeRowMask);
    _picker->setSelRowIdx(c.index, row);
    if (c.index == 0) branchRow = row;
  });
  VZForEachControl(*ctrl, [&](const VZControl& c) {
    const unsigned long kind = VZCtrlClass(c.type);
    const CVZString16* value = c.text;
    const QString s = CopyVZStringToNsString(value);
    switch (c.id) {
      case kTradeCtrlBranch:
        if (kind != kVZCtrlTypeList) break;
        _picker->setData(0, value, -1);
        // The places in this list are the rows of the first wheel. submitWtLogin relies on that
        // when it turns the chosen row back into a branch name.
        _yybStr = s.split(QLatin1Char('\n'));
        break;
      case kTradeCtrlAccountTypes:
        if (kind == kVZCtrlTypeList) _picker->setData(1, value, -1);
        break;
      case kTradeCtrlDefaultAccount:
        if (kind == kVZCtrlTypeValue) _account = VZWtDefaultAccount(s);
        break;
      case kTradeCtrlCreditFlag:
        // Text that is no number reads as 0, which means the normal login.
        if (kind == kVZCtrlTypeValue) _nXyyyb = s.trimmed().toInt();
        break;
      default:
        break;
    }
  });
  // Back on the page (from the lock service, say): the branch the customer chose stays, not the default.
  const int kept = _keptBranch.isEmpty() ? -1 : int(_yybStr.indexOf(_keptBranch));
  const int keptType = _keptType;
  // Used once: a later answer during the same appearance follows the server's row again.
  _keptBranch.clear();
  _keptType = -1;
  // A branch that is no longer in the list has kept = -1, and the row sent by the server stays.
  if (kept >= 0) {
    branchRow = kept;
    _picker->setSelRowIdx(0, kept);
  }
  // The type wheel is set in order of weight: first the server's row, then the type saved for this
  // branch, then the type chosen before leaving. The range test guards against a row beyond the
  // list, and a branch without a saved type gives row 0.
  if (branchRow >= 0 && branchRow < _yybStr.size())
    _picker->setSelRowIdx(1, _yybZJDic.value(_yybStr.at(branchRow)).toString().toInt());
  if (kept >= 0 && keptType >= 0) _picker->setSelRowIdx(1, keptType);
  _picker->reloadAllComponents();
  // After the picker, which fills in the account saved for the branch: the typed one wins.
  if (_typedKept == TypedKept::Back) restoreTyped();
  reloadForm();
}

void WtLoginGj::keepTyped() {
  // Wipes copies from an earlier trip. It also resets the state to None, so Away has to be set
  // after it.
  dropTyped();
  _keptAccount = _account;
  // The copy shares its characters with the original until one of them is written. The later wipe
  // of the form detaches first, so the kept text survives it. The dynamic password and the SMS
  // code are not kept.
  _keptTradePwd = _tradePwd;
  _keptTxPwd = _txPwd;
  _typedKept = TypedKept::Away;
}

void WtLoginGj::restoreTyped() {
  // The state is left as it is, so the values can be put back twice: once as the page has appeared
  // and once after the server's controls, whichever comes last.
  _account = _keptAccount;
  _tradePwd = _keptTradePwd;
  _txPwd = _keptTxPwd;
}

void WtLoginGj::dropTyped() {
  for (QString* s : {&_keptAccount, &_keptTradePwd, &_keptTxPwd}) {
    s->fill(QChar(0));
    s->clear();
  }
  _typedKept = TypedKept::None;
}

void WtLoginGj::clearData() {
  _yybInfo.clear();
  _zjType.clear();
  _account.clear();
  _tradePwd.fill(QChar(0));
  _tradePwd.clear();
  clearPWD();
}

void WtLoginGj::clearPWD() {
  for (QString* s : {&_txPwd, &_dynPwd, &_dxPwd}) {
    // Filling before clearing overwrites the characters before the buffer is given up. The trade
    // password is not part of this list, so callers that need it gone wipe it themselves.
    s->fill(QChar(0));
    s->clear();
  }
}

// Branch and account type.

void WtLoginGj::selectSalesDepartment() {
  if (!hasMobileOnRecord()) {
    submitWtLogin();
    return;
  }
  // Ends the editing first, so that the keyboard and the picker do not share the screen.
  if (_TextField) _TextField->resignFirstResponder();
  if (!_picker) return;
  // The picker is already open: a second tap on the branch button closes it.
  if (_picker->pickerView()) {
    _picker->pickerView()->pickCancel();
    return;
  }
  _picker->setHidden(false);
  _picker->reloadAllComponents();
}

void WtLoginGj::setPickerSelected(const QString& text) {
  // Null and empty differ here: a null text empties branch and type, while an empty one goes on
  // and is split below.
  if (text.isNull()) {
    _yybInfo.clear();
    _zjType.clear();
    reloadForm();
    return;
  }
  const int mark = text.indexOf(QLatin1String(kTradePickerTypeMark));
  _yybInfo = mark < 0 ? text : text.left(mark);
  // The 3 is the length of the mark, so a mark of another length needs another number here. With
  // the mark at place 4, the first four characters are the branch and the type begins at place 7.
  _zjType = mark < 0 ? QString() : text.mid(mark + 3);
  // The key is the branch name followed by the type row, as in "North1" for type row 1, and
  // submitWtLogin has to write it in the same form. A pair without a saved account empties the
  // account field.
  if (_passCheckBox && _passCheckBox->isCheck())
    _account = _yybAcountDic.value(_yybInfo + typeRow()).toString();
  reloadForm();
}

QString WtLoginGj::branchRow() const {
  // A wheel without a chosen row reports a negative index, which counts as row 0.
  return QString::number(_picker ? std::max(0, _picker->getSelRowIdx(0)) : 0);
}

QString WtLoginGj::typeRow() const {
  return QString::number(_picker ? std::max(0, _picker->getSelRowIdx(1)) : 0);
}

// The form's reports.

QString WtLoginGj::getMobiNum() const {
  const QString account = UserAccount();
  // A shorter account comes back whole, so the result need not be a valid mobile number.
  return account.size() > 11 ? account.right(11) : account;
}

bool WtLoginGj::hasMobileOnRecord() const {
  // Since getMobiNum returns something for every account that has text, this is false just when
  // the account is empty.
  return VZIsMobileNumber(UserAccount()) || !getMobiNum().isEmpty();
}

void WtLoginGj::setCellContent(const QString& text, int cellTag) {
  switch (cellTag) {
    case kTagAccount:
      _account = text;
      break;
    case kTagTradePwd:
      _tradePwd = text;
      break;
    case kTagTxPwd:
      _txPwd = text;
      break;
    case kTagDynPwd:
      _dynPwd = text;
      break;
    case kTagSmsCode:
      _dxPwd = text;
      break;
    default:
      break;
  }
}

void WtLoginGj::scrollTable(int cellTag, VZTextField* /*field*/, bool isEnd) {
  if (!_groupedTable) return;
  if (isEnd || getMobiNum().isEmpty()) {
    // The end of editing goes back to the branch row. With no number on record, a start of editing
    // scrolls nowhere.
    if (isEnd) _groupedTable->scrollToRowAtIndexPath({0, 0}, VZTableViewScrollPosition::None, true);
    return;
  }
  // The target is an empty row below the login button, not the field's own row: bringing it into
  // view pushes the fields up. The account maps to 0, the communication password to 2 and any
  // other tag to 1.
  const int row = cellTag == kTagAccount ? 0 : cellTag == kTagTxPwd ? 2 : 1;
  _groupedTable->scrollToRowAtIndexPath({3, row}, VZTableViewScrollPosition::None, true);
}

void WtLoginGj::alert(const QString& title, const QString& message) {
  auto* a = new VZAlertView(title, message, this, QString::fromUtf8(kWtLoginGjOk));
  a->show();
}

bool WtLoginGj::checkAccountAndPassword() {
  if (_account.isEmpty()) {
    alert(QString::fromUtf8(kNoAccount), QString());
    return false;
  }
  if (_tradePwd.isEmpty()) {
    alert(QString::fromUtf8(kNoTradePwd), QString());
    return false;
  }
  return true;
}

// The packet refuses the same characters but reports it in the log alone, so they are caught here
// first and the customer gets a tip. The check stops at the first such character.
bool WtLoginGj::valuesAreAscii(const QStringList& values) {
  for (const QString& v : values)
    for (QChar c : v)
      if (c.unicode() >= 0x80) {
        QX_UI_Public_Proxy::ShowTipNs(QString::fromUtf8(kAsciiTip));
        return false;
      }
  return true;
}

void WtLoginGj::submitWtLogin() {
  QX_UI_Public_Proxy::RemovePublicValue(QLatin1String(kVZPublicCreditAutoConnect));
  // Registration comes first, then the mobile number, then the fields; each missing step opens its
  // own dialog and ends the attempt.
  if (!UserRegistered()) {
    QX_UI_Public_Proxy::ShowLoginSignDlg();
    return;
  }
  if (!hasMobileOnRecord()) {
    startBinding();
    return;
  }
  if (!checkAccountAndPassword()) return;
  if (!valuesAreAscii({_account, _tradePwd, _txPwd, _dynPwd, _dxPwd})) return;
  const QString branch = branchRow(), type = typeRow();
  // While this flag is 0, didAppear ignores the record stored below, so a login that has not
  // succeeded is not repeated from it.
  QX_Setting_Vars_Proxy::SetVariableValue(kVZVarAutoConnectValid, 0, kWtLoginGjSeg);
  QX_Setting_Vars_Proxy::SetVariableValue(kVZVarIsConnecting, "NO", kWtLoginGjSeg);
  QVariantMap record;
  record.insert(QLatin1String(kVZAutoConnectType),
                QString::fromUtf16(_nXyyyb == 1 ? kVZAutoConnectTypeMargin : kVZAutoConnectTypeNormal));
  record.insert(QLatin1String(kVZAutoConnectBranch), branch);
  record.insert(QLatin1String(kVZAutoConnectAccountType), type);
  record.insert(QLatin1String(kVZAutoConnectAccount), _account);
  record.insert(QLatin1String(kVZAutoConnectTradePassword), _tradePwd);
  record.insert(QLatin1String(kVZAutoConnectTxPassword), _txPwd);
  record.insert(QStringLiteral("DYNPWD"), _dynPwd);
  QX_UI_Public_Proxy::SetPublicValue(QLatin1String(kVZPublicTradeAutoConnect), record);
  TradeLoginValues v{branch, type, _account, _tradePwd, _txPwd, _dynPwd};
  // A credit login ignores the dynamic mode and sends the trade password whole.
  const bool dynamic = _nXyyyb != 1 && _bDynMode && _modeType == 1;
  // Six characters are the code and at least one must be left for the password, hence 7.
  if (dynamic && _tradePwd.size() < 7) {
    QX_UI_Public_Proxy::ShowTipNs(QString::fromUtf8(kDynTip));
    return;
  }
  // Every login send waits under the page's wait view until its answer.
  setParentViewWaitViewActivity(true);
  LoginTriedSinceLogout() = true;
  if (_nXyyyb == 1) {
    VZTradeSendPageCreditLogin(getPageId(), getInstanceId(), v);
  } else if (dynamic) {
    // For "123456abc" the password is "abc" and the dynamic code "123456". The record above keeps
    // the text unsplit.
    v.tradePassword = _tradePwd.mid(6);
    v.dynPassword = _tradePwd.left(6);
    VZTradeSendPageLogin(getPageId(), getInstanceId(), v, std::nullopt);
  } else {
    // Left without a value, this gives the 9-field form. For login type 2 it is set even when
    // nothing was typed, which gives the longer form.
    std::optional<QString> sms;
    if (_bPWDType && _authType == 2) sms = _dxPwd;
    VZTradeSendPageLogin(getPageId(), getInstanceId(), v, sms);
  }
  // Two maps are filled: the branch name leads to the last type row, and name plus type row to the
  // account. They stay in memory until willDisappear writes them to their files.
  if (_passCheckBox && _passCheckBox->isCheck()) {
    const int row = branch.toInt();
    const QString name = row < _yybStr.size() ? _yybStr.at(row) : QString();
    _yybZJDic.insert(name, type);
    _yybAcountDic.insert(name + type, _account);
  }
  // The end flag alone counts in this call; tag and field are not used, and the form scrolls back
  // to its first row.
  scrollTable(0, nullptr, true);
}

void WtLoginGj::sendLoginKind(int kind) {
  if (!checkAccountAndPassword()) return;
  // The SMS code is not checked because neither of these two requests carries it.
  if (!valuesAreAscii({_account, _tradePwd, _txPwd, _dynPwd})) return;
  const TradeLoginValues v{branchRow(), typeRow(), _account, _tradePwd, _txPwd, _dynPwd};
  setParentViewWaitViewActivity(true);
  LoginTriedSinceLogout() = true;
  // Any other kind asks for an SMS code; didpressDXBtn passes 0. Unlike submitWtLogin, this path
  // stores no record for a re-login and does not split the trade password.
  if (kind == kTradeLoginLock)
    VZTradeSendLockLogin(getPageId(), getInstanceId(), v);
  else
    VZTradeSendSmsCodeRequest(getInstanceId(), v);
}

void WtLoginGj::didpressLock() {
  sendLoginKind(kTradeLoginLock);
}

void WtLoginGj::didpressDXBtn() {
  sendLoginKind(0);
}

void WtLoginGj::checkBoxClick() {
  VZUserDefaults::Standard().SetObject(QLatin1String(kDefaultWtAccSave),
                                       QLatin1String(_passCheckBox && _passCheckBox->isCheck() ? "1" : "0"));
}

void WtLoginGj::pressConfig(int tag) {
  QX_Middle_Public_Proxy::AddActionObj(tag);
  // The copies have to be made before the page changes, since the return to this page clears the
  // fields.
  keepTyped();
  QX_UI_Public_Proxy::GogoPageWithId(kPageBrokerSettings, QString());
}

void WtLoginGj::pressWtSetting() {
  QX_UI_Public_Proxy::GogoPageWithId(kPageCreditLogin, QString());
}

// The keyboard.

VZScrollView* WtLoginGj::keyboardScrollView() const {
  const QList<QWidget*> views = VZSubviews(this);
  // The keyboard handling rests on the page's first subview being the scrolling form. If another
  // widget comes first, this gives null and the form neither shrinks nor scrolls to the field.
  return views.isEmpty() ? nullptr : qobject_cast<VZScrollView*>(views.first());
}

void WtLoginGj::resizeForKeyboard(double by) {
  VZScrollView* scroll = keyboardScrollView();
  if (!scroll) return;
  QRectF frame = VZFrame(scroll);
  // A negative amount shrinks the form. Each shrink needs one growth of the same size, which the
  // keyboard flag in the two callers ensures.
  frame.setHeight(frame.height() + by);
  VZViewAnimation::beginAnimations(QStringLiteral("wtLoginKeyboard"));
  VZViewAnimation::setAnimationDuration(0.25);
  VZViewAnimation::setAnimationCurve(VZAnimationCurve::EaseIn);
  VZSetFrame(scroll, frame);
  VZViewAnimation::commitAnimations();
}

void WtLoginGj::textFieldDidBeginEditing(VZTextField* field) {
  VZScrollView* scroll = keyboardScrollView();
  if (!scroll || !field || !field->parentWidget()) return;
  // The app's keyboard covers the form's lower part while it is up: the form gives it that room.
  const double visible = VZFrame(scroll).height() - (_isKeyBoardShown ? 0 : kWtKeyboardShrink);
  // Going from one field to the next can begin a new edit before an end was reported; the flag
  // keeps the form from shrinking twice.
  if (!_isKeyBoardShown) resizeForKeyboard(-kWtKeyboardShrink);
  _isKeyBoardShown = true;
  // After the flag, because fitContent adds the scroll room just while the keyboard counts as
  // shown.
  fitContent();
  // The field's place in the scroll view's content (frames inside it move with its offset).
  QRectF rect = VZFrame(field);
  rect.moveTo(0, kKeyboardFieldY);
  const QPoint origin = field->parentWidget()->mapTo(scroll, rect.topLeft().toPoint());
  rect.moveTo(QPointF(origin) + scroll->contentOffset());
  QPointF offset = scroll->contentOffset();
  // With 200 visible and no offset, a field ending at 260 moves the form by 60. The test of the
  // upper edge comes second and so wins for a field taller than the visible part.
  if (rect.bottom() > offset.y() + visible) offset.setY(rect.bottom() - visible);
  if (rect.top() < offset.y()) offset.setY(rect.top());
  offset.setY(std::max(0.0, offset.y()));
  if (offset != scroll->contentOffset()) scroll->setContentOffset(offset, true);
}

void WtLoginGj::textFieldDidEndEditing(VZTextField*) {
  // willDisappear calls this without knowing whether the keyboard is up. Without the test, the
  // form would grow at each departure.
  if (!_isKeyBoardShown) return;
  _isKeyBoardShown = false;
  // The keyboard went: the form takes its room back and lies where it lay before.
  resizeForKeyboard(kWtKeyboardShrink);
  fitContent();
  if (VZScrollView* scroll = keyboardScrollView()) scroll->setContentOffset(QPointF(0, 0), true);
}

// Modes.

void WtLoginGj::didpressDynBtn() {
  auto* panel = new CustomPickerView(this);
  panel->setDelegate(this);
  panel->setSelcetRow(_modeType, 0);
  panel->show();
}

void WtLoginGj::didpressAuthBtn() {
  auto* panel = new CustomPickerView(this);
  panel->setDelegate(this);
  panel->setSelcetRow(_authType, 0);
  panel->show();
}

int WtLoginGj::numberOfComponentsInPickerView(VZPickerView*) {
  return 1;
}

int WtLoginGj::numberOfRowsInComponent(VZPickerView*, int) {
  // The dynamic mode has three choices. The login type has three just when switch 10058 is on,
  // otherwise two, which leaves out type 2 and with it the SMS code.
  if (!_bPWDType) return 3;
  return Switch(10058) ? 3 : 2;
}

QString WtLoginGj::titleForRow(VZPickerView*, int row, int component) {
  if (component != 0) return QString();
  return VZNormalName(QString::fromLatin1(_bDynMode ? "DynType%1" : "AuthType%1").arg(row));
}

void WtLoginGj::pickDone(VZPickerView* picker) {
  // No picker or no selection counts as the first row.
  const int row = picker ? std::max(0, picker->selectedRowInComponent(0)) : 0;
  if (_bDynMode) {
    _modeType = row;
  } else {
    // The third row stands for another field after the change, so what was typed for the old type
    // is wiped instead of being sent along.
    clearPWD();
    _authType = row;
    VZUserDefaults::Standard().SetObject(QLatin1String(kDefaultAuthMode), QString::number(_authType));
  }
  reloadForm();
}

void WtLoginGj::pickCancel(VZPickerView*) {}

// The mobile-number binding.

void WtLoginGj::startBinding() {
  if (_isSendingMsg) {
    alert(QString::fromUtf8(kWtLoginGjPrompt), QString::fromUtf8(kBindSent));
    return;
  }
  // The binding starts with a query. parseHostReply looks for a mobile number in the answer and
  // asks the customer for one when there is none.
  VZSendTradeText(kTradeRequestPlain, kPageAccountService, getInstanceId(), false,
                  AccountQueryRequest(getInstanceId(), UrlPart(UserAccount())));
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void WtLoginGj::setMobiNum(const QString& number) {
  CVZString16 name = V16(QLatin1String(kMobileRecordset));
  // The number goes over as raw 16-bit units, two bytes each: 11 digits make 22 bytes.
  QByteArray units(reinterpret_cast<const char*>(number.utf16()), number.size() * 2);
  QX_Middle_Public_Proxy::SetRecordset(name, units.data(), int(units.size()));
}

bool WtLoginGj::CheckMobileNumber(const QString& text) {
  if (text.isEmpty()) {
    // The input dialog is opened again before the message, so the customer can correct the number
    // without starting over.
    _bindMobile->ShowUiAlert(this);
    alert(QString::fromUtf8(kWtLoginGjPrompt), QString::fromUtf8(kNoMobile));
    return false;
  }
  if (!VZIsMobileNumber(text)) {
    _bindMobile->ShowUiAlert(this);
    tooles::MsgBox(VZNormalName(QString::fromUtf8(kBadMobile)));
    return false;
  }
  return true;
}

void WtLoginGj::didSumbitBind() {
  const QString text = _bindMobile->GetInputText();
  if (!CheckMobileNumber(text)) return;
  // Kept for the repeated request: after the confirming alert, sendBinding(true) takes the number
  // from here, not from the dialog.
  _mobiNumStr = text;
  sendBinding(false);
}

void WtLoginGj::sendBinding(bool again) {
  CVZIDConvertor* ids = VZGetIDConvertor();
  const QString digest =
      ids && ids->GetPasswdMD5() ? QString::fromLatin1(ids->GetPasswdMD5()->Ptr()) : QString();
  if (again) setParentViewWaitViewActivity(true);
  // The text carries the app password's digest: it goes sealed.
  VZSendTradePasswordText(
      kPageAccountService, getInstanceId(), false,
      BindRequest(getInstanceId(), UrlPart(UserAccount()), digest, UrlPart(_mobiNumStr), again));
}

void WtLoginGj::clickedButtonAtIndex(VZAlertView* /*alertView*/, int buttonIndex) {
  // Index 1 belongs to the confirming alert for reply code 3. The page's plain alerts have a
  // single button and do not get here.
  if (buttonIndex == 1) sendBinding(true);
}

void WtLoginGj::parseHostReply(const QString& xml) {
  QXmlStreamReader reader(xml);
  // The loop also ends at the first XML error, so a plain tip from the server that is not XML
  // passes through without effect.
  while (!reader.atEnd()) {
    if (reader.readNext() != QXmlStreamReader::StartElement) continue;
    const QStringView name = reader.name();
    const QXmlStreamAttributes attributes = reader.attributes();
    if (name == QLatin1String("query_account")) {
      _isSecond = false;
    } else if (name == QLatin1String("pa_modify_active_info")) {
      // Tells the replies apart: a "ret" element is acted on after the answer to the binding
      // request, and ignored after that to the account query.
      _isSecond = true;
    } else if (name == QLatin1String("item")) {
      const QString mobile = attributes.value(QLatin1String("ckmobile")).toString();
      if (!mobile.isEmpty()) {
        // The number is stored first, then the form's data is requested anew, this time without
        // queueing.
        setMobiNum(mobile);
        requestData(false);
      } else {
        QX_UI_Public_Proxy::SetPublicValue(QLatin1String(kPublicWtId), QString::number(getInstanceId()));
        if (UserRegistered())
          _bindMobile->ShowUiAlert(this);
        else
          QX_UI_Public_Proxy::ShowLoginSignDlg();
      }
    } else if (name == QLatin1String("ret") && _isSecond) {
      const int code = attributes.value(QLatin1String("code")).toInt();
      const QString msg = attributes.value(QLatin1String("msg")).toString();
      // Code 3 asks the customer to confirm, and a yes repeats the request. Of the rest, 0 reports
      // that the message was sent and any other code shows the server's own text. A missing code
      // reads as 0.
      if (code == 3) {
        auto* a = new VZAlertView(QString::fromUtf8(kWtLoginGjPrompt), msg, this,
                                  QString::fromUtf8(kWtLoginGjCancel), {QString::fromUtf8(kWtLoginGjOk)});
        a->show();
      } else {
        alert(QString::fromUtf8(kWtLoginGjPrompt), code != 0 ? msg : QString::fromUtf8(kBindSent));
      }
    }
  }
}

// Makes the page known under the name that nibs use for it, together with the classes of the trade
// kit, the broker choice and the lock pages. It has to run before such a nib is loaded.
void VZRegisterTradeSessionNibClasses() {
  VZRegisterNibClass<WtLoginGj>(QStringLiteral("WtLoginGj"));
  VZRegisterTradeKitNibClasses();
  VZRegisterBrokerChoiceNibClasses();
  VZRegisterLockNibClasses();
}

/*
 * Lets the user tick up to four conditions for one stock and sends them off as a warning by SMS or
 * push. The quote head fills the header labels, and the texts of those labels give the rows their
 * bounds. Cells are reused, so ticks, typed values and refused rows are kept by row number in
 * _cellStateDic and _illegalRows, and the save reads those. A save runs its checks in
 * saveWarningAction; the answer comes back through setData and the parser to parserDidEndDocument
 * and handleAdd. The parser has to be prepared before a request leaves, and an edit has to end
 * before a save, since that is when a value is checked.
 */
#include "pages/home/warning/warning_condition_view.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QTimer>

#include "app/app_frame.h"
#include "app/local_url_config.h"
#include "app/public_proxy.h"
#include "app/sql_public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/comm_manager.h"
#include "comm/data_ids.h"
#include "config/config_manager.h"
#include "config/id_convertor.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_trace.h"
#include "pages/home/warning/warning_keys.h"
#include "pages/quote/book_rules.h"
#include "pages/quote/quote_head.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/soft_keyboard.h"
#include "platform/ui/view.h"
#include "ui/common_process.h"
#include "ui/frame_work.h"
#include "ui/look.h"
#include "ui/tab_frame.h"

namespace {

// Settings segment for both the bound mobile and the time of the last account-info request; reads
// and writes have to use the same one.
constexpr const char* kSegment = "default";
constexpr const char* kConditionViewWrongInput = "您输入有误，请重新输入";
constexpr const char* kNoCode = "请输入股票代码！";
constexpr const char* kNoCondition = "请设置预警条件";
constexpr const char* kWrongCondition = "请设置正确的预警条件";
constexpr const char* kOnlyAShares = "暂只支持沪深A股个股预警";
constexpr const char* kSaveFailed = "保存失败";
// Also the sign that no quote has arrived: cellForRowAtIndexPath compares the price label with it
// before taking bounds from the header.
constexpr const char* kEmptyLabel = "--";
// A stored mobile shorter than this counts as not bound: 10 characters raise the bind alert, 11
// pass.
constexpr int kMinBoundMobile = 11;
// The time between the tip of a stored warning and the opening of the list.
constexpr int kReviewDelayMs = 1500;
constexpr double kConditionViewTallScreenExtra = 88;

// The row number is the index here and the case number in VZConditionBounds, so the order of the
// entries must not change on one side alone. The one-letter names are what WarningCondition puts
// into the request.
const VZConditionDefinition kConditions[kVZConditionRows] = {
    {"a", "股价上涨达到", "元", kVZWarningPriceMax},
    {"b", "股价下跌达到", "元", kVZWarningPriceMax},
    {"c", "日涨幅达到", "%", kVZWarningPercentMax},
    {"d", "日跌幅达到", "%", kVZWarningPercentMax},
};

QString StateKey(int row) {
  return QString::number(row);
}

// Seconds counted from kVZPersonalInfoEpoch, not from 1970. saveWarningAction compares this with
// the stored time of the last request and stores it again as an int, so both sides have to keep
// the same epoch.
long long SystemClock() {
  return QDateTime::currentSecsSinceEpoch() - kVZPersonalInfoEpoch;
}

// The saved warnings' list, above the warning page in its tab: 返回 shows the page again.
void VZOpenWarningListAbove(int openerPageId) {
  VZGoToPageAbovePage(openerPageId, kPageWarningList, {{kVZWarningStateKey, 1}});
}

}  // namespace

// The order matters as well as the names: updateCell reads a template by position (0 the name, 1
// the text, 3 and 4 the bounds), while handleAdd looks up "success" and "content" by name.
QStringList VZConditionSlotNames() {
  return {"itemname", "itemtext", "haveInput", "include_min", "include_max",
          "success",  "title",    "content",   "code"};
}

// The two roots are the request types parserDidEndDocument branches on. "addalarm" also opens a
// record, as "item" does, so an add answer without items still gives handleAdd a record 0 to read.
WarningRecordParser VZConditionParser() {
  return WarningRecordParser(VZConditionSlotNames(), {"addalarm", "gettemplates"}, {"item", "addalarm"});
}

// An index out of range falls back to the first entry, so the reference is valid for whatever row
// is passed: -1 and 4 both give condition 0.
const VZConditionDefinition& VZConditionOf(int condition) {
  return kConditions[condition >= 0 && condition < kVZConditionRows ? condition : 0];
}

// Starts from the default minimum and the condition's own maximum, then lets the quote move one
// end. With a price of 10.50 and a rise of 2.30, row 0 takes 10.50 and up, row 1 takes at most
// 10.50, row 2 takes 2.30 and up, and row 3 keeps its defaults.
void VZConditionBounds(int condition, const QString& priceText, const QString& riseText, VZDecimal& min,
                       VZDecimal& max) {
  const VZDecimal price = VZWarningLabelValue(priceText);
  const VZDecimal rise = VZWarningLabelValue(riseText);
  max = VZConditionOf(condition).max;
  min = VZDecimal();
  switch (condition) {
    case 0:
      min = price;
      break;
    case 1:
      max = price;
      break;
    case 2:
      // On a falling stock the minimum stays at its default, as a negative rise is no lower bound
      // for a rise condition.
      if (!rise.IsNegative()) min = rise;
      break;
    case 3:
      // A fall is entered as a positive size, so the sign is turned: a rise of -1.80 gives row 3 a
      // minimum of 1.80.
      if (rise.IsNegative()) min = -rise;
      break;
    default:
      break;
  }
}

// A code not listed, 0 among them, counts as Failed, so only 1 is ever reported as stored.
VZAddOutcome VZAddOutcomeOf(int success) {
  switch (success) {
    case 1:
      return VZAddOutcome::Stored;
    case -5:
      return VZAddOutcome::Login;
    case -6:
      return VZAddOutcome::DailyLimit;
    case -11:
      return VZAddOutcome::Silent;
    default:
      return VZAddOutcome::Failed;
  }
}

// The wait has to be exceeded, not just reached. A last time of 0 stands for "not asked yet";
// openBinding writes it to bring the next request forward.
bool VZShouldAskAccountInfo(long long nowSinceEpoch, long long lastAsk) {
  return nowSinceEpoch - lastAsk > kVZPersonalInfoWait;
}

bool VZWarningMarketAllowed(int market) {
  return market == 17 || market == 20 || market == 33 || market == 36;
}

// ---- WarningConditionCell

WarningConditionCell::WarningConditionCell(QWidget* parent) : VZTableViewCell(parent) {
  // Has to be the identifier cellForRowAtIndexPath dequeues with, or a cell made here in code
  // would not be found for reuse.
  setReuseIdentifier(QString::fromLatin1(kVZConditionCellId));
}

// Null after an assertion when the nib gives no cell; cellForRowAtIndexPath then makes a bare one,
// whose controls are all null. That is why the methods here test each control before use.
WarningConditionCell* WarningConditionCell::loadFromNib() {
  auto* cell = QXUIFrameWork::takeFirstOfNib<WarningConditionCell>(QString::fromLatin1(kVZConditionCellNib));
  if (!cell) VZ_ASSERT_FAIL();
  return cell;
}

void WarningConditionCell::awakeFromNib(const VZNib& nib) {
  checkbox = nib.Find<VZButton>(QStringLiteral("checkbox"));
  label = nib.Find<QLabel>(QStringLiteral("label"));
  valueField = nib.Find<VZTextField>(QStringLiteral("valueField"));
  menuLabel = nib.Find<QLabel>(QStringLiteral("menuLabel"));
  // Taken before the first initWithDataOfCell, which paints the unit red or green for the percent
  // rows and needs this colour to restore it for the price rows.
  if (menuLabel) m_unitNibColour = VZLabelColour(menuLabel);
  image = nib.Find<VZImageView>(QStringLiteral("image"));
  if (valueField) {
    // The page puts its own point and hide keys on this keyboard in keyboardDidShow.
    valueField->setKeyboardType(VZKeyboardTypeNumberPad);
    valueField->setShowsSoftKeyboard(true);
  }
  setOn(false);
}

// Changes the cell alone and does not tell the delegate, so a caller that wants the tick to last
// has to write it into the page's kept states too. The flag is set even when there is no checkbox
// to show it.
void WarningConditionCell::setOn(bool on) {
  m_bOn = on;
  if (!checkbox) return;
  const VZImage face =
      UIImagePlus::imageNamed(QString::fromLatin1(on ? "warning_check_on.png" : "warning_check_off.png"));
  // The same picture serves both states, so a press does not flash a different face before the
  // tick changes.
  checkbox->setBackgroundImage(face, VZControlState::Normal);
  checkbox->setBackgroundImage(face, VZControlState::Highlighted);
}

void WarningConditionCell::prepareForReuse() {
  VZTableViewCell::prepareForReuse();
  setOn(false);
  currentValue = QStringLiteral("");
  conditionIllegal = false;
}

// The tick and the value are the row's own, a row without a kept state is off and empty: the cell may
// have shown another row before.
void WarningConditionCell::updateCell(const VZIndexPath& path, const QStringList* templateRecord,
                                      const QHash<QString, QPair<int, QString>>& states) {
  // A row missing from the states is treated like one that is off and empty.
  const auto state = states.constFind(StateKey(path.row));
  const bool kept = state != states.constEnd();
  setOn(kept && state->first != 0);
  currentValue = kept ? state->second : QStringLiteral("");
  index = path;
  if (templateRecord) {
    const QStringList& t = *templateRecord;
    if (t.size() >= 1) itemName = t.at(0);
    if (t.size() >= 2 && label) label->setText(t.at(1));
    if (t.size() >= 4) minValue = VZWarningLabelValue(t.at(3));
    if (t.size() >= 5) maxValue = VZWarningLabelValue(t.at(4));
  }
  if (valueField) {
    // Filling the field is not typing: with its signals blocked, nothing that listens to the field
    // takes this for an edit by the user.
    const QSignalBlocker quiet(valueField);
    valueField->setText(currentValue);
    valueField->setEnabled(true);
  }
  // Comes last, so the name, title, unit and bounds the row ends up with are those of its
  // condition. It reads the condition field, which the caller has to set before updateCell.
  initWithDataOfCell();
}

void WarningConditionCell::initWithDataOfCell() {
  const VZConditionDefinition& d = VZConditionOf(condition);
  itemName = QString::fromLatin1(d.itemName);
  if (label) label->setText(QString::fromUtf8(d.title));
  if (menuLabel) menuLabel->setText(QString::fromUtf8(d.unit));
  minValue = VZDecimal();
  maxValue = d.max;
  if (image) {
    // The price rows 0 and 1 carry no sign picture; rows 2 and 3 show the plus and the minus.
    VZSetHidden(image, condition < 2);
    if (condition == 2) image->setImage(UIImagePlus::imageNamed(QStringLiteral("raise_plus.png")));
    if (condition == 3) image->setImage(UIImagePlus::imageNamed(QStringLiteral("raise_minus.png")));
  }
  // A reused row may have shown a percent condition: the price units take the nib's colour again.
  if (menuLabel)
    VZSetLabelColour(menuLabel, condition == 2   ? kVZWarningRiseColour
                                : condition == 3 ? kVZWarningFallColour
                                                 : m_unitNibColour);
}

// Without a registered account the login dialog opens and the tick stays as it was. With no
// convertor at all the tick still changes, but saveWarningAction will then send nothing.
void WarningConditionCell::switchBtnValueChanged() {
  CVZIDConvertor* convertor = VZGetIDConvertor();
  if (convertor && !convertor->IsUserAccountRegistered()) {
    QX_UI_Public_Proxy::ShowLoginSignDlg();
    return;
  }
  // The cell flips first, so the delegate receives the new state.
  setOn(!m_bOn);
  if (delegate) delegate->conditionCellSwitchChanged(this, m_bOn, index);
}

// ---- WarningConditionView

WarningConditionView::WarningConditionView(QWidget* parent)
    : CompView(parent), m_parser(VZConditionParser()), m_clock(SystemClock) {}

WarningConditionView::WarningConditionView(VZNibDecoding decoding, QWidget* parent)
    : CompView(decoding, parent), m_parser(VZConditionParser()), m_clock(SystemClock) {}

// The extra keys sit on the shared keyboard, not in this page, so they have to be taken off by
// hand. The table is cut loose so that it cannot call back into a page that is being destroyed.
WarningConditionView::~WarningConditionView() {
  observeKeyboard(false);
  takeOffKeys();
  if (_table) {
    _table->setDataSource(nullptr);
    _table->setDelegate(nullptr);
  }
}

void WarningConditionView::awakeFromNib(const VZNib& nib) {
  _table = nib.Find<VZTableView>(QStringLiteral("_table"));
  _stockNameLabel = nib.Find<QLabel>(QStringLiteral("_stockNameLabel"));
  _priceLabel = nib.Find<QLabel>(QStringLiteral("_priceLabel"));
  _raiseLabel = nib.Find<QLabel>(QStringLiteral("_raiseLabel"));
  _changeLabel = nib.Find<QLabel>(QStringLiteral("_changeLabel"));
  _price_bg = nib.Find<VZImageView>(QStringLiteral("_price_bg"));
  _tip_bg = nib.Find<VZImageView>(QStringLiteral("_tip_bg"));
  _smsWarningBtn = nib.Find<VZButton>(QStringLiteral("_smsWarningBtn"));
  _pushWarningBtn = nib.Find<VZButton>(QStringLiteral("_pushWarningBtn"));
  if (_table) {
    _table->setDataSource(this);
    _table->setDelegate(this);
  }
}

void WarningConditionView::onFinishInflate() {
  _isSMSOn = 0;
  _isPushOn = 0;
  m_parser.clearRequestType();
  VZWarningSetFaces(_smsWarningBtn, "setWarning_normal.png", "setWarning_selected.png", 5);
  VZWarningSetFaces(_pushWarningBtn, "setWarning_normal.png", "setWarning_selected.png", 5);
  if (_price_bg)
    _price_bg->setImage(UIImagePlus::imageNamed(QStringLiteral("price_bg.png")).stretchableImage(4, 0));
  if (_tip_bg)
    _tip_bg->setImage(UIImagePlus::imageNamed(QStringLiteral("tip_bg.png")).stretchableImage(3, 0));
  // The height is added to the current frame, so this must run once per inflation: 400 becomes
  // 488, and a second run would make it 576.
  if (VZMainScreen::bounds().height() >= kVZTallScreenHeight && _table) {
    QRectF f = _table->frame();
    f.setHeight(f.height() + kConditionViewTallScreenExtra);
    _table->setFrame(f);
  }
  initCellStateDic();
  clearAllLabelData();
}

// saveWarningAction switches both buttons off once its request is out, so the same conditions are
// not sent twice. Any answer, a new edit, the next appearance and clearActionFields switch them on
// again.
void WarningConditionView::enableSaveButtons(bool on) {
  if (_smsWarningBtn) _smsWarningBtn->setEnabled(on);
  if (_pushWarningBtn) _pushWarningBtn->setEnabled(on);
}

void WarningConditionView::willAppear() {
  enableSaveButtons(true);
  // saveWarningAction refuses an empty name, so after each appearance a save has to wait until the
  // quote head has brought the name.
  _stockName = QString();
  const QString key = QString::fromLatin1(kVZPageParamStockCode);
  if (_pageData && _pageData->contains(key)) {
    const QString code = _pageData->value(key).toString();
    // Ticks and values belong to a stock: another code wipes them, while coming back with the same
    // code keeps them.
    if (_stockCode.isEmpty() || code != _stockCode) {
      _stockCode = code;
      initCellStateDic();
    }
  }
  // The parameter is used once. On a later appearance without a new one the page goes on with its
  // own _stockCode.
  if (_pageData) _pageData->remove(key);
  // The public value is only a fallback for a page that has no code of its own yet.
  if (_stockCode.isEmpty())
    _stockCode = QX_UI_Public_Proxy::GetPublicValue(QString::fromLatin1(kVZWarningCodeKey)).toString();
  if (_activeField) _activeField->resignFirstResponder();
  observeKeyboard(true);
  _illegal = false;
  if (_table) {
    _table->reloadData();
    _table->setContentInset(QMarginsF());
  }
  // The frame leaves the page request to its components.
  requestData(true);
}

void WarningConditionView::requestData(bool) {
  // The old templates go even if nothing is sent: without an identity the rows get no template
  // record and show the texts of kConditions.
  _strArray.clear();
  const std::optional<VZWarningIdentity> who = VZWarningCurrentIdentity();
  if (!who) return;
  // The answer may come before the page has appeared (a near server answers within the push of the page):
  // the parser is ready before the request leaves.
  m_parser.prepare();
  setParentViewWaitViewActivity(true);
  VZWarningSend(getPageId(), getInstanceId(), VZWarningTemplatesText(getInstanceId(), *who));
}

void WarningConditionView::didAppear() {
  m_parser.prepare();
  if (_stockCode.size() >= 6) inquiryStockInfo(false);
}

// Asks for the quote head, for codes of exactly six characters; any other length sends nothing.
// The queued flag only chooses between the waiting and the immediate request.
void WarningConditionView::inquiryStockInfo(bool queued) {
  const QString code = _stockCode;
  if (code.isNull() || code.size() != 6) return;
  // Asking again for the same stock leaves the shown quote in place until the new one arrives;
  // another stock must not stand under the old figures.
  if (_curCodeRequest.isNull() || !_curCodeRequest.contains(code)) clearAllLabelData();
  const QByteArray bytes = code.toUtf8();
  CVZString8 code8;
  code8.Copy(bytes.constData(), static_cast<int>(bytes.size()));
  CVZString8 market;
  // Only a market that was found and is not allowed stops the request; a failed lookup lets it go
  // on. Dropping the code here makes a later save end with the tip that asks for a code.
  if (QX_Sql_Public_Proxy::GetStockMarket(code8, market) &&
      !VZWarningMarketAllowed(static_cast<int>(market.GetInt()))) {
    showTip(QString::fromUtf8(kOnlyAShares), kVZWarningTipHeight);
    _stockCode = QStringLiteral("");
    return;
  }
  _curCodeRequest = code;
  setParentViewWaitViewActivity(true);
  // The pointer below leads into this string, so it has to stay alive and unchanged up to the
  // request call. The length counts UTF-16 units, not bytes.
  std::u16string units = VZWarningHeadText(getInstanceId(), code).toStdU16String();
  auto* data = reinterpret_cast<unsigned short*>(units.data());
  const int length = static_cast<int>(units.size());
  // The quote head is asked for under the stock page's id.
  if (queued) {
    QX_Middle_Public_Proxy::RequestWithWaitMode(0, 0, kPageStockQuote, getInstanceId(), data, length, nullptr,
                                                0);
  } else {
    QX_Middle_Public_Proxy::RequestWithImmediate(0, 0, kPageStockQuote, getInstanceId(), data, length,
                                                 nullptr, 0, 1);
  }
}

// The kind of answer decides the path: text becomes a tip or a page switch, XML is an add or
// template answer, a table is the quote head. The buttons come back first, even for a null answer,
// so that a failed request does not leave them locked.
void WarningConditionView::setData(CVZStuffBaseStruct* answer) {
  enableSaveButtons(true);
  if (!answer) return;
  if (answer->IsTextData()) {
    CCommonProcess::ProcessTipAndSwitchId(static_cast<CVZStuffTextStruct*>(answer));
  } else if (answer->IsXmlData()) {
    const QByteArray document = VZWarningXmlBytes(answer);
    if (!document.isNull() && m_parser.parse(document)) parserDidEndDocument();
  } else if (answer->IsTableData()) {
    takeQuoteHead(answer);
  }
}

void WarningConditionView::takeQuoteHead(CVZStuffBaseStruct* answer) {
  // Pushed real-time data is ignored: the header and the bounds change only with an answer to a
  // request.
  if (_stockCode.size() < 6 || answer->IsRealData()) return;
  auto* table = static_cast<CVZStuffTableStruct*>(answer);
  // A table that has extra texts but no code among them is not taken as the quote head; one with
  // no extra texts at all still passes.
  if (table->GetExStringText() && !table->GetExStringText()->FindObj(kDataIdCode)) return;
  auto* texts = table->GetBodyText();
  if (!texts) return;
  QString text;
  // A field missing from the answer leaves its label as it is. The name is kept in _stockName as
  // well, because the label also holds the code and the save needs the bare name.
  if (VZBookFirstText(texts->FindObj(kDataIdName), text)) {
    _stockName = text;
    if (_stockNameLabel) _stockNameLabel->setText(text + u' ' + _curCodeRequest);
  }
  if (_priceLabel && VZBookFirstText(texts->FindObj(kDataIdPrice), text)) _priceLabel->setText(text);
  if (_raiseLabel && VZBookFirstText(texts->FindObj(kDataIdRisePercent), text)) _raiseLabel->setText(text);
  if (_changeLabel && VZBookFirstText(texts->FindObj(kDataIdPriceChange), text)) _changeLabel->setText(text);
  if (auto* colours = table->GetBodyTextClr()) {
    const QList<QPair<int, QLabel*>> pairs = {{kDataIdName, _stockNameLabel},
                                              {kDataIdPrice, _priceLabel},
                                              {kDataIdRisePercent, _raiseLabel},
                                              {kDataIdPriceChange, _changeLabel}};
    for (const auto& [id, label] : pairs) {
      QColor colour;
      if (label && VZBookFirstColour(colours->FindObj(id), colour)) VZSetLabelColour(label, colour);
    }
  }
  // Rows without a cell are passed over here; they get the same bounds in cellForRowAtIndexPath
  // when they come into view.
  for (int row = 0; row < kVZConditionRows; ++row) refreshWarningCondition(row);
}

// Renews the texts and bounds of a row in place. Unlike a reload it leaves the tick and the typed
// value alone, so a quote arriving during an edit does not disturb it.
void WarningConditionView::refreshWarningCondition(int row) {
  WarningConditionCell* cell = cellAt(row);
  if (!cell) return;
  const VZConditionDefinition& d = VZConditionOf(row);
  cell->itemName = QString::fromLatin1(d.itemName);
  if (cell->label) cell->label->setText(QString::fromUtf8(d.title));
  if (cell->menuLabel) cell->menuLabel->setText(QString::fromUtf8(d.unit));
  VZConditionBounds(row, _priceLabel ? _priceLabel->text() : QString(),
                    _raiseLabel ? _raiseLabel->text() : QString(), cell->minValue, cell->maxValue);
}

// Resets what is shown, and with it the bounds, since rows handed out from now on find no price.
// _stockName and _stockCode are not touched.
void WarningConditionView::clearAllLabelData() {
  for (QLabel* label :
       {_stockNameLabel.data(), _priceLabel.data(), _raiseLabel.data(), _changeLabel.data()}) {
    if (!label) continue;
    label->setText(QString::fromLatin1(kEmptyLabel));
    VZSetLabelColour(label, Qt::black);
  }
}

void WarningConditionView::clearActionFields() {
  // Has to come before the reset: ending the edit writes the row's value into _cellStateDic, which
  // would otherwise bring it back after the wipe.
  if (_activeField) _activeField->resignFirstResponder();
  _isSMSOn = 0;
  _isPushOn = 0;
  _illegal = false;
  initCellStateDic();
  if (_table) _table->reloadData();
  // Nothing is left to save twice: the buttons serve the next conditions.
  enableSaveButtons(true);
}

// Gives each row an entry that is off and empty, and forgets the refused rows along with it.
void WarningConditionView::initCellStateDic() {
  _cellStateDic.clear();
  _illegalRows.clear();
  for (int row = 0; row < kVZConditionRows; ++row)
    _cellStateDic.insert(StateKey(row), {0, QStringLiteral("")});
}

WarningConditionCell* WarningConditionView::cellAt(int row) const {
  return _table ? qobject_cast<WarningConditionCell*>(_table->cellForRowAtIndexPath({0, row})) : nullptr;
}

// From the rows' kept states, not their cells: a row scrolled out of view has none, and a reused cell
// may show another row until it is handed out again.
QString WarningConditionView::WarningCondition() const {
  QList<VZWarningCondition> conditions;
  for (int row = 0; row < kVZConditionRows; ++row) {
    const QPair<int, QString> state = _cellStateDic.value(StateKey(row), {0, QString()});
    // A row counts only with both a tick and a value. If row 0 is ticked with 10.5, row 2 is
    // ticked but empty and row 3 holds 5 without a tick, the list has the first one alone.
    if (state.first == 0 || state.second.isEmpty()) continue;
    const std::optional<VZDecimal> value = VZWarningValue(state.second);
    if (value) conditions << VZWarningCondition{QString::fromLatin1(VZConditionOf(row).itemName), *value};
  }
  return VZWarningConditionList(conditions);
}

void WarningConditionView::addSMSWarningAction() {
  _isSMSOn = 1;
  _isPushOn = 0;
  // Ends the edit before the save, so that textFieldShouldEndEditing checks the value still in the
  // field and stores it where WarningCondition reads it. The push action does the same.
  if (_activeField) _activeField->resignFirstResponder();
  saveWarningAction();
}

void WarningConditionView::addPushWarningAction() {
  _isPushOn = 1;
  _isSMSOn = 0;
  if (_activeField) _activeField->resignFirstResponder();
  saveWarningAction();
}

// Checks the login, the bound mobile (for SMS only), the identity, the conditions and the stock in
// that order; the first that fails ends the save. A missing convertor or identity ends it without
// a word.
void WarningConditionView::saveWarningAction() {
  CVZIDConvertor* convertor = VZGetIDConvertor();
  if (!convertor) return;
  if (!convertor->IsUserAccountRegistered()) {
    QX_UI_Public_Proxy::ShowLoginSignDlg();
    return;
  }
  if (_isSMSOn == 1 && _isPushOn == 0) {
    CVZString8 bound;
    QX_Setting_Vars_Proxy::GetVariableValue(kVZBoundMobileVar, bound, kSegment);
    if (bound.GetLength() < kMinBoundMobile) {
      const long long now = m_clock();
      int last = 0;
      if (!QX_Setting_Vars_Proxy::GetVariableValue(kVZUpdatePersonalInfoVar, last, kSegment)) last = 0;
      // The account info is requested at most once per waiting time, and the time is noted at
      // once, not when an answer comes. The alert follows either way and this save ends; the user
      // has to start it again after binding.
      if (VZShouldAskAccountInfo(now, last)) {
        askAccountInfo();
        QX_Setting_Vars_Proxy::SetVariableValue(kVZUpdatePersonalInfoVar, static_cast<int>(now), kSegment);
      }
      showAlert(QStringLiteral("提示"), QStringLiteral("需要绑定手机号才能使用短信预警！"),
                QStringLiteral("取消"), QStringLiteral("绑定"), kVZBindAlertTag);
      return;
    }
  }
  const std::optional<VZWarningIdentity> who = VZWarningCurrentIdentity();
  if (!who) return;
  QString conditions = WarningCondition();
  if (conditions.isEmpty()) {
    // The rows mark a refused value; the wording says so.
    _illegal = _illegal || !_illegalRows.isEmpty();
    showTip(QString::fromUtf8(_illegal ? kWrongCondition : kNoCondition), kVZWarningTipHeight);
    return;
  }
  // The name comes from the quote head, so a save made before that has arrived gets this tip as
  // well, even if the code is known.
  if (_stockCode.isEmpty() || _stockName.isEmpty()) {
    showTip(QString::fromUtf8(kNoCode), kVZWarningTipHeight);
    return;
  }
  // Added only after the test for empty conditions, which could no longer fail once the stock is
  // part of the text.
  conditions += VZWarningStockPart(_stockCode, _stockName);
  setParentViewWaitViewActivity(true);
  VZWarningSend(getPageId(), getInstanceId(),
                VZWarningAddText(getInstanceId(), conditions, _isPushOn, _isSMSOn, *who));
  enableSaveButtons(false);
}

void WarningConditionView::askAccountInfo() {
  if (CVZCommunicationManager* manager = VZGetCommuniManager()) manager->RequestAccountInfo();
}

// The root the parser met decides what is done; without one the document is ignored. The type is
// cleared at the end, so that one answer is not acted on twice.
void WarningConditionView::parserDidEndDocument() {
  const QString type = m_parser.requestType();
  if (type.isNull()) return;
  if (type == QLatin1String("addalarm")) {
    handleAdd();
  } else if (type == QLatin1String("gettemplates")) {
    if (!m_parser.records().isEmpty()) _strArray = m_parser.records();
    // This is the parser's own list, so it may be emptied only after the records have been copied
    // into _strArray.
    m_parser.records().clear();
    if (_table) _table->reloadData();
  }
  m_parser.clearRequestType();
}

// Only record 0 counts, and an answer without records shows nothing. After a stored warning the
// page is reset and the list opens later; that timer holds the page's id and not the page, which
// may be gone by then.
void WarningConditionView::handleAdd() {
  _illegal = false;
  QList<QStringList>& records = m_parser.records();
  if (!records.isEmpty()) {
    const int success = VZWarningIntValue(m_parser.entry(0, QStringLiteral("success")));
    switch (VZAddOutcomeOf(success)) {
      case VZAddOutcome::Stored:
        VZNotificationCenter::Default().Post(QString::fromLatin1(kVZWarningSavedNotification));
        showTip(m_parser.entry(0, QStringLiteral("content")), kVZWarningTipHeight);
        _isSMSOn = 0;
        _isPushOn = 0;
        initCellStateDic();
        clearAllLabelData();
        if (_table) _table->reloadData();
        // Not cancelled when the page goes: the list opens all the same, above this page while it is
        // still in front.
        QTimer::singleShot(kReviewDelayMs, QCoreApplication::instance(),
                           [opener = getPageId()] { VZOpenWarningListAbove(opener); });
        break;
      case VZAddOutcome::Login:
        QX_UI_Public_Proxy::ShowLoginSignDlg();
        break;
      // The ticks and values are kept here, because the second button of this alert sends the same
      // conditions again as an SMS warning.
      case VZAddOutcome::DailyLimit:
        showAlert(QStringLiteral("最多每天添加3条程序预警"), QStringLiteral("继续添加请使用短信预警"),
                  QStringLiteral("取消"), QStringLiteral("使用短信预警"), kVZDailyLimitAlertTag);
        break;
      case VZAddOutcome::Silent:
        break;
      case VZAddOutcome::Failed:
        showTip(QString::fromUtf8(kSaveFailed), kVZWarningTipHeight);
        break;
    }
  }
  records.clear();
}

void WarningConditionView::gotoReview() {
  VZOpenWarningListAbove(getPageId());
}

void WarningConditionView::clickedButtonAtIndex(VZAlertView* alertView, int buttonIndex) {
  // Index 1 is the single extra button showAlert adds; cancelling changes nothing.
  if (!alertView || buttonIndex != 1) return;
  if (alertView->tag() == kVZBindAlertTag) {
    openBinding();
  } else if (alertView->tag() == kVZDailyLimitAlertTag) {
    // Only the way of sending changes. The save runs all its checks again, so an account without a
    // bound mobile now gets the bind alert.
    _isSMSOn = 1;
    _isPushOn = 0;
    saveWarningAction();
  }
}

void WarningConditionView::openBinding() {
  // Forgets the last request, so the next SMS save that still finds no bound mobile asks for the
  // account info without sitting out the wait.
  QX_Setting_Vars_Proxy::SetVariableValue(kVZUpdatePersonalInfoVar, 0, kSegment);
  // The personal centre opens above this page and its web page takes its place there: back from the
  // binding form shows this page again.
  VZGoToPageAboveCurPage(kPagePersonalCentre, QVariantMap());
  const QString url = LocalURLConfig::sharedInstance()
                          ->getLocalURLStringByKey(QString::fromLatin1(kVZBindPhoneUrlKey))
                          .value_or(QString());
  // Set before the page opens, since the call below passes it no parameters.
  QX_UI_Public_Proxy::SetPublicValue(QString::fromLatin1(kVZMyZoneUrlKey), url);
  QX_UI_Public_Proxy::GogoPageWithIdAndParams(kPageMyZone, {});
}

void WarningConditionView::showTip(const QString& text, int height) {
  QX_UI_Public_Proxy::ShowTipAutoCloseNsAtHeight(text, height);
}

void WarningConditionView::showAlert(const QString& title, const QString& message, const QString& cancel,
                                     const QString& other, int tag) {
  auto* alert = new VZAlertView(title, message, this, cancel, {other});
  // clickedButtonAtIndex tells the page's two alerts apart by this tag alone.
  alert->setTag(tag);
  alert->show();
}

// ---- rows

int WarningConditionView::numberOfRowsInSection(VZTableView*, int) {
  // The number of rows does not depend on the templates received; a row beyond them gets a null
  // record.
  return kVZConditionRows;
}

VZTableViewCell* WarningConditionView::cellForRowAtIndexPath(VZTableView* table,
                                                             const VZIndexPath& indexPath) {
  auto* cell = qobject_cast<WarningConditionCell*>(
      table->dequeueReusableCellWithIdentifier(QString::fromLatin1(kVZConditionCellId)));
  if (!cell) {
    // The delegates are set only when a cell is made and stay with it through reuse; what differs
    // from row to row is set below for each call.
    cell = WarningConditionCell::loadFromNib();
    if (!cell) cell = new WarningConditionCell;
    cell->setTag(indexPath.row + 1);
    cell->delegate = this;
    if (cell->valueField) cell->valueField->setDelegate(this);
  }
  // Has to precede updateCell, which picks title, unit, picture and bounds by it.
  cell->condition = indexPath.row;
  const QStringList* record =
      indexPath.row >= 0 && indexPath.row < _strArray.size() ? &_strArray.at(indexPath.row) : nullptr;
  // Puts the bounds back to the condition's own, so the bounds from the quote can only be applied
  // after this call.
  cell->updateCell(indexPath, record, _cellStateDic);
  cell->conditionIllegal = _illegalRows.contains(indexPath.row);
  // The bounds follow the quote the header shows; before it, the condition's own.
  if (_priceLabel && _priceLabel->text() != QLatin1String(kEmptyLabel))
    VZConditionBounds(indexPath.row, _priceLabel->text(), _raiseLabel ? _raiseLabel->text() : QString(),
                      cell->minValue, cell->maxValue);
  return cell;
}

void WarningConditionView::conditionCellSwitchChanged(WarningConditionCell*, bool on,
                                                      const VZIndexPath& index) {
  const QString key = StateKey(index.row);
  // Only the tick changes; the value stays, so switching a row off and on again does not lose it.
  _cellStateDic.insert(key, {on ? 1 : 0, _cellStateDic.value(key).second});
}

// Keeps the text as it stands, without a check; the range is tested when the edit ends. The tick
// is left alone.
void WarningConditionView::conditionCellTextChanged(WarningConditionCell*, const QString& text,
                                                    const VZIndexPath& index) {
  const QString key = StateKey(index.row);
  _cellStateDic.insert(key, {_cellStateDic.value(key).first, text});
}

// Climbs from the field through its parents, however deep the cell nests it. Null for a null field
// or one outside a condition cell.
WarningConditionCell* WarningConditionView::cellOfField(VZTextField* field) const {
  for (QWidget* w = field; w; w = w->parentWidget())
    if (auto* cell = qobject_cast<WarningConditionCell*>(w)) return cell;
  return nullptr;
}

// Entering a field ticks its row at once. setOn does not report to the page, so the kept state is
// written here too, with the value it already had.
bool WarningConditionView::textFieldShouldBeginEditing(VZTextField* field) {
  enableSaveButtons(true);
  _activeField = field;
  WarningConditionCell* cell = cellOfField(field);
  if (!cell) return true;
  cell->setOn(true);
  if (_table) _table->scrollToRowAtIndexPath(cell->index, VZTableViewScrollPosition::Bottom, true);
  const QString key = StateKey(cell->index.row);
  _cellStateDic.insert(key, {1, _cellStateDic.value(key).second});
  return true;
}

// Never holds the user in the field: a value that cannot be read or lies out of range is wiped
// with a tip, and the edit ends all the same. The row's tick then follows from whether a value is
// left.
bool WarningConditionView::textFieldShouldEndEditing(VZTextField* field) {
  if (!field) return true;
  if (!field->text().isEmpty() && !VZWarningValue(field->text())) {
    showTip(QString::fromUtf8(kConditionViewWrongInput), kVZWarningTipHeight);
    field->setText(QString());
  }
  WarningConditionCell* cell = cellOfField(field);
  if (!cell) return true;
  if (field->text().isEmpty()) {
    cell->currentValue = QStringLiteral("");
    cell->setOn(false);
  } else {
    // There is a value to take here: text that does not parse was emptied above and went the other
    // way.
    const VZDecimal v = *VZWarningValue(field->text());
    // Both ends belong to the range. With a minimum of 10.50, 10.50 is kept; 10.49 empties the
    // field, marks the row as refused and, through the empty value below, unticks it.
    if (v < cell->minValue || v > cell->maxValue) {
      field->setText(QString());
      showTip(QStringLiteral("数值区间\n%1 -%2 ").arg(cell->minValue.Format2(), cell->maxValue.Format2()),
              kVZWarningTipHeight);
      cell->conditionIllegal = true;
    } else {
      cell->conditionIllegal = false;
    }
    if (cell->conditionIllegal)
      _illegalRows.insert(cell->index.row);
    else
      _illegalRows.remove(cell->index.row);
    cell->currentValue = field->text();
    cell->setOn(!cell->currentValue.isEmpty());
  }
  _cellStateDic.insert(StateKey(cell->index.row), {cell->isOn() ? 1 : 0, cell->currentValue});
  field->setText(cell->currentValue);
  return true;
}

void WarningConditionView::textFieldDidEndEditing(VZTextField*) {
  takeOffKeys();
}

// ---- keyboard

void WarningConditionView::observeKeyboard(bool on) {
  // Dropping the old observations first means that switching on twice does not deliver each
  // keyboard event twice.
  m_keyboard.clear();
  if (!on) return;
  VZWarningObserveKeyboard(
      m_keyboard, [this](const QVariantMap& info) { keyboardWillShow(info); }, [this] { keyboardWillHide(); },
      [this] { keyboardDidShow(); });
}

void WarningConditionView::keyboardWillShow(const QVariantMap& info) {
  if (!_table || !_activeField) return;
  // The inset comes first, as it gives the table the room to scroll the last rows clear of the
  // keyboard.
  VZWarningInsetForKeyboard(_table, info);
  if (WarningConditionCell* cell = cellOfField(_activeField))
    _table->scrollToRowAtIndexPath(cell->index, VZTableViewScrollPosition::Bottom, true);
}

void WarningConditionView::keyboardWillHide() {
  VZWarningClearKeyboardInset(_table);
}

void WarningConditionView::keyboardDidShow() {
  VZSoftKeyboardView* keyboard = VZSoftKeyboard::shared().view();
  // The keyboard is shared, so the keys are added only while a field of this page is the one being
  // edited.
  if (!keyboard || !_activeField || !_activeField->isFirstResponder()) return;
  // The keyboard may report again while it is up; without this a second pair of keys would lie
  // over the first.
  takeOffKeys();
  m_point = VZWarningMakePointKey(keyboard);
  connect(m_point, &VZButton::clicked, this, &WarningConditionView::buttonPressed);
  m_hide = VZWarningMakeHideKey(keyboard);
  connect(m_hide, &VZButton::clicked, this, &WarningConditionView::hideKeyBoard);
}

// Reached from the end of an edit, the hide key, the page's leaving and its destructor. The
// pointers are emptied so that a later call does not touch keys already taken off.
void WarningConditionView::takeOffKeys() {
  VZWarningTakeOffKey(m_point);
  VZWarningTakeOffKey(m_hide);
  m_point = nullptr;
  m_hide = nullptr;
}

void WarningConditionView::buttonPressed() {
  if (_activeField) _activeField->typeText(QStringLiteral("."));
}

void WarningConditionView::hideKeyBoard() {
  if (_activeField) _activeField->resignFirstResponder();
  takeOffKeys();
}

void WarningConditionView::willDisappear() {
  // From here the hiding of the keyboard is no longer heard, so its inset may remain; willAppear
  // sets the inset back to zero. Ending the edit still checks and keeps the value.
  observeKeyboard(false);
  if (_activeField) _activeField->resignFirstResponder();
}

void WarningConditionView::didDisappear() {
  if (_table && !_strArray.isEmpty())
    _table->scrollToRowAtIndexPath({0, 0}, VZTableViewScrollPosition::Top, true);
  takeOffKeys();
}

/*
 * Runs the buy form for a repo product, from code to commit. A code typed in or handed over
 * through requestHQ sends a lookup, whose control answer fills the form in applyControls;
 * onClickBuyBtn checks the fields and sends the order, and the server's confirm text opens the
 * alert that sends the commit. The opening, lookup and order requests share one slot, requestText,
 * which requestData sends and then empties. clearAll empties that slot too, so a request is
 * written after it and not before.
 */
#include "trade/repo/bjwt_action.h"

#include <QDateTime>
#include <QFont>
#include <QLabel>

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "comm/answer_structs.h"
#include "comm/control_types.h"
#include "comm/request_ids.h"
#include "comm/trade_field_ids.h"
#include "comm/trade_text_ids.h"
#include "kit/bridges.h"
#include "kit/vz_time.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/table_view_cell.h"
#include "trade/kit/trade_confirm.h"
#include "trade/kit/trade_request.h"
#include "trade/kit/trade_server_confirm.h"
#include "ui/look.h"

namespace {

VZRequestText OpenRequest(int instance) {
  return VZRequestText(instance, kRequestIdRepoOpen);
}
VZRequestText LookupRequest(int instance, const QString& code) {
  return VZRequestText(instance, kRequestIdRepoLookup)
      .reqtype(kTradeReqTypeValueChanged)
      .controls({{kTradeFieldCode, code}});
}
// Uses the same request id as the lookup. What sets the order apart is a reqctrl line in place of
// the reqtype line, and the amount, renewal flag and end date beside the code.
VZRequestText BuyRequest(int instance, const QString& code, const QString& amount, bool autoRenewal,
                         const QString& endDate) {
  return VZRequestText(instance, kRequestIdRepoLookup)
      .reqctrl(kTradeReqCtrlRefresh)
      .controls({{kTradeFieldCode, code},
                 {kTradeCtrlRepoAmount, amount},
                 {kTradeCtrlRepoAutoRenewal, QString::number(autoRenewal ? 1 : 0)},
                 {kTradeFieldRepoEndDate, endDate}});
}
constexpr int kCodeTag = 1;
constexpr const char* kIndent = "        ";
const QColor kEndTimePressedTitle(Qt::darkGray);

QString BjwtActionU(const char* utf8) {
  return QString::fromUtf8(utf8);
}

void SetText(QLabel* label, const QString& text) {
  if (label) label->setText(text);
}

QString Trimmed(const QLineEdit* field) {
  return field ? field->text().trimmed() : QString();
}

// Accepts the ASCII digits alone, so full-width digits fail. Empty text passes, which is why
// requestHQ tests isEmpty and checkProductCodeValid the length.
bool AllDigits(const QString& text) {
  for (QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

}  // namespace

BJWTAction::BJWTAction(QWidget* parent) : TradeActionBase(parent) {}

BJWTAction::BJWTAction(VZNibDecoding decoding, QWidget* parent) : TradeActionBase(decoding, parent) {}

void BJWTAction::takeOutlets() {
  // The date overlay lies on the page, over the list beside the form.
  QWidget* page = parentWidget() ? parentWidget() : this;
  // A slot already filled is kept, and a name the page lacks leaves it null, hence the null tests
  // throughout the form.
  auto find = [page]<class T>(QPointer<T>& slot, const char* name) {
    if (!slot) slot = page->findChild<T*>(QString::fromLatin1(name));
  };
  find(productCodeTF, "productCodeTF");
  find(buyAmountTF, "buyAmountTF");
  find(m_productNameLabel, "productNameLabel");
  find(m_minBuyAmountLabel, "minBuyAmountLabel");
  find(m_availJinELabel, "availJinELabel");
  find(m_availEDuLabel, "availEDuLabel");
  find(ziDongXuZuoLabel, "ziDongXuZuoLabel");
  find(endTimeLabel, "endTimeLabel");
  find(autoXuYueBtn, "autoXuYueBtn");
  find(endTimeBtn, "endTimeBtn");
  find(submitBtn, "submitBtn");
  find(cancelBtn, "cancelBtn");
  find(pickerView, "pickerView");
  find(picker, "picker");
  find(m_backdrop, "bgTableView");
}

void BJWTAction::onFinishInflate() {
  TradeActionBase::onFinishInflate();
  takeOutlets();
  if (productCodeTF) {
    // The tag is how textFieldValueChange and textFieldDidBeginEditing tell the code field from
    // the amount.
    productCodeTF->setTag(kCodeTag);
    productCodeTF->setDelegate(this);
    // textEdited reports the user's own edits and not setText, so a code written by an answer does
    // not send another lookup.
    connect(productCodeTF, &QLineEdit::textEdited, this, [this] { textFieldValueChange(productCodeTF); });
  }
  if (buyAmountTF) buyAmountTF->setDelegate(this);
  // The nib picks the pads: digits for the code, digits and a point for the amount.
  for (VZTextField* field : {productCodeTF.data(), buyAmountTF.data()})
    if (field) field->setShowsSoftKeyboard(true);
  if (!m_room) {
    m_room = new TradeKeyboardRoom(this);
    m_room->setHideKey([this] { resignFields(); });
  }
  if (autoXuYueBtn) connect(autoXuYueBtn, &VZButton::clicked, this, &BJWTAction::onClickAutoXuYue);
  if (endTimeBtn) {
    // The date reads dark on the light button.
    endTimeBtn->setTitleColor(Qt::black, VZControlState::Normal);
    endTimeBtn->setTitleColor(kEndTimePressedTitle, VZControlState::Highlighted);
  }
  setAutoSelected(false);
  if (!buyBtn) {
    buyBtn = new VZButton(this);
    buyBtn->setFrame(QRectF(10, 175, 300, 37));
    buyBtn->setNormalTitle(BjwtActionU("买入"));
    QFont font = buyBtn->titleFont();
    font.setPixelSize(kVZButtonFontSize);
    buyBtn->setTitleFont(font);
    buyBtn->setTitleColor(Qt::white, VZControlState::Normal);
    buyBtn->setBackgroundImage(UIImagePlus::stretchableImageNamed(BjwtActionU("btn_buy_normal.png")),
                               VZControlState::Normal);
    buyBtn->setBackgroundImage(UIImagePlus::stretchableImageNamed(BjwtActionU("btn_buy_on.png")),
                               VZControlState::Highlighted);
    connect(buyBtn, &VZButton::clicked, this, &BJWTAction::onClickBuyBtn);
    // A child made after its parent is already visible stays hidden until it is shown.
    buyBtn->show();
  }
  isNeedRequestAfterTextValueChanged = true;
  styleOverlayButtons();
  if (pickerView) {
    pickerView->hide();
    // The overlay lies over the form's other views.
    pickerView->raise();
  }
  if (picker) picker->setDate(QDateTime::fromSecsSinceEpoch(VZClockNow().m_nSeconds).date());
  if (m_backdrop) {
    m_backdrop->setDataSource(this);
    m_backdrop->reloadData();
  }
}

void BJWTAction::styleOverlayButtons() {
  VZStylePickButton(submitBtn, BjwtActionU("确 定"), BjwtActionU("pick_btn_sure.png"),
                    BjwtActionU("pick_btn_ok_press.png"));
  VZStylePickButton(cancelBtn, BjwtActionU("取 消"), BjwtActionU("pick_btn_cancle.png"),
                    BjwtActionU("pick_btn_cancel_press.png"));
}

VZTableViewCell* BJWTAction::cellForRowAtIndexPath(VZTableView* table, const VZIndexPath&) {
  const QString id = QString::fromLatin1(kBJWTCellId);
  VZTableViewCell* cell = table ? table->dequeueReusableCellWithIdentifier(id) : nullptr;
  // The backdrop's cells carry no content, so a reused one needs no refilling; a new one is made
  // when the table has none to give back.
  if (!cell) cell = new VZTableViewCell(VZTableViewCellStyle::Default, id);
  cell->setShowsSelectionColour(false);
  return cell;
}

void BJWTAction::willAppear() {
  TradeActionBase::willAppear();
  clearAll();
}

void BJWTAction::didAppear() {
  resignFields();
  // Written here because clearAll, run by willAppear, would have emptied it.
  requestText = OpenRequest(int(getInstanceId())).text();
  requestData(true);
}

void BJWTAction::willDisappear() {
  resignFields();
  if (m_room) m_room->giveBack();
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void BJWTAction::requestData(bool wait) {
  setParentViewWaitViewActivity(true);
  // With nothing pending the form falls back to its opening request, so a bare call works as a
  // refresh.
  if (!requestText) requestText = OpenRequest(int(getInstanceId())).text();
  if (requestText) {
    TradeRequest request;
    request.pageId = getPageId();
    request.instanceId = getInstanceId();
    request.text = *requestText;
    request.queue = wait;
    VZSendTradeRequest(request);
  }
  // Without this the next bare call would send the last text again, and that may be a buy order.
  requestText.reset();
}

void BJWTAction::sendNow(const std::optional<QString>& text) {
  // A value the writer refuses (a line break) sends nothing.
  if (!text) return;
  requestText = text;
  requestData(false);
}

void BJWTAction::resignFields() {
  if (productCodeTF) productCodeTF->resignFirstResponder();
  if (buyAmountTF) buyAmountTF->resignFirstResponder();
}

bool BJWTAction::touchesBegan(const QPointF& point) {
  resignFields();
  return TradeActionBase::touchesBegan(point);
}

void BJWTAction::textFieldValueChange(VZTextField* sender) {
  if (sender && sender->tag() == kCodeTag && isNeedRequestAfterTextValueChanged) {
    const QString code = sender->text().trimmed();
    // The length is tested first, so a half-typed code raises no tip; at full length,
    // checkProductCodeValid shows one if a character is not a digit.
    if (code.size() == kBJWTCodeLength && checkProductCodeValid(code)) {
      // The figures of the product shown before go before the lookup leaves, so they do not stand
      // beside the new code while the answer is on its way.
      SetText(m_productNameLabel, QString());
      if (buyAmountTF) buyAmountTF->clear();
      SetText(m_availEDuLabel, QString());
      SetText(m_availJinELabel, QString());
      setAutoSettingShow(false);
      requestText.reset();
      sender->resignFirstResponder();
      VZNotificationCenter::Default().Post(QString::fromLatin1(kBJHGTableReload));
      sendNow(LookupRequest(int(getInstanceId()), code).text());
    } else if (code.isEmpty()) {
      SetText(m_productNameLabel, QString());
    }
  }
  // The flag holds back a single change: clearAll and applyControls lower it, and the next change
  // raises it again, whichever field it came from.
  isNeedRequestAfterTextValueChanged = true;
}

void BJWTAction::requestHQ(const QVariant& value) {
  resignFields();
  const QString code = value.toString();
  // Tested before clearAll, so a value that is no code leaves the form as it stands. The digits
  // are checked here and the length is not.
  if (code.isEmpty() || !checkProductCodeFormate(code)) return;
  clearAll();
  // The code field is empty at this point; the answer's kTradeFieldCode control writes the code
  // back.
  sendNow(LookupRequest(int(getInstanceId()), code).text());
}

void BJWTAction::onClickBuyBtn() {
  resignFields();
  const QString code = Trimmed(productCodeTF);
  const QString amount = VZSettledText(buyAmountTF);
  // The button's title is where the chosen end date is kept; offerAutoRenewal and onClickSubmit
  // write it in kBJWTDateFormat.
  const QString endDate = endTimeBtn ? endTimeBtn->normalTitle() : QString();
  // The checks show their own tips and stop at the first failure, so a bad code and a bad amount
  // never raise two tips at once.
  if (!checkProductCodeValid(code)) return;
  if (!checkBuyAmountValid(amount)) return;
  // This sends the order but not the commit, which is a separate request from the alert that
  // showConfirm opens on the server's confirm text.
  sendNow(BuyRequest(int(getInstanceId()), code, amount, m_bAutoSelected, endDate).text());
}

bool BJWTAction::checkProductCodeFormate(const QString& code) {
  if (code.isNull()) return false;
  return AllDigits(code);
}

// More than a test: a failure shows the tip, so it belongs where the user is waiting for a
// verdict.
bool BJWTAction::checkProductCodeValid(const QString& code) {
  if (!code.isNull() && code.size() == kBJWTCodeLength && checkProductCodeFormate(code)) return true;
  QX_UI_Public_Proxy::ShowTipAutoCloseNs(BjwtActionU(kBJWTCodeTip));
  return false;
}

bool BJWTAction::checkBuyAmountFormate(const QString& amount) {
  if (amount.isNull()) return false;
  for (QChar c : amount)
    if ((c < QLatin1Char('0') || c > QLatin1Char('9')) && c != QLatin1Char('.')) return false;
  // The whole yuan before any point: "0.5" is no amount, "1.5" is.
  qsizetype digits = 0;
  while (digits < amount.size() && amount.at(digits).isDigit()) ++digits;
  // An empty whole part converts to 0, so ".5" is refused like "0.5". toLongLong also gives 0 on
  // overflow, so a whole part too long for 64 bits is refused as well.
  return amount.left(digits).toLongLong() != 0;
}

bool BJWTAction::checkBuyAmountValid(const QString& amount) {
  if (!amount.isEmpty() && checkBuyAmountFormate(amount)) return true;
  QX_UI_Public_Proxy::ShowTipAutoCloseNs(BjwtActionU(kBJWTAmountTip));
  return false;
}

void BJWTAction::setAutoSelected(bool selected) {
  // Set before the button is looked at, because the order reads this flag and needs it right even
  // on a page without the button.
  m_bAutoSelected = selected;
  if (!autoXuYueBtn) return;
  const char* picture = selected ? "bjhg_selected.png" : "bjhg_unselected.png";
  autoXuYueBtn->setBackgroundImage(UIImagePlus::imageNamed(BjwtActionU(picture)), VZControlState::Normal);
  autoXuYueBtn->update();
}

void BJWTAction::setAutoSettingShow(bool show) {
  if (ziDongXuZuoLabel) ziDongXuZuoLabel->setVisible(show);
  if (autoXuYueBtn) autoXuYueBtn->setVisible(show);
  // Showing the option also switches it on, and hiding it switches it off, so an order placed
  // while it is hidden carries 0.
  setAutoSelected(show);
}

void BJWTAction::hideEndDate() {
  if (endTimeLabel) endTimeLabel->hide();
  if (endTimeBtn) endTimeBtn->hide();
  if (pickerView) pickerView->hide();
}

void BJWTAction::onClickAutoXuYue() {
  setAutoSelected(!m_bAutoSelected);
}

// On 10 May this gives 9 May of the next year. On 29 February the added year lands on 28 February,
// and the day back makes it 27 February.
QDate BJWTAction::defaultEndDate(const QDate& today) {
  // One set of components: a year on, then a day back.
  return today.addYears(1).addDays(-1);
}

void BJWTAction::offerAutoRenewal() {
  setAutoSettingShow(true);
  const QDate end = defaultEndDate(QDateTime::fromSecsSinceEpoch(VZClockNow().m_nSeconds).date());
  if (endTimeBtn) {
    // Button and picker start from the same date, so 取消 keeps this default and 确定 without turning
    // the picker writes it again.
    endTimeBtn->setNormalTitle(end.toString(QLatin1String(kBJWTDateFormat)));
    endTimeBtn->show();
  }
  if (endTimeLabel) endTimeLabel->show();
  if (picker) picker->setDate(end);
  if (pickerView) {
    pickerView->show();
    pickerView->raise();
  }
}

void BJWTAction::onClickEndTimeBtn() {
  if (!pickerView) return;
  pickerView->show();
  pickerView->raise();
}

void BJWTAction::onClickSubmit() {
  if (endTimeBtn && picker)
    endTimeBtn->setNormalTitle(picker->date().toString(QLatin1String(kBJWTDateFormat)));
  if (pickerView) pickerView->hide();
}

void BJWTAction::onClickCancel() {
  if (pickerView) pickerView->hide();
}

// Puts the form back to empty, the pending request included: a caller that wants to send does so
// afterwards, as requestHQ does.
void BJWTAction::clearAll() {
  isNeedRequestAfterTextValueChanged = false;
  if (productCodeTF) productCodeTF->clear();
  SetText(m_productNameLabel, QString());
  if (buyAmountTF) buyAmountTF->clear();
  SetText(m_availEDuLabel, QString());
  SetText(m_availJinELabel, QString());
  SetText(m_minBuyAmountLabel, QString());
  setAutoSettingShow(false);
  requestText.reset();
  hideEndDate();
}

void BJWTAction::textFieldDidBeginEditing(VZTextField* field) {
  // The renewal option belongs to the product looked up last, so it goes once the code is being
  // edited; the next answer decides it afresh.
  if (field && field->tag() == kCodeTag) setAutoSettingShow(false);
  // The page moves up, list and all, so the amount and 买入 stay above the keyboard.
  if (m_room && field) {
    m_room->setMover(parentWidget());
    m_room->keep({field, field == buyAmountTF ? buyBtn.data() : nullptr});
  }
}

bool BJWTAction::shouldChangeCharactersInRange(VZTextField*, VZTextRange range, const QString&) {
  // Judged by where the edit starts: typing at the end stops once kBJWTEditLimit characters are
  // there. Both fields use this delegate.
  return range.location < kBJWTEditLimit;
}

void BJWTAction::setData(CVZStuffBaseStruct* answer) {
  if (!answer) return;
  if (answer->IsTextData())
    ProcessTipAndSwitchId(static_cast<CVZStuffTextStruct*>(answer));
  else if (answer->IsCtrlData())
    applyControls(static_cast<CVZStuffCtrlStruct*>(answer));
}

void BJWTAction::applyControls(CVZStuffCtrlStruct* ctrl) {
  if (!ctrl) return;
  // The form goes by id alone: each of its controls has one kind.
  VZForEachControl(*ctrl, [&](const VZControl& c) {
    const QString value = CopyVZStringToNsString(c.text).trimmed();
    // An empty control leaves its field alone, so a partial answer does not wipe what an earlier
    // one filled in.
    if (value.isEmpty()) return;
    switch (c.id) {
      case kTradeFieldCode:
        isNeedRequestAfterTextValueChanged = false;
        if (productCodeTF) productCodeTF->setText(value);
        break;
      case kTradeFieldName:
        SetText(m_productNameLabel, value);
        break;
      case kTradeCtrlRepoUsableCash:
        SetText(m_availJinELabel, value);
        break;
      case kTradeCtrlRepoMinimum:
        SetText(m_minBuyAmountLabel, value);
        break;
      case kTradeCtrlRepoQuota:
        SetText(m_availEDuLabel, value);
        break;
      case kTradeCtrlRepoAutoRenewal:
        // "1" offers renewal and opens the date overlay, "0" withdraws both, and other values
        // leave the option as it is.
        if (value == QLatin1String("1")) {
          offerAutoRenewal();
        } else if (value == QLatin1String("0")) {
          setAutoSettingShow(false);
          hideEndDate();
        }
        break;
      default:
        break;
    }
  });
}

void BJWTAction::setTextEffects(std::shared_ptr<TradeTextEffects> effects) {
  m_effects = std::move(effects);
  // The handler holds the effects it was built with; dropping it makes the next text build one
  // with the new set.
  m_texts.reset();
}

int BJWTAction::ProcessTipAndSwitchId(CVZStuffTextStruct* text) {
  if (!m_texts) {
    TradeTextRow done;
    done.textId = kTradeTextBuyAccepted;
    done.action = TradeTextAction::Refresh;
    // The form clears before the page asks again (the answer to that comes later).
    done.step = [this](CVZStuffTextStruct&) { clearAll(); };
    // A copy with another text id, so both accepted texts clear the form and refresh in the same
    // way.
    TradeTextRow doneToo = done;
    doneToo.textId = kTradeTextSellAccepted;
    const TradeTextRow confirm = VZTradeConfirmRow(kTradeTextRepoConfirm, [this](CVZStuffTextStruct& t) {
      const QString body = CopyVZStringToNsString(t.GetStrText());
      // A confirm without a body opens no alert, and so no commit can follow from it.
      if (!body.isEmpty()) showConfirm(body);
    });
    m_texts = std::make_unique<TradeTextHandler>(
        std::vector<TradeTextRow>{VZTradeLoginAtOnceRow(), done, doneToo, confirm}, TradeTipStyle::Alert,
        m_effects);
  }
  return m_texts->ProcessTipAndSwitchId(text);
}

QString BJWTAction::confirmMessage(const QString& text) {
  // Blanks (and NULs) off both ends; then every white-space character ends a piece, so two in a row
  // leave an empty line.
  qsizetype first = 0, last = text.size();
  auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QChar(0); };
  while (first < last && blank(text.at(first))) ++first;
  while (last > first && blank(text.at(last - 1))) --last;
  // " A B  C " is trimmed to "A B  C" and gives four lines: A, B, an empty one, C. Other white
  // space is not trimmed: a line break at the end adds one more empty line.
  const QString trimmed = text.mid(first, last - first);
  QString message;
  QString piece;
  for (QChar c : trimmed) {
    if (c.isSpace()) {
      message += QLatin1String(kIndent) + piece + QLatin1Char('\n');
      piece.clear();
    } else {
      piece += c;
    }
  }
  // The last piece has no white space behind it to end it, so it is written here; empty text still
  // gives one line holding just the indent.
  message += QLatin1String(kIndent) + piece + QLatin1Char('\n');
  return message;
}

// The alert gets the page, instance and request ids and no form values, so fields changed while it
// is open do not alter the commit.
void BJWTAction::showConfirm(const QString& text) {
  // The kit's alert: "确定" (index 0) sends the commit at once, "取消" nothing; the lines read from the left.
  m_confirm = TradeConfirmAlert::ShowSending(BjwtActionU(kBJWTConfirmTitle), confirmMessage(text),
                                             {getPageId(), int(getInstanceId()), kRequestIdRepoCommit});
}

/*
 * Runs the share-transfer code bar and its drop-down list of matches. Typing fewer than six
 * characters opens the list and starts a query; six digits close it and post the code as
 * kXSBSearchNotification for whoever filters by it. A row picked in the list comes back to its buy
 * delegate: the bar posts the code, while an order form gets the base class's hand-over. The bar
 * also lays two keys of its own on the shared soft keyboard, and is_ChangeKeyBoard records whether
 * letters have replaced the number pad. onFinishInflate has to run before typing, since it joins
 * field, list and keys.
 */
#include "trade/transfer/xsb_search.h"

#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "kit/bridges.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/soft_keyboard.h"
#include "platform/ui/view.h"
#include "services/sql_query_data.h"
#include "services/stock_search.h"
#include "trade/kit/trade_back_button.h"
#include "trade/kit/trade_order_keypad.h"
#include "trade/transfer/xsb_data_grid.h"
#include "trade/transfer/xsb_position_table.h"
#include "trade/transfer/xsb_trade_action.h"
#include "ui/frame_work.h"
#include "ui/page_view.h"
#include "ui/qs_config_loader.h"

namespace {

constexpr const char* kLettersKey = "ABC.png";

// A missing result and a null cell both read as an empty text.
QString CellText(CSqlQueryData* result, int row, int col) {
  CVZString16* cell = result ? result->GetCell(row, col) : nullptr;
  return cell ? CopyVZStringToNsString(cell) : QString();
}

}  // namespace

// ---- XSBSearch

XSBSearch::XSBSearch(QWidget* parent) : CompView(parent) {}

XSBSearch::XSBSearch(VZNibDecoding decoding, QWidget* parent) : CompView(decoding, parent) {}

XSBSearch::~XSBSearch() {
  // The keys may lie on the keyboard, outside this component.
  delete btnKeyBorad.data();
  delete _btnHideKeyBoard.data();
}

void XSBSearch::awakeFromNib(const VZNib& nib) {
  if (!_searchTextField) _searchTextField = nib.Find<VZTextField>(QStringLiteral("_searchTextField"));
  if (!_searchPage) _searchPage = nib.Find<CompView>(QStringLiteral("_searchPage"));
}

void XSBSearch::onFinishInflate() {
  CompView::onFinishInflate();
  if (!_searchTextField) _searchTextField = findChild<VZTextField*>(QStringLiteral("_searchTextField"));
  // A list lying on the page itself is set up by the page.
  if (_searchPage && !qobject_cast<PageView*>(_searchPage->parentWidget())) _searchPage->onFinishInflate();
  // A second pass would connect the field twice, so that one keystroke searched twice, and would
  // make another pair of keys.
  if (m_bBuilt) return;
  m_bBuilt = true;
  if (auto* list = qobject_cast<XSBSearchStock*>(_searchPage.data())) {
    list->setSearchTextField(_searchTextField);
    list->setBuyDelegate(this);
  }
  if (_searchTextField) {
    _searchTextField->setDelegate(this);
    _searchTextField->setShowsSoftKeyboard(true);
    _searchTextField->setKeyboardType(VZKeyboardTypeNumberPad);
    // textEdited fires for the user's typing but not for setText, so clearing the field or filling
    // in a picked code from this file does not start a search.
    connect(_searchTextField, &QLineEdit::textEdited, this,
            [this] { onStockEditValueChange(_searchTextField); });
  }
  // Made without a parent, because the key is placed on the keyboard's view when that is shown.
  btnKeyBorad = new VZButton;
  btnKeyBorad->setObjectName(QStringLiteral("xsbLettersKey"));
  btnKeyBorad->setFrame(kXSBLettersKeyFrame);
  btnKeyBorad->setImageName(QString::fromLatin1(kLettersKey));
  btnKeyBorad->hide();
  connect(btnKeyBorad, &VZButton::clicked, this, [this] {
    if (!is_ChangeKeyBoard) btnKeyBoardClick();
  });
  _pNaviBackBtn = VZMakeTradeBackItem(this, [this] { onClickGoBack(); });
  _btnHideKeyBoard = VZMakeKeyboardHideKey("xsbHideKey", kXSBHideKeyFrame);
  connect(_btnHideKeyBoard, &VZButton::clicked, this, &XSBSearch::onClickHideKeyboard);
  // Both keys are taken back before the keyboard goes, so they are not left lying on a view that
  // other fields share.
  m_keyboardGone.observe(QString::fromLatin1(kVZKeyboardWillHideNotification),
                         [this](const QString&, const QVariantMap&) {
                           for (VZButton* b : {btnKeyBorad.data(), _btnHideKeyBoard.data()}) VZTakeKeyBack(b);
                         });
}

void XSBSearch::requestDataWith(const QString& code) {
  // The code travels one level down, as a dictionary under the notification's object key. A null
  // string is replaced by an empty one, so receivers find a text there even when nothing was
  // typed.
  VZNotificationCenter::Default().Post(
      QLatin1String(kXSBSearchNotification),
      {{QLatin1String(kVZNotificationObjectKey),
        QVariantMap{{QLatin1String(kXSBStockCodeKey), code.isNull() ? QString("") : code}}}});
}

void XSBSearch::showSearchPage(bool show) {
  if (!_searchPage) return;
  auto* list = qobject_cast<XSBSearchStock*>(_searchPage.data());
  // A list that is to stay visible overrides a request to hide, so the callers that pass false
  // need not check for it.
  if (list && list->bKeepShow()) show = true;
  _searchPage->setHidden(!show);
  if (show) _searchPage->raise();
}

// Accepts the ASCII digits 0 to 9 alone. An empty text passes too, so a caller that needs a code
// must also test the length.
bool XSBSearch::checkFormat(const QString& text) {
  for (QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

// ---- typing

void XSBSearch::onStockEditValueChange(QObject* sender) {
  auto* field = qobject_cast<VZTextField*>(sender);
  if (!field) return;
  // With six as the code length, "43" opens the list and queries, and a sixth digit posts. Six
  // characters with a letter among them, or a longer text, change nothing here.
  const QString text = field->text();
  if (text.isEmpty()) {
    showSearchPage(false);
  } else if (text.size() < kXSBCodeLength) {
    showSearchPage(true);
    if (auto* list = qobject_cast<XSBSearchStock*>(_searchPage.data())) list->textDidChange(text);
  } else if (text.size() == kXSBCodeLength && checkFormat(text)) {
    // Leaving the field does not post a six-character text, so the code goes out once, through the
    // call below.
    field->resignFirstResponder();
    showSearchPage(false);
    requestDataWith(text);
  }
}

bool XSBSearch::shouldChangeCharactersInRange(VZTextField* field, VZTextRange range, const QString&) {
  if (field != _searchTextField || !checkFormat(field->text())) return true;
  // The limit looks at where the change starts. With six digits present, typing at the end starts
  // at 6 and is refused, while deleting the last digit starts at 5 and is allowed. A text with a
  // letter in it returned above and is not limited.
  return range.location < kXSBCodeLength;
}

bool XSBSearch::textFieldShouldEndEditing(VZTextField* field) {
  if (field == _searchTextField) {
    const QString text = field->text().isNull() ? QString("") : field->text();
    // Six characters were posted (or refused) as they were typed.
    if (text.size() != kXSBCodeLength) requestDataWith(text);
  }
  observeKeyboard(false);
  return true;
}

void XSBSearch::textFieldDidEndEditing(VZTextField*) {
  showSearchPage(false);
}

// ---- keyboards

bool XSBSearch::textFieldShouldBeginEditing(VZTextField* field) {
  if (!field) return true;
  // Qt gives keyboard focus to a widget only in the active window.
  if (QWidget* window = field->window(); window && !window->isActiveWindow()) window->activateWindow();
  field->setKeyboardType(is_ChangeKeyBoard ? VZKeyboardTypeDefault : VZKeyboardTypeNumberPad);
  if (!is_ChangeKeyBoard && btnKeyBorad) btnKeyBorad->setImageName(QString::fromLatin1(kLettersKey));
  observeKeyboard(true);
  // With the keyboard already up, the keys are placed now instead of waiting for the did-show
  // notification.
  if (VZSoftKeyboard::shared().isShown()) keyboardWillShow();
  return true;
}

void XSBSearch::observeKeyboard(bool on) {
  if (!on) {
    m_keyboardShown.clear();
    return;
  }
  // Beginning to edit twice must not add a second observer, which would place the keys twice per
  // notification.
  if (!m_keyboardShown.isEmpty()) return;
  m_keyboardShown.observe(QString::fromLatin1(kVZKeyboardDidShowNotification),
                          [this](const QString&, const QVariantMap&) { keyboardWillShow(); });
}

// Despite its name this runs once the keyboard is up, from the did-show notification or by direct
// call. The hide key is placed in both modes, the letters key only beside the number pad.
void XSBSearch::keyboardWillShow() {
  VZSoftKeyboardView* keyboard = VZSoftKeyboard::shared().view();
  if (!keyboard) return;
  VZSoftKeyboard::shared().carry(_btnHideKeyBoard, kXSBHideKeyFrame);
  if (!is_ChangeKeyBoard && btnKeyBorad) {
    VZAddSubview(keyboard, btnKeyBorad);
    btnKeyBorad->setFrame(kXSBLettersKeyFrame);
    // The key was created hidden, and btnKeyBoardClick hides it again, so being on the keyboard is
    // not enough to make it visible.
    btnKeyBorad->show();
    btnKeyBorad->raise();
  }
}

void XSBSearch::btnKeyBoardClick() {
  if (btnKeyBorad) {
    btnKeyBorad->hide();
    btnKeyBorad->setParent(nullptr);
  }
  // Set before the field takes focus again, because textFieldShouldBeginEditing chooses the
  // keyboard type from this flag and would otherwise bring back the number pad.
  is_ChangeKeyBoard = true;
  if (!_searchTextField) return;
  // Focus is given up and taken again so that the keyboard opens anew with the changed type.
  _searchTextField->resignFirstResponder();
  _searchTextField->setKeyboardType(VZKeyboardTypeDefault);
  _searchTextField->becomeFirstResponder();
  keyboardWillShow();
}

void XSBSearch::onClickHideKeyboard() {
  const QString text = _searchTextField ? _searchTextField->text().trimmed() : QString();
  if (text.isEmpty()) requestDataWith(QString(""));
  if (_searchTextField) _searchTextField->resignFirstResponder();
  // The letters keyboard lasts for one use; the next edit starts on the number pad.
  setNumberMode();
}

void XSBSearch::setNumberMode() {
  is_ChangeKeyBoard = false;
  if (_searchTextField) _searchTextField->setKeyboardType(VZKeyboardTypeNumberPad);
}

// ---- lifecycle

void XSBSearch::willAppear() {
  setNumberMode();
  QX_UI_Public_Proxy::SetCurNaviLeftBtn(_pNaviBackBtn);
}

void XSBSearch::willDisappear() {
  // Focus goes first, while the text is still there: emptying the field before this would make the
  // end of editing post an empty code.
  if (_searchTextField) _searchTextField->resignFirstResponder();
  setNumberMode();
  showSearchPage(false);
  if (_searchTextField) _searchTextField->setText(QString());
  QX_Middle_Public_Proxy::UnRegistComponentId(getInstanceId());
}

void XSBSearch::onClickGoBack() {
  // Here the field is emptied before it loses focus, so a half-typed code is not posted on the way
  // out.
  if (_searchTextField) _searchTextField->setText(QString());
  showSearchPage(false);
  if (_searchTextField) _searchTextField->resignFirstResponder();
  QX_UI_Public_Proxy::GoBack();
}

// ---- XSBSearchStock

XSBSearchStock::XSBSearchStock(QWidget* parent) : SearchStockBuy(parent) {}

XSBSearchStock::XSBSearchStock(VZNibDecoding decoding, QWidget* parent) : SearchStockBuy(decoding, parent) {}

void XSBSearchStock::didAppear() {
  QSConfigLoader* config = QSConfigLoader::sharedInstance();
  const VZPageData& page = getPageData();
  const QString title = config->getPageTitle(config->threeBan(), page ? *page : QVariantMap(), getPageId());
  // Under the order form the form's own title stays.
  if (!title.isEmpty()) QX_UI_Public_Proxy::SetCurTitle(title, QString());
}

int XSBSearchStock::changeSql(VZStockSearchQuery& query, const CVZString16& typed) {
  // Returning 0 leaves the query unbuilt when there is nothing to search for.
  if (typed.GetLength() == 0) return 0;
  return VZBuildStockSearch(typed, VZStockSearchForm::kShareTransfer, false, query);
}

void XSBSearchStock::didFinishQueryByChangeSeachText() {
  if (!_sqlQueryData) return;
  // The first result is shown at once, before the checks below, which may return early to query
  // again.
  if (_fstLoad) {
    searchStockReloadData();
    _bfinish = true;
    _fstLoad = false;
  }
  VZTextField* field = searchField();
  const QString text = field ? field->text() : QString();
  if (_yjStrCode != text) {
    // Typed on while the query ran: the current text gets its own query.
    _bfinish = true;
    changeSearch();
    return;
  }
  const int rows = _sqlQueryData->GetRow();
  if (text.size() == kXSBCodeLength && XSBSearch::checkFormat(text)) {
    // A typed six-digit code went to the receiver with its sixth digit: handing it over again would look
    // it up twice.
  } else if (rows == 1) {
    const QString code = CellText(_sqlQueryData.get(), 0, 1);
    // A single match is handed over unasked only to the order form, and only with a usable code:
    // six characters whose number is above 0. "000000" gives 0, and so does a code with a letter,
    // because toInt fails on it.
    if (qobject_cast<XSBTradeAction*>(buyDelegate()) && _sqlQueryData->GetCol() >= 3 &&
        code.size() == kXSBCodeLength && code.toInt() > 0)
      startHandOver(code, kSearchStockBuyHandOverMs);
  } else if (text.size() == kXSBCodeLength) {
    // Reached by six characters that are not all digits when the query found no row or several;
    // the text is then handed over as typed.
    startHandOver(text, kSearchStockBuyHandOverMs);
  }
  searchStockReloadData();
  _bfinish = true;
}

// Serves two kinds of receiver. The order form keeps the base class's way; for the code bar, the
// field is filled and the code posted from here.
void XSBSearchStock::requestFromStockTimeFunc(const QString& code) {
  if (qobject_cast<XSBTradeAction*>(buyDelegate())) {
    SearchStockBuy::requestFromStockTimeFunc(code);
    return;
  }
  releaseTimerRequestStock();
  if (VZTextField* field = searchField()) {
    // Leaving the field can itself post the partial text, so the picked code is filled in and
    // posted afterwards and reaches receivers last.
    field->resignFirstResponder();
    field->setText(code);
  }
  if (auto* bar = qobject_cast<XSBSearch*>(buyDelegate())) bar->requestDataWith(code);
}

int XSBSearchStock::numberOfRowsInSection(VZTableView*, int) {
  if (!_sqlQueryData) return 0;
  // An empty result still counts one row, which SearchStockNoCell fills with the "nothing found"
  // cell. Before any result there are no rows.
  return _sqlQueryData->GetRow() == 0 ? 1 : _sqlQueryData->GetRow();
}

SearchStockCell* XSBSearchStock::SearchStockNoCell() {
  if (!_sqlQueryData || _sqlQueryData->GetRow() != 0) return nullptr;
  return SearchStockCell::FromNib(kXSBSearchNoCellNib);
}

void VZRegisterXSBSearchNibClasses() {
  VZRegisterNibClass<XSBSearch>("XSBSearch");
  VZRegisterNibClass<XSBSearchStock>("XSBSearchStock");
}

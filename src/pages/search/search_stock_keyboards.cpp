// SearchStock's two ways to type: its key pad, shown on the main view over the hidden on-screen keyboard,
// and the on-screen keyboard with the page's "123" and "搜 索" buttons on it; the help overlay over the pad
// and the first-use tip.
#include "pages/search/search_stock.h"

#include <QEvent>
#include <QTimer>
#include <cmath>

#include "app/main_window.h"
#include "app/public_proxy.h"
#include "app/ui_public_proxy.h"
#include "config/page_ids.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_trace.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/soft_keyboard.h"
#include "platform/ui/view_animation.h"
#include "ui/look.h"
#include "ui/page_view.h"

namespace {

constexpr char kSegmentDefault[] = "default";
constexpr int kFlexibleLeftAndTop = VZAutoresizingFlexibleLeftMargin | VZAutoresizingFlexibleTopMargin;
const QColor kHelpBackground(128, 128, 128);
const QColor kEnabledTitle(255, 255, 255);
const QColor kPressedTitle(0, 0, 0);
const QColor kDisabledTitle(kVZFaintText);
constexpr double kTipX = 13;
constexpr double kTipYTall = 439;
constexpr double kTipY = 351;

bool IsSearchPage(int pageId) {
  return pageId == kPageStockSearchAdd || pageId == kPageStockSearch || pageId == kPageStockSearchHoldings;
}

VZImage Picture(const char* name) {
  return UIImagePlus::imageNamed(QString::fromLatin1(name));
}

void SetLook(VZButton* button, const char* normal, const QColor& normalTitle, const char* pressed,
             const QColor& pressedTitle) {
  button->setBackgroundImage(Picture(normal), VZControlState::Normal);
  button->setTitleColor(normalTitle, VZControlState::Normal);
  button->setBackgroundImage(Picture(pressed), VZControlState::Highlighted);
  button->setTitleColor(pressedTitle, VZControlState::Highlighted);
}

}  // namespace

QWidget* SearchStock::getUIkeyboard() const {
  return VZSoftKeyboard::shared().view();
}

QWidget* SearchStock::keyPadHost() const {
  return qobject_cast<QWidget*>(QX_UI_Public_Proxy::GetMainView());
}

// ---- Input state

void SearchStock::searchStockKeyBoardShow() {
  _customKeyBoardShow = true;
  _systemKeyBoardShow = false;
  if (!_isFirstResponder && _searchBar) {
    ++m_nBecomeFirstResponder;
    _searchBar->becomeFirstResponder();
    _isFirstResponder = true;
  }
  // On the next pass of the event loop, once the keyboard's view exists.
  QTimer::singleShot(0, this, &SearchStock::searchStockBecomeFirstResponder);
}

void SearchStock::searchStockBecomeFirstResponder() {
  if (auto* page = qobject_cast<PageView*>(QX_UI_Public_Proxy::GetCurPage())) page->setRequestWaitView(false);
  if (!IsSearchPage(currentPageId())) {
    searchStockResignFirstResponder();
    return;
  }
  QWidget* keyboard = getUIkeyboard();
  if (_customKeyBoardShow && _systemKeyBoardShow) {
    VZTraceAssertion(__FILE__, __LINE__, "search input: key pad and keyboard both active");
  } else if (_customKeyBoardShow) {
    placeKeyPadOn(keyPadHost());
    if (keyboard) VZSetHidden(keyboard, true);
  } else if (_systemKeyBoardShow) {
    removeKeyPad();
    if (keyboard) VZSetHidden(keyboard, false);
    // The keyboard types into the bar only while the bar has the keys: a bar left without them (its
    // window lost them to a pop-up) takes them back here.
    if (_searchBar && !_searchBar->hasFocus()) _searchBar->becomeFirstResponder();
  } else {
    removeKeyPad();
  }
}

void SearchStock::searchStockResignFirstResponder() {
  // The keyboard's view comes back before the bar resigns, so that its slide away ends hidden; one an
  // input no longer holds slid away already (under a turn) and stays hidden where it was left.
  if (_customKeyBoardShow) {
    removeKeyPad();
    QWidget* keyboard = getUIkeyboard();
    if (keyboard && VZSoftKeyboard::shared().isShown()) VZSetHidden(keyboard, false);
  }
  if (_searchBar) _searchBar->resignFirstResponder();
  _customKeyBoardShow = true;
  _systemKeyBoardShow = false;
}

bool SearchStock::textFieldShouldBeginEditing(VZTextField*) {
  // A tap into an idle search bar brings the key pad back.
  if (!_customKeyBoardShow && !_systemKeyBoardShow) searchStockKeyBoardShow();
  return true;
}

void SearchStock::scrollViewWillBeginDragging(VZScrollView*) {
  if (!_customKeyBoardShow && !_systemKeyBoardShow) return;
  searchStockResignFirstResponder();
  _customKeyBoardShow = false;
  _systemKeyBoardShow = false;
}

void SearchStock::placeKeyPadOn(QWidget* host) {
  if (!_keyBoard) return;
  if (host) {
    if (_keyBoard->parentWidget() != host) VZAddSubview(host, _keyBoard);
    fitKeyPadTo(host);
    host->removeEventFilter(this);
    host->installEventFilter(this);
  }
  _keyBoard->setKeyboardHide(false);
  _keyBoard->raise();
}

void SearchStock::fitKeyPadTo(const QWidget* host) {
  if (!_keyBoard || !host) return;
  // The main view starts below the status bar here: the pad keeps to its bottom edge.
  const QSize nib = _keyBoard->nibSize().isEmpty() ? _keyBoard->size() : _keyBoard->nibSize();
  const double height = host->width() > host->height() ? kVZSearchPadWideHeight : nib.height();
  _keyBoard->setFrame(QRectF(0, host->height() - height, host->width(), height));
}

void SearchStock::fitSearchBarViewTo(const QWidget* bar) {
  if (!m_searchBarView || !bar) return;
  const double width =
      std::max(kVZSearchBarViewWidth, kVZSearchBarViewWidth + bar->width() - kVZSearchBarViewScreenWidth);
  m_searchBarView->resize(static_cast<int>(width), m_searchBarView->height());
  if (_searchBar && _searchBar->parentWidget() == m_searchBarView)
    _searchBar->resize(m_searchBarView->width(), _searchBar->height());
}

bool SearchStock::eventFilter(QObject* watched, QEvent* event) {
  // The bar view reaches its navigation bar when the bar shows the page's items.
  if (event->type() == QEvent::ParentChange && m_searchBarView && watched == m_searchBarView) {
    if (auto* bar = qobject_cast<VZNavigationBar*>(m_searchBarView->parentWidget())) {
      bar->removeEventFilter(this);
      bar->installEventFilter(this);
      fitSearchBarViewTo(bar);
    }
  }
  if (event->type() != QEvent::Resize) return CompView::eventFilter(watched, event);
  if (_keyBoard && watched == _keyBoard->parentWidget() && watched != this)
    fitKeyPadTo(_keyBoard->parentWidget());
  // Before the navigation bar lays its items out for its new width.
  if (m_searchBarView && watched == m_searchBarView->parentWidget())
    fitSearchBarViewTo(m_searchBarView->parentWidget());
  // The bar in its own row spans it with the margins it has on both sides.
  if (_searchBar && m_searchBarHome && watched == m_searchBarHome &&
      _searchBar->parentWidget() == m_searchBarHome) {
    const int margin = _searchBar->x();
    _searchBar->resize(std::max(0, m_searchBarHome->width() - 2 * margin), _searchBar->height());
  }
  return CompView::eventFilter(watched, event);
}

void SearchStock::removeKeyPad() {
  if (!_keyBoard) return;
  _keyBoard->setKeyboardHide(true);
  if (_keyBoard->parentWidget() != this) VZAddSubview(this, _keyBoard);
}

// ---- The keyboard's extras

void SearchStock::buildKeyboardExtras() {
  if (!_leftConverView) {
    _leftConverView = new SearchCoverView(this);
    _leftConverView->setFrame(kVZSearchLeftCoverFrame);
    _leftConverView->hide();
  }
  if (!_rightConverView) {
    _rightConverView = new SearchCoverView(this);
    _rightConverView->setFrame(kVZSearchRightCoverFrame);
    _rightConverView->hide();
  }
  delete _changeButton.data();
  _changeButton = new VZButton(this);
  _changeButton->setObjectName(QStringLiteral("changeButton"));
  _changeButton->setFrame(kVZSearchChangeButtonFrame);
  _changeButton->setAutoresizingMask(kFlexibleLeftAndTop);
  _changeButton->setTitle(QString::fromLatin1(kVZSearchChangeTitle), VZControlState::Normal);
  SetLook(_changeButton, kVZLetterKeyPicture, kPressedTitle, kVZLetterKeyPressedPicture, kPressedTitle);
  connect(_changeButton, &VZButton::clicked, this, &SearchStock::changeToCustomKeyboard);
  _changeButton->hide();
  delete _searchBtn.data();
  _searchBtn = new VZButton(this);
  _searchBtn->setObjectName(QStringLiteral("searchButton"));
  _searchBtn->setFrame(kVZSearchButtonFrame);
  _searchBtn->setAutoresizingMask(kFlexibleLeftAndTop);
  _searchBtn->setTitle(QString::fromUtf8(kVZSearchButtonTitle), VZControlState::Normal);
  connect(_searchBtn, &VZButton::clicked, this, &SearchStock::searchStockFromServer);
  _searchBtn->hide();
}

void SearchStock::takeKeyboardExtrasBack() {
  for (QWidget* extra :
       {static_cast<QWidget*>(_leftConverView.data()), static_cast<QWidget*>(_changeButton.data()),
        static_cast<QWidget*>(_rightConverView.data()), static_cast<QWidget*>(_searchBtn.data())}) {
    if (!extra) continue;
    extra->hide();
    if (extra->parentWidget() != this) extra->setParent(this);
  }
}

void SearchStock::refreshSearchButtonState() {
  if (!_searchBtn) return;
  // Both looks keep the button enabled: searchStockFromServer checks the flag itself.
  if (_isSearchButtonEnabled) {
    SetLook(_searchBtn, kVZLetterSearchPicture, kEnabledTitle, kVZLetterKeyPressedPicture, kPressedTitle);
  } else {
    SetLook(_searchBtn, kVZLetterKeyPicture, kDisabledTitle, kVZLetterKeyPicture, kDisabledTitle);
  }
  _searchBtn->update();
}

void SearchStock::keyboardDidShow() {
  QWidget* keyboard = getUIkeyboard();
  if (!keyboard || !_isAddBtn) return;
  for (QWidget* extra :
       {static_cast<QWidget*>(_leftConverView.data()), static_cast<QWidget*>(_changeButton.data()),
        static_cast<QWidget*>(_rightConverView.data()), static_cast<QWidget*>(_searchBtn.data())}) {
    if (!extra) continue;
    VZAddSubview(keyboard, extra);
    extra->show();
    extra->raise();
  }
  showTipOnFirstUse();
}

void SearchStock::showTipOnFirstUse() {
  int shown = 0;
  if (QX_Setting_Vars_Proxy::GetVariableValue(kVZSearchFirstDisp, shown, kSegmentDefault)) return;
  QX_Setting_Vars_Proxy::SetVariableValue(kVZSearchFirstDisp, 1, kSegmentDefault);
  const int count = QX_Middle_Public_Proxy::GetUintOnce(kVZSearchTipCount);
  if (count >= 1) return;
  ShowTips();
  QX_Middle_Public_Proxy::SetUintOnce(kVZSearchTipCount, count + 1);
}

// ---- Help overlay

void SearchStock::buildHelpView() {
  if (_helpView) return;
  _helpView = new VZView(this);
  _helpView->setFrame(QRectF(QPointF(0, 0), frame().size()));
  _helpView->setAutoresizingMask(VZAutoresizingFlexibleWidth | VZAutoresizingFlexibleHeight);
  _helpView->setBackgroundColor(kHelpBackground);
  _helpView->setTag(kVZSearchHelpViewTag);
  VZSetAlpha(_helpView, 0);
  // Invisible, it takes no touches (the phone lets touches through a view of alpha 0).
  _helpView->hide();
  const VZImage image = Picture(kVZSearchHelpPicture);
  if (image.isNull()) VZTraceAssertion(__FILE__, __LINE__, "keyboard help picture in the bundle");
  auto* picture = new VZImageView(image, _helpView);
  const double x = std::floor(std::abs(frame().width() - image.size().width()) / 2);
  picture->setFrame(QRectF(QPointF(x, std::floor(x / 2)), image.size()));
  picture->setAttribute(Qt::WA_TransparentForMouseEvents);
  picture->show();
}

void SearchStock::colseHelpView() {
  if (!_helpViewShow) return;
  _helpViewShow = false;
  if (!_helpView) return;
  VZViewAnimation::beginAnimations(QStringLiteral("show"));
  VZViewAnimation::setAnimationDuration(kVZSearchHelpFadeSeconds);
  VZSetAlpha(_helpView, 0);
  VZSetHiddenAnimated(_helpView, true);
  VZViewAnimation::commitAnimations();
}

bool SearchStock::touchesBegan(const QPointF& point) {
  colseHelpView();
  return CompView::touchesBegan(point);
}

// ---- First-use tip

void SearchStock::ShowTips() {
  HideTips(false);
  const double y = VZMainScreen::bounds().height() == kVZTallScreenHeight ? kTipYTall : kTipY;
  _tipView = VZShowGuidePicture(this, QString::fromLatin1(kVZSearchTipPicture), 0.5,
                                [y](const QSizeF&, const QRectF&) { return QPointF(kTipX, y); });
}

void SearchStock::HideTips(bool animated) {
  VZDismissTipView(_tipView, animated);
}

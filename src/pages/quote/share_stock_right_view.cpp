/*
 * Runs a panel of three tabs around one scroll view: tab 1 is an order book of five or ten levels,
 * tab 2 the trade details, tab 3 the volume statistics. _selectedIndex and _fiveOrTen decide which
 * component is shown; shownComponent and refreshButtonState both read them, so their mappings must
 * agree. Button clicks go through showTab, and taps on a component come back as notifications
 * through tappedToward. The stock code is handed to the components before the panel's appearance
 * or request reaches them, and requests and answers go to those not hidden.
 */
#include "pages/quote/share_stock_right_view.h"

#include "pages/quote/mai_mai_pan.h"
#include "pages/quote/mingxi.h"
#include "pages/quote/ten_level.h"
#include "pages/quote/volume_statistics.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_view.h"
#include "ui/look.h"

namespace {

const QColor kDetailsBackground(kVZPageGround);
// A chosen tab's button: light title on the dark red of the bars; the others dark on grey.
const QColor kChosenFill(160, 20, 20);
const QColor kChosenTitle(Qt::white);
const QColor kOtherFill(214, 210, 206);
const QColor kOtherTitle(60, 60, 60);

void MarkChosen(VZButton* button, bool chosen) {
  if (!button) return;
  button->setProperty("selected", chosen);
  button->setBackgroundColor(chosen ? kChosenFill : kOtherFill);
  button->setTitleColor(chosen ? kChosenTitle : kOtherTitle, VZControlState::Normal);
  button->update();
}

// The nib names a button's title in its "title" property.
void TakeNibTitle(VZButton* button) {
  if (!button) return;
  const QString title = button->property("title").toString();
  if (!title.isEmpty()) button->setTitle(title, VZControlState::Normal);
  QFont font = button->titleFont();
  font.setPixelSize(kVZNoteFontSize);
  button->setTitleFont(font);
}

void Show(QWidget* view, bool shown) {
  if (view) view->setHidden(!shown);
}

}  // namespace

ShareStockRightView::ShareStockRightView(QWidget* parent) : CompView(parent) {}

ShareStockRightView::ShareStockRightView(VZNibDecoding decoding, QWidget* parent)
    : CompView(decoding, parent) {}

ShareStockRightView::~ShareStockRightView() = default;

void ShareStockRightView::awakeFromNib(const VZNib& nib) {
  takeOutlets(&nib);
}

// Outlets are filled in two passes: awakeFromNib looks in the nib first, and onFinishInflate, with
// a null nib, searches the children by object name. An outlet already set is kept, so the second
// pass just fills gaps.
void ShareStockRightView::takeOutlets(const VZNib* nib) {
  auto find = [&](auto& outlet, const char* name) {
    using T = std::remove_pointer_t<decltype(outlet.data())>;
    if (outlet) return;
    T* found = nib ? nib->Find<T>(QString::fromLatin1(name)) : nullptr;
    outlet = found ? found : findChild<T*>(QString::fromLatin1(name));
  };
  find(_fiveSpeedBtn, "fiveSpeedBtn");
  find(_detailsBtn, "detailsBtn");
  find(_clinchBtn, "clinchBtn");
  find(_scrollView, "scrollView");
  find(_fiveSpeedView, "fiveSpeedView");
  find(_detailsView, "detailsView");
  find(_clinchView, "clinchView");
  find(_tenLevelView, "tenLevelView");
}

void ShareStockRightView::onFinishInflate() {
  takeOutlets(nullptr);
  if (_fiveSpeedView) _fiveSpeedView->onFinishInflate();
  if (_detailsView) _detailsView->onFinishInflate();
  if (_clinchView) _clinchView->onFinishInflate();
  if (_tenLevelView) _tenLevelView->onFinishInflate();
  for (VZButton* button : {_fiveSpeedBtn.data(), _detailsBtn.data(), _clinchBtn.data()}) TakeNibTitle(button);
  // UniqueConnection keeps a click from running its slot twice if onFinishInflate runs again.
  if (_fiveSpeedBtn)
    connect(_fiveSpeedBtn, &VZButton::clicked, this, &ShareStockRightView::showFiveSpeedView,
            Qt::UniqueConnection);
  if (_detailsBtn)
    connect(_detailsBtn, &VZButton::clicked, this, &ShareStockRightView::showDetailsView,
            Qt::UniqueConnection);
  if (_clinchBtn)
    connect(_clinchBtn, &VZButton::clicked, this, &ShareStockRightView::showClinchView, Qt::UniqueConnection);
  _selectedIndex = 1;
  _fiveOrTen = true;
}

QList<CompView*> ShareStockRightView::components() const {
  // The order the code, the requests and the answers go round in.
  return {_fiveSpeedView.data(), _detailsView.data(), _clinchView.data(), _tenLevelView.data()};
}

void ShareStockRightView::passCode() {
  const QString code = getStockCode();
  if (_fiveSpeedView) _fiveSpeedView->setCode(code);
  if (_detailsView) _detailsView->setCode(code);
  if (_clinchView) _clinchView->setCode(code);
  if (_tenLevelView) _tenLevelView->setCode(code);
}

void ShareStockRightView::willAppear() {
  // From here on tab 1 stands for the ten-level book, and the button's title says so in both
  // states.
  _fiveOrTen = false;
  if (_fiveSpeedBtn) {
    _fiveSpeedBtn->setTitle(QStringLiteral("十档"), VZControlState::Normal);
    _fiveSpeedBtn->setTitle(QStringLiteral("十档"), VZControlState::Highlighted);
  }
  // Old observers go first; otherwise a second appearance without a disappearance between would
  // handle each tap twice.
  _observations.clear();
  // The tab a tap leads to: from either order book to the details (2), from the details or the
  // statistics to the book (1).
  const struct {
    const char* name;
    int tab;
  } taps[] = {{kVZOrderBookTapped, 2},
              {kVZTradeDetailsTapped, 1},
              {kVZVolumeStatisticsTapped, 1},
              {kVZTenLevelTapped, 2}};
  for (const auto& t : taps) {
    const int tab = t.tab;
    _observations.observe(QString::fromLatin1(t.name),
                          [this, tab](const QString&, const QVariantMap&) { tappedToward(tab); });
  }
  // A tab left in the page data applies to one appearance: it is removed once read, so a later
  // appearance keeps the tab chosen since.
  if (_pageData && _pageData->contains(QString::fromLatin1(kVZSidePanelTabKey))) {
    _selectedIndex = _pageData->value(QString::fromLatin1(kVZSidePanelTabKey)).toInt();
    _pageData->remove(QString::fromLatin1(kVZSidePanelTabKey));
  }
  // The order matters: the hidden flags and the code are in place before the shown component's
  // willAppear runs.
  refreshButtonState();
  passCode();
  subViewAppear();
}

void ShareStockRightView::willDisappear() {
  _observations.clear();
}

// The shown component gets both its willDisappear and its didDisappear here, after the panel has
// gone; the panel's own willDisappear merely ends the tap observers.
void ShareStockRightView::didDisappear() {
  subViewDisappear();
}

void ShareStockRightView::requestData(bool queued) {
  passCode();
  refreshButtonState();
  // isHidden reads the flag that refreshButtonState has just set, so the chosen component is still
  // asked while the window around it is not visible.
  for (CompView* comp : components())
    if (comp && !comp->isHidden()) comp->requestData(queued);
}

void ShareStockRightView::setData(CVZStuffBaseStruct* answer) {
  for (CompView* comp : components())
    if (comp && !comp->isHidden()) comp->setData(answer);
}

// An index outside 1 to 3, which the page data could bring in, gives null, and the appear and
// disappear helpers then do nothing.
CompView* ShareStockRightView::shownComponent() const {
  switch (_selectedIndex) {
    case 1:
      return _fiveOrTen ? static_cast<CompView*>(_fiveSpeedView.data())
                        : static_cast<CompView*>(_tenLevelView.data());
    case 2:
      return _detailsView.data();
    case 3:
      return _clinchView.data();
    default:
      return nullptr;
  }
}

void ShareStockRightView::subViewAppear() {
  if (CompView* comp = shownComponent()) {
    comp->willAppear();
    comp->didAppear();
  }
}

void ShareStockRightView::subViewDisappear() {
  if (CompView* comp = shownComponent()) {
    comp->willDisappear();
    comp->didDisappear();
  }
}

void ShareStockRightView::refreshButtonState() {
  if (_selectedIndex < 1 || _selectedIndex > 3) return;
  MarkChosen(_fiveSpeedBtn, _selectedIndex == 1);
  MarkChosen(_detailsBtn, _selectedIndex == 2);
  MarkChosen(_clinchBtn, _selectedIndex == 3);
  Show(_fiveSpeedView, _selectedIndex == 1 && _fiveOrTen);
  Show(_tenLevelView, _selectedIndex == 1 && !_fiveOrTen);
  Show(_detailsView, _selectedIndex == 2);
  Show(_clinchView, _selectedIndex == 3);
  if (!_scrollView) return;
  if (_selectedIndex == 1) {
    if (CompView* book = shownComponent()) _scrollView->setContentSize(book->frame().size());
  } else if (_selectedIndex == 2) {
    _scrollView->setBackgroundColor(kDetailsBackground);
    _scrollView->setScrollEnabled(true);
  } else {
    // The statistics scroll only where they are taller than the panel shows them (the upright quote page
    // shows 175 of their 230 points: the sell rows lay below its foot, over the tab bar's edge).
    const bool taller = _clinchView && _clinchView->frame().height() > _scrollView->frame().height();
    _scrollView->setScrollEnabled(taller);
    if (_clinchView) _scrollView->setContentSize(_clinchView->frame().size());
    // The books and the details leave the scroll view turned; the statistics start at their top.
    _scrollView->setContentOffset(QPointF(0, 0));
  }
}

// The outgoing component is found through _selectedIndex, so it must be told to leave before the
// index changes. A click on the tab already shown returns at once, sparing the component a
// needless disappear and appear.
void ShareStockRightView::showTab(int tab) {
  if (_selectedIndex == tab) return;
  subViewDisappear();
  _selectedIndex = tab;
  subViewAppear();
  refreshButtonState();
}

void ShareStockRightView::showFiveSpeedView() {
  showTab(1);
}

void ShareStockRightView::showDetailsView() {
  showTab(2);
}

void ShareStockRightView::showClinchView() {
  showTab(3);
}

// With the details shown (2), a tap on them asks for tab 1: the details disappear, the index
// becomes 1, the book appears, and then the buttons and hidden flags follow.
void ShareStockRightView::tappedToward(int tab) {
  subViewDisappear();
  if (_selectedIndex != tab) {
    _selectedIndex = tab;
    subViewAppear();
  }
  refreshButtonState();
}

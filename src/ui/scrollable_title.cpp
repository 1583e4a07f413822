/*
 * Shows the current stock's name, and in portrait its code, on the middle page of a three-page
 * scroll window with its neighbours on either side. Swipes and arrow clicks meet in updateLabels,
 * which turns the offset into a step, while a tap opens a picker; both ways lead to setFocus,
 * which fills the labels and, when the focus moved, switches the front page to the new stock. The
 * front page's model is the shared state: syscTitlesModel reads lists and focus from it, and
 * syncFocusToDatasource writes the focus back. initWithXibCode must run before any of this shows.
 */
#include "ui/scrollable_title.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>

#include "app/ui_public_proxy.h"
#include "config/setting_vars_proxy.h"
#include "kit/vz_trace.h"
#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "ui/frame_work.h"
#include "ui/look.h"

namespace {

constexpr const char* kFontFamily = "Helvetica";
constexpr double kNameFontPortrait = 18;
constexpr double kNameFontLandscape = 24;
constexpr double kCodeFont = 16;
constexpr double kMinimumFont = 10;
constexpr double kScrollableTitlePickerRowHeight = 40;
// Taps move less than this; more is a swipe of the scroll window.
constexpr double kTapSlop = 4;

const QRectF kPortraitFrame(0, 0, 206, 36);
const QRectF kPortraitLeftArrow(2, 3, 20, 30);
const QRectF kPortraitRightArrow(184, 3, 20, 30);
const QRectF kLandscapeFrame(240, 0, 175, 40);
const QRectF kLandscapeLeftArrow(2, 0, 50, 40);
const QRectF kLandscapeRightArrow(126, 0, 50, 40);
// A landscape title of exactly this height is split like a portrait one: names in the upper half,
// codes in the lower.
constexpr double kLandscapeHalfHeightTitle = 36;

// One line, centred, shrinking its font to fit the width down to 10 points, then cut at the tail.
class TitleLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  // Works on a copy of the font, so a shorter text set later starts again from the full size. An
  // 18 pixel name that is too wide is tried at 17, 16 and so on; only at 10 is it cut with an
  // ellipsis.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QFont shown = font();
    double size = shown.pixelSize() > 0 ? shown.pixelSize() : shown.pointSizeF();
    while (size > kMinimumFont && QFontMetricsF(shown).horizontalAdvance(text()) > width()) {
      size = std::max(kMinimumFont, size - 1);
      shown.setPixelSize(int(size));
    }
    painter.setFont(shown);
    painter.setPen(palette().color(QPalette::WindowText));
    const QString fitted = QFontMetricsF(shown).elidedText(text(), Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, fitted);
  }
};

QFont ScrollableTitleTitleFont(double points) {
  QFont font(kFontFamily);
  font.setPixelSize(int(points));
  return font;
}

// Plain widgets such as the labels take whole pixels, so their frames are rounded; a VZView gets
// the frame as it is.
void ScrollableTitleSetFrame(QWidget* view, const QRectF& frame) {
  if (auto* own = qobject_cast<VZView*>(view)) {
    own->setFrame(frame);
  } else if (view) {
    view->setGeometry(frame.toRect());
  }
}

// Keeps the rule that the list pointers are never null, so the rest of the code uses them
// untested. A list that is given stays shared with its giver.
VZSharedStrings OrEmpty(VZSharedStrings list) {
  return list ? std::move(list) : std::make_shared<QStringList>();
}

// Asks for the page in front at the moment of the call, so the answer can change after a page
// switch. Callers test for null.
ScrollableTitleModel* FrontModel() {
  QXUIFrameWork* frame = QXUIFrameWork::shareingUIFramework();
  return frame ? frame->getCurPageScrollableTitlesModel(0) : nullptr;
}

}  // namespace

// ---- ScrollableTitleModel

ScrollableTitleModel::ScrollableTitleModel()
    : _titles(std::make_shared<QStringList>()), _codes(std::make_shared<QStringList>()) {}

void ScrollableTitleModel::set_titles(VZSharedStrings titles) {
  _titles = OrEmpty(std::move(titles));
}

void ScrollableTitleModel::set_codes(VZSharedStrings codes) {
  _codes = OrEmpty(std::move(codes));
}

// Makes code the focused entry. A known code only moves the focus; a new one goes in at the focus,
// pushing the old entry back: with A, B, C and focus 1, inserting D gives A, D, B, C and focus 1
// is D. The lists are changed in place, so whoever shares them sees it.
void ScrollableTitleModel::insertCode(const QString& code, const QString& name) {
  if (code.isEmpty()) return;
  const QString shown = name.isEmpty() ? code : name;
  if (_foucusIdex < 0) _foucusIdex = 0;
  const int found = int(_codes->indexOf(code));
  if (found >= 0) {
    _foucusIdex = found;
    // A page that knows no name keeps the list's own name rather than showing the bare code.
    if (!name.isEmpty() && found < _titles->size() && (*_titles)[found] != name) (*_titles)[found] = name;
    return;
  }
  // Inserting past the end is not allowed in a QList; a focus equal to the size appends.
  if (_foucusIdex > _codes->size()) return;
  _codes->insert(_foucusIdex, code);
  // A names list shorter than the codes takes the name at its end rather than past it.
  _titles->insert(std::min<qsizetype>(_foucusIdex, _titles->size()), shown);
}

// ---- MyTouchView

MyTouchView::MyTouchView(QWidget* parent) : VZView(parent) {}

bool MyTouchView::touchesBegan(const QPointF& point) {
  _ptDown = point;
  _ptUp = QPointF(-1, -1);
  _fingerDown = mapToGlobal(point);
  return false;
}

bool MyTouchView::touchesEnded(const QPointF& point) {
  _ptUp = point;
  // A finger that travelled made a swipe of the scroll window, which cancels the tap. The view rides on
  // the window's content, so under a swipe the finger stays put in its own points: the way is measured
  // on the screen.
  const QPointF way = mapToGlobal(point) - _fingerDown;
  // A way of (3, 2) is a tap; one of (4, 0) is a swipe.
  const bool tap = std::max(std::abs(way.x()), std::abs(way.y())) < kTapSlop;
  if (tap && bounds().contains(_ptDown) && bounds().contains(_ptUp) && _delegate) _delegate->touchEvent(this);
  // Both points go back outside the bounds, so an end without a new beginning cannot count as a
  // tap.
  _ptDown = _ptUp = QPointF(-1, -1);
  return false;
}

// ---- ScrollableTitleView

ScrollableTitleView::ScrollableTitleView(QWidget* parent)
    : VZView(parent), _titles(std::make_shared<QStringList>()), _codes(std::make_shared<QStringList>()) {
  setBackgroundColor(Qt::transparent);
}

// Makes no parts either: the labels, arrows and scroll window come from initWithXibCode.
ScrollableTitleView::ScrollableTitleView(VZNibDecoding, QWidget* parent) : ScrollableTitleView(parent) {}

ScrollableTitleView::~ScrollableTitleView() {
  // The scroll window is a child widget and is deleted after this part of the object, so it must
  // not keep a delegate pointing here.
  if (_scrollView) _scrollView->setDelegate(nullptr);
}

bool ScrollableTitleView::PagesAreLandscape() {
  return VZIsLandscapeOrientation(QX_UI_Public_Proxy::GetPagesOrientation());
}

void ScrollableTitleView::set_titles(VZSharedStrings titles) {
  _titles = OrEmpty(std::move(titles));
}

void ScrollableTitleView::set_codes(VZSharedStrings codes) {
  _codes = OrEmpty(std::move(codes));
}

// The label has no parent yet; the caller must put it into the view tree. Its text colour follows
// the page orientation at the moment it is made.
QLabel* ScrollableTitleView::createLabelWithTextFont(const QFont& font) {
  auto* label = new TitleLabel(QStringLiteral("Label"));
  label->setFont(font);
  label->setAlignment(Qt::AlignCenter);
  // Touches pass through to the tap view, which shares the middle page with the centre labels.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, PagesAreLandscape() ? Qt::black : Qt::white);
  palette.setColor(QPalette::HighlightedText, Qt::white);
  label->setPalette(palette);
  return label;
}

// Builds the parts, then sizes and places them for the orientation. A part that exists is kept, so
// a second call makes no second set and connects no arrow twice.
ScrollableTitleView* ScrollableTitleView::initWithXibCode() {
  m_bLandscape = PagesAreLandscape();
  const QFont nameFont = ScrollableTitleTitleFont(m_bLandscape ? kNameFontLandscape : kNameFontPortrait);
  const QFont codeFont = ScrollableTitleTitleFont(kCodeFont);
  struct Part {
    // A reference to the member pointer, so that assigning part.label below fills the member
    // itself.
    QLabel*& label;
    const QFont& font;
    int tag;
  };
  for (const Part& part :
       {Part{_labelLeft, nameFont, kTagLeftName}, Part{_labelRight, nameFont, kTagRightName},
        Part{_labelCenter, nameFont, kTagCenterName}, Part{_labelLeftBottom, codeFont, kTagLeftCode},
        Part{_labelRightBottom, codeFont, kTagRightCode},
        Part{_labelCenterBottom, codeFont, kTagCenterCode}}) {
    if (part.label) continue;
    part.label = createLabelWithTextFont(part.font);
    VZSetTag(part.label, part.tag);
  }

  if (!_pTitleBackView) {
    _pTitleBackView = new MyTouchView;
    _pTitleBackView->setTag(kTagTouch);
    _pTitleBackView->set_delegate(this);
  }
  if (!_scrollView) {
    _scrollView = new VZScrollView;
    _scrollView->setPagingEnabled(true);
    _scrollView->setBounces(true);
    _scrollView->setTag(kTagScroll);
    _scrollView->setDelegate(this);
    _scrollView->setAccessibleName(QString::fromUtf8("切换滚轮"));
  }
  if (!_leftArrowBtn) {
    _leftArrowBtn = new VZButton;
    _leftArrowBtn->setTag(kTagLeftArrow);
    _leftArrowBtn->setAccessibleName(QString::fromUtf8("左切换箭头"));
    connect(_leftArrowBtn, &VZButton::clicked, this, &ScrollableTitleView::onClickedLeftArrowBtn);
    _rightArrowBtn = new VZButton;
    _rightArrowBtn->setTag(kTagRightArrow);
    _rightArrowBtn->setAccessibleName(QString::fromUtf8("右切换箭头"));
    connect(_rightArrowBtn, &VZButton::clicked, this, &ScrollableTitleView::onClickedRightArrowBtn);
  }

  // Set once every part exists and before setFrame, whose resize may call layoutTitle, which uses
  // the labels, the arrows and the tap view without testing them.
  m_bBuilt = true;
  if (!m_bLandscape) {
    setFrame(kPortraitFrame);
    layoutTitle();
    // After layoutTitle, which in portrait gives the arrows places of its own.
    _leftArrowBtn->setFrame(kPortraitLeftArrow);
    _rightArrowBtn->setFrame(kPortraitRightArrow);
    _leftArrowBtn->setBackgroundImage(UIImagePlus::imageNamed("left_arrow.png"), VZControlState::Normal);
    _rightArrowBtn->setBackgroundImage(UIImagePlus::imageNamed("right_arrow.png"), VZControlState::Normal);
    setTag(3);
    for (QWidget* part : std::initializer_list<QWidget*>{_pTitleBackView, _labelRightBottom,
                                                         _labelCenterBottom, _labelLeftBottom})
      VZAddSubview(_scrollView, part);
  } else {
    setFrame(kLandscapeFrame);
    layoutTitle();
    _leftArrowBtn->setFrame(kLandscapeLeftArrow);
    _rightArrowBtn->setFrame(kLandscapeRightArrow);
    _leftArrowBtn->setBackgroundImage(UIImagePlus::imageNamed("left_arrow_hengping.png"),
                                      VZControlState::Normal);
    _rightArrowBtn->setBackgroundImage(UIImagePlus::imageNamed("right_arrow_hengping.png"),
                                       VZControlState::Normal);
    _leftArrowBtn->setBackgroundImage(UIImagePlus::imageNamed("left_arrow_hightlight_hengping.png"),
                                      VZControlState::Highlighted);
    _rightArrowBtn->setBackgroundImage(UIImagePlus::imageNamed("right_arrow_hightlight_hengping.png"),
                                       VZControlState::Highlighted);
    // The landscape title shows names only: the code labels and the tap view stay the view's own, hidden,
    // so that they go with it.
    for (QWidget* part : std::initializer_list<QWidget*>{_pTitleBackView, _labelRightBottom,
                                                         _labelCenterBottom, _labelLeftBottom}) {
      part->setParent(this);
      part->hide();
    }
  }
  for (QWidget* part : std::initializer_list<QWidget*>{_labelRight, _labelCenter, _labelLeft})
    VZAddSubview(_scrollView, part);
  for (QWidget* part : std::initializer_list<QWidget*>{_scrollView, _rightArrowBtn, _leftArrowBtn})
    VZAddSubview(this, part);
  // The parts take their places for the view's size once they are all in.
  const QRectF left = _leftArrowBtn->frame(), right = _rightArrowBtn->frame();
  layoutTitle();
  // The fixed arrow frames are put back after the second layout. A later resize in portrait does
  // move the arrows beside the scroll window.
  _leftArrowBtn->setFrame(left);
  _rightArrowBtn->setFrame(right);
  return this;
}

void ScrollableTitleView::resizeEvent(QResizeEvent* event) {
  VZView::resizeEvent(event);
  // A resize can arrive before the parts are made, when there is nothing to lay out.
  if (m_bBuilt) layoutTitle();
}

void ScrollableTitleView::layoutTitle() {
  if (!_scrollView) return;
  const bool landscape = PagesAreLandscape();
  const double w = frame().width(), h = frame().height();
  const double left = (w - kPageWidth) / 2;
  // The window is exactly one page wide and centred, so paging comes to rest with one title in
  // sight.
  _scrollView->setFrame(QRectF(left, 0, kPageWidth, h));
  if (!landscape) {
    _leftArrowBtn->setFrame(QRectF(left - 30, h / 2 - 20, 30, 40));
    _rightArrowBtn->setFrame(QRectF(left + kPageWidth, h / 2 - 20, 30, 40));
  }
  // In portrait at height 36 the names take 0 to 18 and the codes 18 to 36; a landscape title 40
  // high gives the names all 40.
  const double nameHeight = !landscape || h == kLandscapeHalfHeightTitle ? h / 2 : h;
  // Content frames are placed at the origin, then the window shows the centre page.
  _scrollView->setContentOffset(QPointF(0, 0));
  QLabel* names[] = {_labelLeft, _labelCenter, _labelRight};
  QLabel* codes[] = {_labelLeftBottom, _labelCenterBottom, _labelRightBottom};
  for (int page = 0; page < 3; ++page) {
    ScrollableTitleSetFrame(names[page], QRectF(kPageWidth * page, 0, kPageWidth, nameHeight));
    ScrollableTitleSetFrame(codes[page], QRectF(kPageWidth * page, h / 2, kPageWidth, h / 2));
  }
  _pTitleBackView->setFrame(QRectF(kPageWidth, 0, kPageWidth, h));
  _scrollView->setContentSize(QSizeF(3 * kPageWidth, nameHeight));
  _scrollView->setContentOffset(QPointF(kPageWidth, 0));
}

// An index outside the list gives a null text, so names and codes may differ in length.
QString ScrollableTitleView::titleAt(int index) const {
  return index >= 0 && index < _titles->size() ? (*_titles)[index] : QString();
}

QString ScrollableTitleView::codeAt(int index) const {
  return index >= 0 && index < _codes->size() ? (*_codes)[index] : QString();
}

// Brings index into the list, fills the three pages and switches the front page if the focus
// moved. Without titles or before the labels are made it changes nothing, not even the focus.
void ScrollableTitleView::setFocus(int index) {
  const int n = int(_titles->size());
  const int m = int(_codes->size());
  if (n == 0 || !_labelCenter) return;
  for (QLabel* code : {_labelLeftBottom, _labelCenterBottom, _labelRightBottom}) code->setText(QString());
  const int before = _indexFocused;
  int left = 0, right = 0;
  if (n == 1) {
    _indexFocused = 0;
  } else if (n == 2) {
    // With two titles both neighbours are the other one, so a swipe either way reaches it. Index
    // -1 gives 1 and index 2 gives 0.
    _indexFocused = index < 0 ? 1 : (index <= 1 ? index : 0);
    left = right = 1 - _indexFocused;
  } else {
    // With five titles, index -1 focuses 4 with neighbours 3 and 0, and index 5 focuses 0 with
    // neighbours 4 and 1.
    _indexFocused = index < 0 ? n - 1 : (index < n ? index : 0);
    left = _indexFocused == 0 ? n - 1 : _indexFocused - 1;
    right = _indexFocused == n - 1 ? 0 : _indexFocused + 1;
  }
  _labelLeft->setText(titleAt(left));
  _labelCenter->setText(titleAt(_indexFocused));
  _labelRight->setText(titleAt(right));
  // Codes show only where the code list has them (two stocks need both codes).
  if ((n == 1 && m >= 1) || (n == 2 && m >= 2) || n >= 3) {
    _labelLeftBottom->setText(codeAt(left));
    _labelCenterBottom->setText(codeAt(_indexFocused));
    _labelRightBottom->setText(codeAt(right));
  }
  // Focusing the same entry again only refreshes the labels. A title without a code also switches
  // nothing.
  if (_indexFocused < m && _indexFocused != before) switchPageTo((*_codes)[_indexFocused]);
}

void ScrollableTitleView::switchPageTo(const QString& code) {
  QX_Setting_Vars_Proxy::SetStockCode(code);
  // Must come before the navigation: the model is looked up through the front page, which may be
  // another one afterwards.
  syncFocusToDatasource();
  QXUIFrameWork* frame = QXUIFrameWork::shareingUIFramework();
  // Without a model on the front page the stock code is stored, but no page is opened.
  if (!frame || !frame->getCurPageScrollableTitlesModel(0)) return;
  auto* page = qobject_cast<PageView*>(frame->getCurPage());
  if (!page) return;
  // The navigation may free the page, so it is watched before it is used again.
  QPointer<PageView> shown(page);
  VZPageData data = page->getPageData();
  data->insert(kVZPageParamStockCode, code);
  // The page goes to itself with another stock, so the old page id is its own.
  data->insert(kVZPageParamOldPageId, page->getPageId());
  frame->goToPageWithId(page->getPageId(), data);
  // Only a page that survived and is still in front is told to request its data again.
  if (shown && frame->getCurPage() == shown) shown->setNeedRequest();
}

void ScrollableTitleView::syncFocusToDatasource() {
  if (ScrollableTitleModel* model = FrontModel()) model->set_foucusIdex(_indexFocused);
}

// Without a front model the view keeps the lists and focus it has and only refreshes its labels.
void ScrollableTitleView::syscTitlesModel() {
  if (ScrollableTitleModel* model = FrontModel()) {
    _titles = model->titles();
    _codes = model->codes();
    _indexFocused = model->foucusIdex();
    const bool alone = _titles->size() < 2;
    // Both arrows are made together, so testing one is enough.
    if (_leftArrowBtn) {
      VZSetHidden(_leftArrowBtn, alone);
      VZSetHidden(_rightArrowBtn, alone);
    }
  }
  // The focus was already taken over above, so setFocus sees no move and switches no page, unless
  // the model's index lies outside the list and is wrapped.
  setFocus(_indexFocused);
}

void ScrollableTitleView::updateLabels() {
  if (!_scrollView) return;
  const double x = _scrollView->contentOffset().x();
  // With W for the page width, resting at 0 steps back, at W stays and at 2W steps forward. An
  // offset of 3W or more counts as no step.
  const int step = x < kPageWidth ? -1 : (x < 2 * kPageWidth ? 0 : (x < 3 * kPageWidth ? 1 : 0));
  if (step != 0) {
    if (_titles->size() < 2)
      Fun_Vz_Trace_ToFile("ScrollableTitleView: %d stock(s) in the list, no other stock to step to",
                          int(_titles->size()));
    setFocus(_indexFocused + step);
  }
  // The centre label now holds the title just scrolled to, so jumping back to the middle page
  // shows the same text. A further end call then finds the centre and steps no more.
  _scrollView->setContentOffset(QPointF(kPageWidth, 0));
  // Needed as well as the write in switchPageTo, which does not run for an entry without a code.
  syncFocusToDatasource();
}

void ScrollableTitleView::onClickedLeftArrowBtn() {
  if (!_scrollView) return;
  // Puts the window where a finished swipe would leave it, so that updateLabels handles both
  // alike; the right arrow does the same with the last page.
  _scrollView->setContentOffset(QPointF(0, 0));
  updateLabels();
}

void ScrollableTitleView::onClickedRightArrowBtn() {
  if (!_scrollView) return;
  _scrollView->setContentOffset(QPointF(2 * kPageWidth, 0));
  updateLabels();
}

void ScrollableTitleView::scrollViewDidEndDragging(VZScrollView*, bool willDecelerate) {
  // When the window still glides, its offset is not final; scrollViewDidEndDecelerating takes
  // over.
  if (!willDecelerate) updateLabels();
}

void ScrollableTitleView::scrollViewDidEndDecelerating(VZScrollView*) {
  updateLabels();
}

void ScrollableTitleView::scrollViewDidEndScrollingAnimation(VZScrollView*) {
  updateLabels();
}

void ScrollableTitleView::touchEvent(MyTouchView*) {
  showPicker();
}

void ScrollableTitleView::showPicker() {
  if (_titles->isEmpty()) {
    Fun_Vz_Trace_ToFile("ScrollableTitleView: no stocks to pick from, the picker stays closed");
    return;
  }
  auto* picker = new CustomPickerView(this);
  // The delegate answers the row count and texts, so it is set before a row is selected and the
  // picker is shown.
  picker->setDelegate(this);
  picker->setSelcetRow(_indexFocused, 0);
  picker->show();
}

void ScrollableTitleView::pickDone(VZPickerView* picker) {
  // A null picker is treated like one without a selection.
  const int row = picker ? picker->selectedRowInComponent(0) : -1;
  if (row < 0) {
    Fun_Vz_Trace_ToFile("ScrollableTitleView: the picker answered no row");
    return;
  }
  // Rows follow the order of the titles, so the row is the focus index. Picking the current stock
  // switches no page.
  setFocus(row);
  syncFocusToDatasource();
}

// Nothing to undo: the focus changes only in pickDone.
void ScrollableTitleView::pickCancel(VZPickerView*) {}

int ScrollableTitleView::numberOfComponentsInPickerView(VZPickerView*) {
  return 1;
}

int ScrollableTitleView::numberOfRowsInComponent(VZPickerView*, int) {
  return int(_titles->size());
}

double ScrollableTitleView::rowHeightForComponent(VZPickerView*, int) {
  return kScrollableTitlePickerRowHeight;
}

QString ScrollableTitleView::titleForRow(VZPickerView*, int row, int) {
  // Rows are counted by the titles, so with three titles and two codes the last row has no text.
  if (row < 0 || row >= _titles->size() || row >= _codes->size()) return QString();
  // Both values are filled in by one arg call, so a "%2" inside a name is not taken for a
  // placeholder.
  return QString("%1  %2").arg((*_titles)[row], (*_codes)[row]);
}

// The scrollable stock title of a stock page opened from a list: the navigation bar shows the current
// stock with the previous and next stock of that list beside it, in a scroll window three pages wide.
// A swipe or an arrow steps one stock back or forward (wrapping at both ends), a tap on the title (in
// portrait) opens a picker over the whole list; every step writes the new code into the page parameters
// with "Old_PageId" and shows the page again, so that it requests the new stock.
//
// ScrollableTitleModel is the list of one tab and stack, which the tab frame keeps; list pages fill it,
// every page opened with a stock code puts its stock in. The view shares the model's two lists after a
// sync, so later inserts show; its focus goes back to the model after every step.
#pragma once

#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <memory>

#include "platform/ui/picker_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"
#include "ui/custom_picker_view.h"
#include "ui/page_view.h"

class QLabel;
class VZButton;

// A list the model and the views showing it share.
using VZSharedStrings = std::shared_ptr<QStringList>;

class ScrollableTitleModel {
 public:
  ScrollableTitleModel();

  // Puts the stock in the list: focuses it when the code is there (renaming it when a name is given and
  // differs), else inserts it at the focus, which it then holds, named by its code when no name is
  // given. Without a code nothing happens.
  void insertCode(const QString& code, const QString& name);

  int groupId() const { return _groupId; }
  void set_groupId(int groupId) { _groupId = groupId; }
  int foucusIdex() const { return _foucusIdex; }
  void set_foucusIdex(int index) { _foucusIdex = index; }
  // The list objects themselves, never copies; a null list is taken as a new empty one.
  const VZSharedStrings& titles() const { return _titles; }
  void set_titles(VZSharedStrings titles);
  const VZSharedStrings& codes() const { return _codes; }
  void set_codes(VZSharedStrings codes);

 private:
  int _groupId = -1;
  int _foucusIdex = -1;
  VZSharedStrings _titles;
  VZSharedStrings _codes;
};

class MyTouchView;

class MyTouchViewDelegate {
 public:
  virtual ~MyTouchViewDelegate() = default;
  virtual void touchEvent(MyTouchView* view) = 0;
};

// Lies under the title's centre page and turns a tap (down and up inside it, no swipe) into touchEvent.
class MyTouchView : public VZView {
  Q_OBJECT

 public:
  explicit MyTouchView(QWidget* parent = nullptr);
  MyTouchViewDelegate* delegate() const { return _delegate; }
  void set_delegate(MyTouchViewDelegate* delegate) { _delegate = delegate; }

 protected:
  // The touch goes on to the scroll window as well, which may make a swipe of it.
  bool touchesBegan(const QPointF& point) override;
  bool touchesEnded(const QPointF& point) override;

 private:
  MyTouchViewDelegate* _delegate = nullptr;
  QPointF _ptDown{-1, -1};
  QPointF _ptUp{-1, -1};
  // Where the finger came down on the screen.
  QPointF _fingerDown;
};

class ScrollableTitleView : public VZView,
                            public IVZTitleView,
                            public MyTouchViewDelegate,
                            public IVZScrollViewDelegate,
                            public IVZPickerViewDataSource,
                            public IVZPickerViewDelegate,
                            public CustomPickerViewDelegate {
  Q_OBJECT

 public:
  // The parts' tags.
  static constexpr int kTagScroll = 1, kTagLeftArrow = 2, kTagRightArrow = 3, kTagTouch = 4;
  static constexpr int kTagLeftName = 1, kTagRightName = 2, kTagCenterName = 3;
  static constexpr int kTagLeftCode = 5, kTagRightCode = 6, kTagCenterCode = 7;
  // The width of one page of the scroll window.
  static constexpr double kPageWidth = 105;

  explicit ScrollableTitleView(QWidget* parent = nullptr);
  ScrollableTitleView(VZNibDecoding, QWidget* parent);
  ~ScrollableTitleView() override;

  // Builds the parts for the page orientation now; the page calls it once after its nib is read.
  ScrollableTitleView* initWithXibCode();
  // A new label for a name or a code ("Label" until the first sync).
  QLabel* createLabelWithTextFont(const QFont& font);

  // Shows the stock at index (wrapping); a new focus with a code switches the page to it.
  void setFocus(int index);
  using QWidget::setFocus;
  // Lists and focus from the model of the tab and stack in front, then shows the focus.
  void syscTitlesModel();
  void syncFocusToDatasource();
  // After a scroll: the page the window rests on steps one stock back or forward.
  void updateLabels();
  void updateLabelsNewIndex() { setFocus(_indexFocused); }
  void onClickedLeftArrowBtn();
  void onClickedRightArrowBtn();
  void showPicker();

  int indexFocused() const { return _indexFocused; }
  const VZSharedStrings& titles() const { return _titles; }
  void set_titles(VZSharedStrings titles);
  const VZSharedStrings& codes() const { return _codes; }
  void set_codes(VZSharedStrings codes);
  bool isLandscapeTitle() const { return m_bLandscape; }

  QLabel* labelLeft() const { return _labelLeft; }
  QLabel* labelCenter() const { return _labelCenter; }
  QLabel* labelRight() const { return _labelRight; }
  QLabel* labelLeftBottom() const { return _labelLeftBottom; }
  QLabel* labelCenterBottom() const { return _labelCenterBottom; }
  QLabel* labelRightBottom() const { return _labelRightBottom; }
  VZScrollView* scrollView() const { return _scrollView; }
  MyTouchView* touchView() const { return _pTitleBackView; }
  VZButton* leftArrowBtn() const { return _leftArrowBtn; }
  VZButton* rightArrowBtn() const { return _rightArrowBtn; }

  // IVZTitleView: the stock names are the title; page titles leave it unchanged.
  void setTitle(const QString&, const QString&) override {}
  void syncTitles() override { syscTitlesModel(); }

  void touchEvent(MyTouchView* view) override;

  void scrollViewDidEndDragging(VZScrollView* scrollView, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(VZScrollView* scrollView) override;
  void scrollViewDidEndScrollingAnimation(VZScrollView* scrollView) override;

  int numberOfComponentsInPickerView(VZPickerView* picker) override;
  int numberOfRowsInComponent(VZPickerView* picker, int component) override;
  double rowHeightForComponent(VZPickerView* picker, int component) override;
  QString titleForRow(VZPickerView* picker, int row, int component) override;

  void pickDone(VZPickerView* picker) override;
  void pickCancel(VZPickerView* picker) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  static bool PagesAreLandscape();
  // The layout for the view's size.
  void layoutTitle();
  void switchPageTo(const QString& code);
  QString titleAt(int index) const;
  QString codeAt(int index) const;

  QLabel* _labelLeft = nullptr;
  QLabel* _labelCenter = nullptr;
  QLabel* _labelRight = nullptr;
  QLabel* _labelLeftBottom = nullptr;
  QLabel* _labelCenterBottom = nullptr;
  QLabel* _labelRightBottom = nullptr;
  VZScrollView* _scrollView = nullptr;
  MyTouchView* _pTitleBackView = nullptr;
  VZButton* _leftArrowBtn = nullptr;
  VZButton* _rightArrowBtn = nullptr;
  int _indexFocused = 1;
  VZSharedStrings _titles;
  VZSharedStrings _codes;
  bool m_bLandscape = false;
  bool m_bBuilt = false;
};

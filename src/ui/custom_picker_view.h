// CustomPickerView: the app's one modal choice panel. A translucent layer over the screen with a picker
// wheel that slides up from the bottom above a bar holding "取 消" (Cancel) and "确 定" (OK). Whoever
// opens it answers the wheel's rows (it is the wheel's data source and delegate) and hears OK or Cancel
// with the wheel, from which it reads the chosen rows. The panel only shows, preselects and reports.
//
// Usual use: new CustomPickerView(owner), setDelegate(owner), one setSelcetRow per component, show(), and
// forget it: the screen holds the panel until it has closed, then frees it. Owners make a new panel for
// each opening. The notification "qx_close_pickerview" closes every open panel without telling the
// delegates.
#pragma once

#include <QMap>
#include <QPointF>
#include <QPointer>

#include "platform/notification_center.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/view.h"

class VZButton;
class VZGlide;
class VZImageView;
class VZPickerView;
class IVZPickerViewDataSource;
class IVZPickerViewDelegate;

// Told of OK and Cancel, each with the panel's wheel.
class CustomPickerViewDelegate {
 public:
  virtual ~CustomPickerViewDelegate() = default;
  virtual void pickDone(VZPickerView* picker) = 0;
  virtual void pickCancel(VZPickerView* picker) = 0;
};

// The notification that closes every open panel.
inline constexpr const char* kVZNoticeClosePicker = "qx_close_pickerview";
// The pictures of the bar and the buttons.
inline constexpr const char* kPickerBarBackImage = "picker_bar_back.png";
inline constexpr const char* kPickerOkImage = "pick_btn_sure.png";
inline constexpr const char* kPickerOkPressedImage = "pick_btn_ok_press.png";
inline constexpr const char* kPickerCancelImage = "pick_btn_cancle.png";
inline constexpr const char* kPickerCancelPressedImage = "pick_btn_cancel_press.png";

class CustomPickerView : public VZView {
  Q_OBJECT

 public:
  // The tags of the parts.
  static constexpr int kTagPanel = 4;
  static constexpr int kTagWheel = 1;
  static constexpr int kTagBar = 2;
  static constexpr int kTagOk = 3;
  static constexpr int kTagCancel = 4;
  // The bar's height; the wheel stands right above it.
  static constexpr double kBarHeight = 67;
  // OK and Cancel reach the delegate this long after the tap, once the panel slides away.
  static constexpr int kDelegateDelayMs = 250;

  // The owner answers the wheel's rows; both are borrowed. An owner that is a QObject and goes first
  // takes its rows with it: the wheel empties and the panel closes.
  CustomPickerView(IVZPickerViewDataSource* dataSource, IVZPickerViewDelegate* delegate);
  // One owner that answers both.
  template <class Owner>
  explicit CustomPickerView(Owner* owner)
      : CustomPickerView(static_cast<IVZPickerViewDataSource*>(owner),
                         static_cast<IVZPickerViewDelegate*>(owner)) {}
  ~CustomPickerView() override;

  // Borrowed; a QObject delegate that goes first is dropped.
  void setDelegate(CustomPickerViewDelegate* delegate) { m_delegate.set(delegate); }
  CustomPickerViewDelegate* delegate() const { return m_delegate.get(); }

  // The row to select in that component when the panel shows; a later call for it replaces the row.
  void setSelcetRow(int row, int component);
  // Row 0 of component 0 unless set otherwise.
  const QMap<int, int>& selectRows() const { return _selectRow; }

  // On the screen, over the application frame: the pop-up layer of the main view's window (the main
  // view itself when it has no window layers). Without a main view nothing shows and the panel is freed
  // on the next turn unless someone holds it.
  void show();
  // Slides the wheel down and then leaves the screen; tells the delegate nothing.
  void close();
  bool isShown() const { return m_bShown; }
  bool isClosing() const { return m_bClosing; }

  // OK and Cancel: close, then tell the delegate 0.25 s later.
  void pickDone();
  void pickCancel();
  void doneEvent();
  void cancelEvent();

  // OK or Cancel tapped, the delegate not told yet.
  bool isAnswerPending() const;
  // Moves the pause before the answer to the views' clock (a timer does so on screen; tests step it).
  void stepAnimation();

  void loadSelectRow();
  void reloadPicker();
  void reloadPickerComponent(int component);
  void selectRow(int row, int component, bool animated);

  VZPickerView* picker() const { return _pPickView; }
  VZButton* okButton() const { return _okBtn; }
  VZButton* cancelButton() const { return _cancelBtn; }
  VZImageView* barView() const { return _imageview; }

 protected:
  // A tap on the dimmed area outside the bar cancels.
  bool touchesBegan(const QPointF& point) override;
  bool touchesEnded(const QPointF& point) override;
  // The host's resizes (the window turned): a shown panel spans the application frame again, the wheel
  // right above the bar.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void initOkAndCancelBtnStyle();
  // The bar and the buttons at the bottom edge of the panel's current height, as wide as the panel.
  void layoutBottomBar();
  void animationDidStop(const QString& animationId, bool finished);
  void ownerGone();
  void tellLater(bool done);
  void answerDelayEnded();

  VZPickerView* _pPickView = nullptr;
  VZImageView* _imageview = nullptr;
  VZButton* _okBtn = nullptr;
  VZButton* _cancelBtn = nullptr;
  QMap<int, int> _selectRow;
  VZWeakDelegate<CustomPickerViewDelegate> m_delegate;
  QPointF _ptDown{0, 0};
  VZGlide* m_pAnswerDelay = nullptr;
  bool m_bTellDone = false;
  bool m_bShown = false;
  bool m_bClosing = false;
  // "close the picker" while shown.
  VZObservations m_closeNotice{this};
};

/*
 * Builds the keep-online panel in code and turns drags of its pin into minutes. The pin passes its
 * touches on as global points; the panel converts them to its own coordinates, adds the horizontal
 * difference to the pin's position and lets place() set pin, bar, label and m_time together. A
 * preset value goes through the same place(), so the four change in one spot. The confirm button
 * hands m_time to the delegate.
 */
#include "trade/session/set_time_view.h"

#include <QLabel>

#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"
#include "platform/ui/image_view.h"

namespace {

const QColor kGround(221, 217, 214);
const QColor kMinutesColour(57, 122, 180);
// The margin around the knob picture inside the pin's frame: it makes the touch area 20 points
// wider and 10 higher than the picture.
constexpr int kPinInsetX = 10, kPinInsetY = 5;

// The extra style follows "color: black", so a colour given there wins, as it does for the minutes
// label.
QLabel* GroundLabel(const QString& text, const QRect& frame, QWidget* parent,
                    const QString& extra = QString()) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(frame);
  label->setStyleSheet(QStringLiteral("background: %1; color: black; %2").arg(kGround.name(), extra));
  return label;
}

VZImageView* Picture(const char* name, const QPointF& at, QWidget* parent) {
  auto* view = new VZImageView(UIImagePlus::imageNamed(QString::fromLatin1(name)), parent);
  view->setFrame(QRectF(at, view->image().size()));
  return view;
}

}  // namespace

// Maps x 43 to 244 linearly onto 5 to 180 and cuts the fraction: x = 100 gives 57 / 201 * 175 + 5
// = 54.6, so 54.
int VZKeepOnlineMinutesAt(int x) {
  const float minutes = float(x - SetTimeView::kPinLeft) / 201.0f * 175.0f + 5.0f;
  return int(minutes);
}

// The inverse, also cut, so a round trip can lose a minute: 10 gives x = 48, and x = 48 reads back
// as 9.
int VZKeepOnlinePinX(int minutes) {
  const int scaled = (minutes - SetTimeView::kMinMinutes) * 201;
  return int(float(scaled) / 175.0f + 43.0f);
}

// The pin.

CustomPin::CustomPin(QWidget* parent) : VZView(parent) {
  setBackgroundColor(Qt::transparent);
}

CustomPin::~CustomPin() {
  _delegate = nullptr;
}

bool CustomPin::touchesBegan(const QPointF& point) {
  if (_delegate) _delegate->pinBegin(touchAt(point));
  return true;
}

bool CustomPin::touchesMoved(const QPointF& point) {
  if (_delegate) _delegate->pinMoved(touchAt(point));
  return true;
}

bool CustomPin::touchesEnded(const QPointF& point) {
  if (_delegate) _delegate->pinEnded(touchAt(point));
  return true;
}

// The panel.

SetTimeView::SetTimeView(QWidget* parent) : VZView(parent) {
  build();
}

SetTimeView::~SetTimeView() {
  // The pin is a child widget and is deleted after this body has run, so its plain pointer to the
  // panel is cleared first.
  if (_pin) _pin->setDelegate(nullptr);
}

void SetTimeView::build() {
  setBackgroundColor(Qt::transparent);
  _subView = new VZView(this);
  _subView->setFrame(QRectF(0, 0, 320, 151));
  _subView->setBackgroundColor(kGround);
  GroundLabel(QStringLiteral("保持在线"), QRect(85, 8, 70, 20), this);
  _msg = GroundLabel(QStringLiteral("10"), QRect(160, 8, 30, 20), this,
                     QStringLiteral("color: rgb(%1, %2, %3);")
                         .arg(kMinutesColour.red())
                         .arg(kMinutesColour.green())
                         .arg(kMinutesColour.blue()));
  _msg->setAlignment(Qt::AlignCenter);
  GroundLabel(QStringLiteral("分钟"), QRect(195, 8, 40, 20), this);
  QLabel* hint =
      GroundLabel(QStringLiteral("退回后台或锁屏，重新回到软件，为您自动登录交易"), QRect(0, 28, 320, 20),
                  this, QStringLiteral("font-family: Helvetica; font-size: 12px;"));
  hint->setAlignment(Qt::AlignCenter);
  GroundLabel(QStringLiteral("5"), QRect(50, 50, 25, 15), this)->setAlignment(Qt::AlignCenter);
  GroundLabel(QStringLiteral("180"), QRect(250, 50, 30, 15), this)->setAlignment(Qt::AlignCenter);
  m_footer = Picture("wt_timeset_footer.png", QPointF(0, 151), this);
  VZImageView* header = Picture("wt_timeset_header.png", QPointF(0, 0), this);
  header->setFrame(QRectF(0, 0, 320, header->image().size().height()));
  Picture("wt_left_spot.png", QPointF(58, 70), this);
  VZImageView* grey = Picture("wt_gray_banner.png", QPointF(kBarX, 73), this);
  grey->setFrame(QRectF(kBarX, 73, 190, grey->image().size().height()));
  Picture("wt_right_spot.png", QPointF(259, 70), this);
  _blueImgView = Picture("wt_blue_banner.png", QPointF(kBarX, 73), this);
  _blueImgView->setFrame(QRectF(kBarX, 73, 6, _blueImgView->image().size().height()));
  _pin = new CustomPin(this);
  auto* knob = new VZImageView(UIImagePlus::imageNamed(QStringLiteral("wt_pin.png")), _pin);
  knob->setFrame(QRectF(QPointF(kPinInsetX, kPinInsetY), knob->image().size()));
  // Mouse events must pass through the picture to the pin, which is what reports the touches.
  knob->setAttribute(Qt::WA_TransparentForMouseEvents);
  _pin->setFrame(QRectF(49, 61, knob->image().size().width() + 2 * kPinInsetX,
                        knob->image().size().height() + 2 * kPinInsetY));
  _pin->setDelegate(this);
  const VZImage face = UIImagePlus::imageNamed(QStringLiteral("wt_timeset_confirm.png"));
  m_confirm = new VZButton(this);
  m_confirm->setFrame(QRectF(160 - face.size().width() / 2, 105, face.size().width(), face.size().height()));
  m_confirm->setBackgroundImage(face, VZControlState::Normal);
  m_confirm->setNormalTitle(QStringLiteral("确定"));
  m_confirm->setTitleColor(Qt::black, VZControlState::Normal);
  connect(m_confirm, &VZButton::clicked, this, &SetTimeView::timeSettingOK);
}

double SetTimeView::contentHeight() const {
  return m_footer ? m_footer->frame().bottom() : 151;
}

bool SetTimeView::setMsgAndPin(int minutes) {
  if (minutes < kMinMinutes || minutes > kMaxMinutes) minutes = kStartMinutes;
  // The minutes go along with x so that the label shows exactly the value asked for and not the
  // one read back from the cut position.
  place(VZKeepOnlinePinX(minutes), &minutes);
  return true;
}

void SetTimeView::timeSettingOK() {
  if (_delegate) _delegate->setTime(this, m_time);
}

QPointF SetTimeView::touchPoint(const VZTouchSet& touches) const {
  // Panel coordinates are needed because the pin moves during the drag; a point measured within
  // the pin would shift with it.
  return touches.isEmpty() ? QPointF(0, 0) : QPointF(mapFromGlobal(touches.first()));
}

void SetTimeView::pinBegin(const VZTouchSet& touches) {
  _startPoint = touchPoint(touches);
}

void SetTimeView::pinMoved(const VZTouchSet& touches) {
  relayout(touches);
}

void SetTimeView::pinEnded(const VZTouchSet& touches) {
  relayout(touches);
}

void SetTimeView::relayout(const VZTouchSet& touches) {
  const QPointF location = touchPoint(touches);
  const int dx = int(location.x() - _startPoint.x());
  // Each move is measured from the previous one, so the start point advances even while the pin is
  // held at an end.
  _startPoint = location;
  place(int(_pin->frame().x() + dx), nullptr);
}

void SetTimeView::place(int x, const int* minutes) {
  const QRectF pin = _pin->frame();
  const QRectF blue = _blueImgView->frame();
  // The bar ends under the middle of the pin: for a pin 40 wide at x = 100 it is 100 + 20 - 70 =
  // 50 long. Near the left end the result can be negative, which is drawn as 0.
  const int width = int(x + pin.width() / 2 - blue.x());
  int bar = 0;
  if (x < kPinLeft) {
    x = kPinLeft;
    m_time = kMinMinutes;
  } else if (x < kPinRight + 1) {
    m_time = minutes ? *minutes : VZKeepOnlineMinutesAt(x);
    bar = width >= 1 ? width : 0;
  } else {
    x = kPinRight;
    m_time = kMaxMinutes;
    bar = kBlueFull;
  }
  _pin->setFrame(QRectF(x, pin.y(), pin.width(), pin.height()));
  _blueImgView->setFrame(QRectF(blue.x(), blue.y(), bar, blue.height()));
  _msg->setText(QString::number(m_time));
}

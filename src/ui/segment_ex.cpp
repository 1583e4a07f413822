/*
 * Lays out equally wide buttons once, in the constructor, and later finds them again by tag to
 * change their look. A tap (segmentPressed) and a selection from code (setSelectedSegmentIndex)
 * take the same three steps: old segment to normal, new index stored, new segment to pressed. The
 * first step needs the old index, so the order matters.
 */
#include "ui/segment_ex.h"

#include <QFont>

#include "platform/ui/button.h"
#include "platform/ui/image_plus.h"

namespace {

constexpr const char* kSegmentFontFamily = "Helvetica";
constexpr int kSegmentFontPoints = 13;

}  // namespace

SegmentEx::SegmentEx(QWidget* parent) : VZView(parent) {}

SegmentEx::SegmentEx(const QStringList& titles, const QRectF& frame, QWidget* parent) : VZView(parent) {
  // This return also keeps the width division below from running with a count of zero.
  if (titles.isEmpty()) {
    setFrame(QRectF());
    return;
  }
  setFrame(frame);
  _nCount = static_cast<int>(titles.size());
  // A frame 300 wide with three titles gives width 100 and buttons at x 0, 100 and 200.
  const double width = frame.width() / _nCount;
  QFont font(kSegmentFontFamily);
  font.setPixelSize(kSegmentFontPoints);
  for (int i = 0; i < _nCount; ++i) {
    auto* button = new VZButton(this);
    button->setFrame(QRectF(i * width, 0, width, frame.height()));
    button->setTitle(titles[i], VZControlState::Normal);
    button->setTag(i + 1);
    button->setTitleFont(font);
    connect(button, &VZButton::clicked, this, [this, button] { segmentPressed(button); });
    // Looks the button up by its tag, so it must come after setTag.
    setSegmentLook(i, false);
  }
  _selectedSegmentIndex = 0;
  changeSegmentImageToPressed(0);
}

QString SegmentEx::getImageNameFromSegmentIndex(int index, bool pressed) const {
  // Index 0 is tested first, so a single segment gets the left picture; two segments get left and
  // right and no middle.
  if (index == 0) return pressed ? kSegmentLeftPressed : kSegmentLeftNormal;
  if (index == _nCount - 1) return pressed ? kSegmentRightPressed : kSegmentRightNormal;
  return pressed ? kSegmentMiddlePressed : kSegmentMiddleNormal;
}

VZButton* SegmentEx::segmentButton(int index) const {
  return qobject_cast<VZButton*>(VZViewWithTagWithoutSelf(const_cast<SegmentEx*>(this), index + 1));
}

void SegmentEx::setSegmentLook(int index, bool pressed) {
  VZButton* button = segmentButton(index);
  if (!button) return;
  const VZImage image = UIImagePlus::stretchableImageNamed(getImageNameFromSegmentIndex(index, pressed));
  button->setBackgroundImage(image, VZControlState::Normal);
  button->setBackgroundImage(image, VZControlState::Highlighted);
  const QColor color = pressed ? Qt::white : Qt::black;
  button->setTitleColor(color, VZControlState::Normal);
  button->setTitleColor(color, VZControlState::Highlighted);
}

void SegmentEx::changeSegmentImageToNormal(int index) {
  setSegmentLook(index, false);
}

void SegmentEx::changeSegmentImageToPressed(int index) {
  setSegmentLook(index, true);
}

void SegmentEx::setSelectedSegmentIndex(int index) {
  if (index < 0 || index >= _nCount) return;
  changeSegmentImageToNormal(_selectedSegmentIndex);
  _selectedSegmentIndex = index;
  changeSegmentImageToPressed(index);
}

void SegmentEx::segmentPressed(QObject* sender) {
  auto* button = qobject_cast<VZButton*>(sender);
  if (!button) return;
  const int index = button->tag() - 1;
  if (index == _selectedSegmentIndex) return;
  changeSegmentImageToNormal(_selectedSegmentIndex);
  _selectedSegmentIndex = index;
  changeSegmentImageToPressed(index);
  // Called after the index is stored, so the delegate reads the new selection.
  if (_delegate) _delegate->segmentControlChanged(this);
}

// SegmentEx: a segmented control drawn with the app's tab pictures, one picture button per segment
// (segment i is the button tagged i + 1). A tap on another segment selects it and tells the delegate;
// selecting from code does not.
#pragma once

#include <QRectF>
#include <QStringList>

#include "platform/ui/view.h"

class SegmentEx;
class VZButton;

// Segment pictures by position.
inline constexpr const char* kSegmentLeftNormal = "tab_left_normal.png";
inline constexpr const char* kSegmentLeftPressed = "tab_left_pressed.png";
inline constexpr const char* kSegmentMiddleNormal = "tab_middle_normal.png";
inline constexpr const char* kSegmentMiddlePressed = "tab_middle_pressed.png";
inline constexpr const char* kSegmentRightNormal = "tab_right_normal.png";
inline constexpr const char* kSegmentRightPressed = "tab_right_pressed.png";

class SegmentExDelegate {
 public:
  virtual ~SegmentExDelegate() = default;
  virtual void segmentControlChanged(SegmentEx* control) = 0;
};

class SegmentEx : public VZView {
  Q_OBJECT

 public:
  // No segments.
  explicit SegmentEx(QWidget* parent = nullptr);
  // One segment per title across frame, segment 0 selected; no titles keep a zero frame and no segments.
  SegmentEx(const QStringList& titles, const QRectF& frame, QWidget* parent = nullptr);

  // Not retained: the owner clears it before it goes.
  void setDelegate(SegmentExDelegate* delegate) { _delegate = delegate; }
  int segmentCount() const { return _nCount; }
  int selectedSegmentIndex() const { return _selectedSegmentIndex; }
  // Ignores an index at or beyond the segment count; the delegate is not told.
  void setSelectedSegmentIndex(int index);

  void changeSegmentImageToNormal(int index);
  void changeSegmentImageToPressed(int index);
  QString getImageNameFromSegmentIndex(int index, bool pressed) const;
  // The button of segment index, or null.
  VZButton* segmentButton(int index) const;

 public slots:
  // The action of every segment button; other senders are ignored.
  void segmentPressed(QObject* sender);

 private:
  void setSegmentLook(int index, bool pressed);

  SegmentExDelegate* _delegate = nullptr;
  int _nCount = 0;
  int _selectedSegmentIndex = 0;
};

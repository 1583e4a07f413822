// The keys both warning pages lay over the number pad (which has no decimal point): the "." key on its
// empty bottom-left key and the add page's hide key just above its top right corner (on the keyboard's host);
// and the page data and public values the warning pages share.
#pragma once

#include <QPointer>
#include <QRectF>

class QWidget;
class VZButton;

inline constexpr const char* kVZWarningStateKey = "WarningState";
inline constexpr const char* kVZWarningCodeKey = "WarningCode";
inline constexpr const QRectF kVZWarningPointKeyFrame{0, 163, 103, 53};
inline constexpr const QRectF kVZWarningHideKeyFrame{257, -25, 60, 25};
inline constexpr const char* kVZWarningPointKeyName = "warningPointKey";
inline constexpr const char* kVZWarningHideKeyName = "warningHideKey";

// A key made on the keyboard's view and brought to its front; a key of that name left there goes first.
VZButton* VZWarningMakePointKey(QWidget* keyboard);
VZButton* VZWarningMakeHideKey(QWidget* keyboard);
// Takes a key off the keyboard (later, as its own tap may be what asks for it).
void VZWarningTakeOffKey(const QPointer<VZButton>& key);

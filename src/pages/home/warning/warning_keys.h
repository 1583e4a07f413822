// The keys both warning pages lay over the number pad (which has no decimal point): the "." key on its
// empty bottom-left key and the add page's hide key just above its top right corner (on the keyboard's host);
// and the page data and public values the warning pages share; the pieces both pages draw and follow
// the keyboard with.
#pragma once

#include <QPointer>
#include <QRectF>
#include <QVariantMap>
#include <functional>

class QWidget;
class VZButton;
class VZObservations;
class VZTableView;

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

// A button's normal and highlighted faces: two pictures stretched from leftCap.
void VZWarningSetFaces(VZButton* button, const char* normal, const char* pressed, int leftCap);
// Follows the keyboard's will-show (with its info), will-hide and did-show notifications.
void VZWarningObserveKeyboard(VZObservations& observations, std::function<void(const QVariantMap&)> willShow,
                              std::function<void()> willHide, std::function<void()> didShow);
// The table's bottom inset for the keyboard the info describes, less the tab bar it covers; and none.
void VZWarningInsetForKeyboard(VZTableView* table, const QVariantMap& info);
void VZWarningClearKeyboardInset(VZTableView* table);

// The screen's idle timer: whether the device may lock its screen by itself after a while without input.
// The desktop has no screen lock, so the flag is kept and logged; a device port applies it.
#pragma once

// True when automatic screen lock is off. Off is false at start.
bool VZIdleTimerDisabled();
void VZSetIdleTimerDisabled(bool disabled);

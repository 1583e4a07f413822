// What the home pages ask of the application frame, kept apart from the UI framework's headers.
#pragma once

// The frame's advertising switch (false before the frame exists).
bool VZHomeAdSwitchOn();
// Hands the frame an app event of that type and id.
void VZHomeSendAppEvent(int type, int id);
// The app runs on its own, not embedded in a host app.
bool VZHomeStandalone();

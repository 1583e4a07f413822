// The app frame's communication manager as the middle-layer services reach it: the frame installs it
// when it creates the manager and clears it before deleting it. Null means "no frame", and services then
// do what the facade does without a frame (nothing, 0).
#pragma once

class CVZCommunicationManager;

// Installs the manager the caller keeps alive (null removes it); returns the one installed before.
CVZCommunicationManager* VZSetServiceCommuniManager(CVZCommunicationManager* manager);
CVZCommunicationManager* VZGetServiceCommuniManager();

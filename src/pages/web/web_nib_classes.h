// The web-view layer's classes made by name by the nib loader.
#pragma once

// Registers CustomWebView with the nib loader.
void VZRegisterWebNibClasses();

// The home pages' components, made by name by the nib loader, and the first-use introduction's step.
#pragma once

class QWidget;

// Registers every component class of the home page group with the nib loader.
void VZRegisterHomeNibClasses();
// Lays the introduction over window, with the window's frame.
void VZShowAppIntroduction(QWidget* window);
// Whether the introduction is on the window (the page tool then acts before any login).
bool VZIsAppIntroductionShown();

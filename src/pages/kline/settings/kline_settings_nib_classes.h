// The indicator settings pages' components (parameters, moving averages, descriptions, my indicators),
// made by name by the nib loader.
#pragma once

// Registers every component class of the indicator settings pages with the nib loader.
void VZRegisterKlineSettingsNibClasses();

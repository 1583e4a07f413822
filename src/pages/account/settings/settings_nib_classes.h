// The settings pages' classes made by name by the nib loader.
#pragma once

// Registers them; safe to call again.
void VZRegisterSettingsNibClasses();

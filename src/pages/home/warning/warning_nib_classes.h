// The price-warning pages' components and rows, made by name by the nib loader.
#pragma once

// Registers the warning list, its row, the add page and its condition row with the nib loader.
void VZRegisterWarningNibClasses();

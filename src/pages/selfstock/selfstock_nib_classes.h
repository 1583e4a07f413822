// The self-selected pages' components (the list, the market-index strip, the list editor), made by name
// by the nib loader.
#pragma once

// Registers every component class of the self-selected pages with the nib loader.
void VZRegisterSelfStockNibClasses();

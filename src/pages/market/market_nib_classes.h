// The market lists' components (rankings, index and sector lists, data grids), made by name by the nib
// loader.
#pragma once

// Registers every component class of the market list pages with the nib loader.
void VZRegisterMarketNibClasses();

// The stock trading pages' components, made by name by the nib loader.
#pragma once

void VZRegisterTradeStockNibClasses();

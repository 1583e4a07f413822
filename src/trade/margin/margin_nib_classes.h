// The margin components' nib classes, registered once by the program and the tests.
#pragma once

void VZRegisterTradeMarginNibClasses();

#pragma once

// Registers the open-end fund pages' components and cells for their nibs.
void VZRegisterTradeFundNibClasses();

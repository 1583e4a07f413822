#pragma once

// Registers the bank transfer pages' components and cells for their nibs.
void VZRegisterTradeBankNibClasses();

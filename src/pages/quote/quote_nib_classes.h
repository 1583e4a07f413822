// The stock and index quote pages' components, made by name by the nib loader.
#pragma once

// Registers every component class of the quote pages with the nib loader.
void VZRegisterQuoteNibClasses();

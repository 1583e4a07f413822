// The stock search pages' components and key pad, made by name by the nib loader.
#pragma once

// Registers every component class of the stock search pages with the nib loader.
void VZRegisterSearchNibClasses();

// The K-line pages' components (portrait and landscape candlestick charts), made by name by the nib loader.
#pragma once

// Registers every component class of the K-line pages with the nib loader.
void VZRegisterKlineNibClasses();

// The broker content pages' components and cells, made by name by the nib loader.
#pragma once

// Registers them with the nib loader.
void VZRegisterBrokerNibClasses();

// The holdings pages' components and cells, made by name by the nib loader.
#pragma once

// Registers the holdings grid, the summary and its cells, the analysis panel, the gauge and the pie.
void VZRegisterHoldingsNibClasses();

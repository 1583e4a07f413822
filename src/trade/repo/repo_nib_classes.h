#pragma once

// Registers the quote-repo pages' components for their nibs.
void VZRegisterTradeRepoNibClasses();

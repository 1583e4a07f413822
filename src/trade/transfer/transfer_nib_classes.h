#pragma once

// Registers the share-transfer pages' components for their nibs.
void VZRegisterTradeTransferNibClasses();

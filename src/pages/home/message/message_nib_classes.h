// Registers the message centre's nib classes.
#pragma once

void VZRegisterMessageNibClasses();

// The account pages' classes made by name by the nib loader.
#pragma once

void VZRegisterAccountNibClasses();

// The news pages' components made by name by the nib loader: the article reader and its panel's views.
#pragma once

// Registers the news pages' classes (and the web-view layer's) with the nib loader.
void VZRegisterNewsNibClasses();

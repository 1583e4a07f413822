// Overwriting secrets held in variants before they are let go: the texts of a variant (a text, or a
// dictionary or list of texts, nested) that the variant alone holds are overwritten with zeros in place.
// A text shared with another holder is left to that holder (overwriting would only copy it).
#pragma once

class QVariant;

void VZWipeVariantTexts(QVariant& value);

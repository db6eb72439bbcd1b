#pragma once
#include "extract/extract.h"

namespace gallery {

// The ANSI-art gallery ("*.ans") and the text-review gallery ("*.txt"): ask, unpack
// "Zephr1.dat", have the command interpreter type each file, clean up, back to the menu.
void ShowAnsiGallery();
void ShowReviewGallery();

// What the last gallery's unpacking did (nothing selected before the first).
const extract::ExtractionOutcome& LastExtraction();

}  // namespace gallery

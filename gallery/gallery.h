#pragma once

namespace gallery {

// The ANSI-art gallery ("*.ans") and the text-review gallery ("*.txt"): ask, unpack
// "Zephr1.dat", have the command interpreter type each file, clean up, back to the menu.
void ShowAnsiGallery();
void ShowReviewGallery();

}  // namespace gallery

#pragma once

namespace articles {

// The greets: the low colours fade out, thirteen lines in the BIOS font, Esc fades back.
void ShowGreets();

}  // namespace articles

// Screenshots: the picture as PNG, the text screen as UTF-8, the raw video memory.
#pragma once
#if !ZEPHYR_LINKS_ZHOST_COMMON
#error "platform/host/shot.h is zhost_common's: link zhost_common to include it"
#endif
#include <string>

#include "platform/render.h"

namespace host {

bool WritePng(const std::string& path, const platform::Frame& frame);
// What NAME.txt holds: "mode 03h" or "mode 13h", then in text mode the 25 rows as UTF-8.
std::string ScreenText();
// NAME.png (the frame at the VGA's resolution), NAME.txt (the mode, then in text mode the 25
// rows) and NAME.bin (4,000 bytes of text memory, or 64,000 bytes of graphics memory and the
// 768 colour-register bytes).
bool WriteShot(const std::string& folder, const std::string& name, uint64_t ms);

}  // namespace host

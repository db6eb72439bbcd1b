// Names as DOS stores them: eight characters, a dot and three, in upper case. A longer part
// is cut to its length, as DOS cuts it; a name DOS cannot store at all (an empty base, a
// second dot, a blank, a wildcard or another character DOS forbids) is refused, and so is a
// device's name (CON, NUL, LPT1, ...), which DOS would open as the device, never as a file.
#pragma once
#if !ZEPHYR_LINKS_ZDOS
#error "platform/dos_names.h is zdos's: link zdos to include it"
#endif
#include <optional>
#include <string>

namespace platform {

// One path component as DOS would store it ("longname12.ansi" gives "LONGNAME.ANS");
// nothing when DOS refuses it. "." and ".." are not names: the caller folds them first.
std::optional<std::string> ShortDosName(const std::string& component);

}  // namespace platform

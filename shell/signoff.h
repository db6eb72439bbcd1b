#pragma once

namespace shell {

// The credits in text mode, brightening from dark grey to white; ends the program.
[[noreturn]] void SignOff(bool stopMusic);

}  // namespace shell

// The screenshot key: the picture at the VGA's resolution and a 4:3 copy as the window shows
// it, as zephyr-NNN.png and zephyr-NNN-4x3.png in the working directory.
#pragma once
#include <cstdint>
#include <string>

namespace host::sdl {

// The next free number from 001 on; false when a file cannot be written. `written` names
// the first file.
bool WriteScreenshots(uint64_t ms, std::string& written);

}  // namespace host::sdl

// Writes a block of bytes as a C++ source file defining one array in namespace assets, the
// form in which every converted asset reaches the executable.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// Declares `const uint8_t name[size]` as assets.h does. Returns false with a message in
// error when the file cannot be written.
bool WriteByteArray(const std::string& path, const std::string& comment,
                    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& arrays,
                    std::string* error);

}  // namespace tools

// From a member's name to where its file goes in the output folder, and to what the terminal
// is shown. A name is written as stored (no case folding, no 8.3 rules); what cannot be a safe
// relative path is refused with the reason.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace zunzip {

inline constexpr size_t kLongestName = 4095;      // a Linux path
inline constexpr size_t kLongestComponent = 255;  // a Linux file name
// Each folder on the way is opened from the output folder down (no link followed), so a name
// thousands of folders deep would cost seconds; no real archive goes near this.
inline constexpr size_t kDeepestName = 128;

struct OutputName {
  std::string path;       // relative, '/' between folders; a folder ends in '/'
  std::string refused;    // not empty: the member is not written, and why
  bool stripped = false;  // a leading '/' (or drive letter) was taken off
};

// `junk_paths`: only the last component (a folder entry then yields nothing to make).
OutputName MakeOutputName(std::string_view name, bool junk_paths);

// A name or comment as the terminal may show it: control characters (an escape sequence in a
// member name could drive the terminal) as \xNN, everything else as it is.
std::string Printable(std::string_view text);

}  // namespace zunzip

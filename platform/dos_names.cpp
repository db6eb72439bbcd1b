#include "platform/dos_names.h"

#include <cstring>
#include <initializer_list>

#include "platform/cp437.h"

namespace platform {
namespace {

// What DOS never takes into a directory entry: control characters, the blank, the
// wildcards, the separators and the characters its command line gives a meaning.
bool Forbidden(unsigned char c) {
  return c < 0x20 || c == 0x7F || std::strchr(" \"*+,/:;<=>?[\\]|", c) != nullptr;
}

// DOS opens its character devices under these names, whatever the extension: such a name never
// becomes a file on the disk.
bool DeviceName(const std::string& base) {
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "COM1", "COM2", "COM3", "COM4", "LPT1",
                             "LPT2", "LPT3", "CLOCK$"})
    if (base == device) return true;
  return false;
}

}  // namespace

std::optional<std::string> ShortDosName(const std::string& component) {
  size_t dot = component.find('.');
  std::string base = component.substr(0, dot);
  std::string extension = dot == std::string::npos ? "" : component.substr(dot + 1);
  if (base.empty() || extension.find('.') != std::string::npos) return std::nullopt;
  for (char c : component)
    if (c != '.' && Forbidden(static_cast<unsigned char>(c))) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < base.size() && i < 8; ++i) out += AsciiUpper(base[i]);
  if (!extension.empty()) {
    out += '.';
    for (size_t i = 0; i < extension.size() && i < 3; ++i) out += AsciiUpper(extension[i]);
  }
  if (DeviceName(out.substr(0, out.find('.')))) return std::nullopt;
  return out;
}

}  // namespace platform

/*
 * Splits DOS paths into directory, name and extension for mask matching, and vets member names
 * before they are used as paths or shown. The functions work on the text alone and never touch the
 * disk.
 */
#include "extract/path_parts.h"

namespace extract {
namespace {

constexpr size_t kDirLimit = 67;
constexpr size_t kNameLimit = 8;
constexpr size_t kExtLimit = 3;  // four with its dot

std::string FileNamePart(const std::string& path) {
  // A colon ends the directory as well: "C:A.TXT" gives "C:" and "A.TXT".
  size_t cut = path.find_last_of("\\:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

std::string DirPart(const std::string& path) {
  size_t cut = path.find_last_of("\\:");
  if (cut == std::string::npos) return "";
  return path.substr(0, cut + 1).substr(0, kDirLimit);
}

std::string NamePart(const std::string& path) {
  std::string name = FileNamePart(path);
  // The first dot divides name from extension, so "A.TAR.GZ" gives "A" and "TAR".
  return name.substr(0, name.find('.')).substr(0, kNameLimit);
}

std::string ExtPart(const std::string& path) {
  std::string name = FileNamePart(path);
  size_t dot = name.find('.');
  if (dot == std::string::npos) return "";
  return name.substr(dot + 1, kExtLimit);
}

bool StaysInOutputDirectory(const std::string& memberName) {
  if (memberName.empty()) return true;
  if (memberName[0] == '/' || memberName[0] == '\\') return false;
  if (memberName.size() >= 2 && memberName[1] == ':') return false;
  size_t start = 0;
  // The last part ends at the string's length, which puts start one past it and ends the loop.
  while (start <= memberName.size()) {
    size_t end = memberName.find_first_of("/\\", start);
    if (end == std::string::npos) end = memberName.size();
    // Only a part of exactly two dots is refused, as in "A/../B"; "..." and "..A" pass.
    if (memberName.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

namespace {
bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}
}  // namespace

bool HoldsControlCharacters(const std::string& memberName) {
  for (unsigned char c : memberName)
    if (IsControl(c)) return true;
  return false;
}

std::string EscapeControlCharacters(const std::string& memberName) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : memberName) {
    if (IsControl(c)) {
      out += "\\x";
      // High digit first, so the escape character comes out as \x1B.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace extract

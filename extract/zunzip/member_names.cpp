/*
 * Turns stored member names into relative output paths or a reason for refusal, and makes text fit
 * for display. MakeOutputName rejects first, then strips, splits at slashes and joins the
 * remaining parts again, so doubled slashes and "." parts vanish.
 */
#include "extract/zunzip/member_names.h"

#include <vector>

namespace zunzip {

OutputName MakeOutputName(std::string_view name, bool junk_paths) {
  OutputName r;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) {
      r.refused = "its name holds a control character";
      return r;
    }
  }
  // No system path is longer, and deeper names would only cost time folder by folder.
  if (name.size() > kLongestName) {
    r.refused = "its name is longer than " + std::to_string(kLongestName) + " bytes";
    return r;
  }
  // Taken before stripping, so that "/" counts as the output folder itself and not as an empty
  // name.
  bool folder = !name.empty() && name.back() == '/';
  // As unzip does: "C:" and leading slashes are taken off, the rest is kept relative.
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    name.remove_prefix(2);
    r.stripped = true;
  }
  while (!name.empty() && name.front() == '/') {
    name.remove_prefix(1);
    r.stripped = true;
  }
  std::vector<std::string_view> parts;
  size_t start = 0;
  // A name ending in a slash gives one last empty part, which is dropped below.
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    if (slash == std::string_view::npos) slash = name.size();
    std::string_view part = name.substr(start, slash - start);
    if (part.size() > kLongestComponent) {
      r.refused =
          "a part of its name is longer than " + std::to_string(kLongestComponent) + " bytes";
      return r;
    }
    // Refused wherever it stands, even in a/../b, which would stay inside.
    if (part == "..") {
      r.refused = "its name leads out of the folder (\"..\")";
      return r;
    }
    if (!part.empty() && part != ".") parts.push_back(part);
    start = slash + 1;
  }
  if (parts.size() > kDeepestName) {
    r.refused = "its name is more than " + std::to_string(kDeepestName) + " folders deep";
    return r;
  }
  if (parts.empty()) {
    if (!folder) r.refused = "its name is empty";
    return r;  // a folder entry for the output folder itself: nothing to make
  }
  // With junk_paths a/b/c.txt becomes c.txt; a folder leaves path and refused both empty.
  if (junk_paths) {
    if (folder) return r;
    r.path = std::string(parts.back());
    return r;
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) r.path += '/';
    r.path += parts[i];
  }
  if (folder) r.path += '/';
  return r;
}

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\x";
      // The high half comes first: 0x1B gives 1 and then b, shown as \x1b.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace zunzip

/*
 * Writes out a C++ source in which each name and byte vector passed in becomes one constant array,
 * in the order given.
 */
#include "tools/common/byte_array.h"

#include <cstdio>
#include <fstream>

namespace tools {

bool WriteByteArray(const std::string& path, const std::string& comment,
                    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& arrays,
                    std::string* error) {
  std::ofstream out(path, std::ios::binary);
  if (!out) {
    *error = "cannot write " + path;
    return false;
  }
  out << "// Generated at build time " << comment << "; edit the source, not this file.\n";
  out << "#include \"assets/assets.h\"\n\nnamespace assets {\n";
  for (const auto& [name, bytes] : arrays) {
    out << "\nconst uint8_t " << name << "[" << bytes.size() << "] = {";
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (i % 20 == 0) out << "\n   ";
      char buf[8];
      std::snprintf(buf, sizeof buf, " %u,", bytes[i]);
      out << buf;
    }
    out << "\n};\n";
  }
  out << "\n}  // namespace assets\n";
  out.close();
  // None of the writes above is checked on its own. A failed write leaves the stream in its failed
  // state, and close flushes what is still buffered, so this one test covers them all.
  if (!out) {
    *error = "failed writing " + path;
    return false;
  }
  return true;
}

}  // namespace tools

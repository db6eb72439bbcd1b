// A scratch folder for a test: made empty in the temporary folder, and removed with all it
// holds when the test program ends (children that fork leave through _exit and keep it).
#pragma once
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace test_scratch {

inline std::string MakeScratchFolder(const std::string& prefix) {
  static struct Folders {
    std::vector<std::string> paths;
    ~Folders() {
      for (const std::string& path : paths) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
      }
    }
  } folders;
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) std::abort();
  folders.paths.push_back(name.data());
  return name.data();
}

}  // namespace test_scratch

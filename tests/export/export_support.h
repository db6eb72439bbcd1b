// Running the built zephyr-export, and reading what it left.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "json.h"

namespace export_test {

struct Outcome {
  int exitCode = -1;
  std::string errors;  // standard error
};

// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Runs `program` with `args` in `workingFolder`; standard output is dropped.
Outcome RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& workingFolder);
// zephyr-export as built, beside the built disk, with `args`.
Outcome RunExport(const std::vector<std::string>& args, const std::string& workingFolder);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
// Every regular file under `folder`: relative path -> bytes.
std::map<std::string, std::string> ReadTree(const std::string& folder);
// The names directly in `folder`, sorted.
std::vector<std::string> Listing(const std::string& folder);
// Copies the built disk's files into `folder` (zephyr-export among them).
void CopyDisk(const std::string& folder);

// The export of the built disk made once for the whole test program, and its manifest.
const std::string& SharedExport();
const Json& SharedManifest();

}  // namespace export_test

// What a gallery visit unpacked, so that exactly those files go again: the ANSI-art and text
// files present before the extraction are noted, and whatever of those kinds is new after it
// is deleted. The guard also deletes them when the program ends during the visit.
#pragma once
#include <set>
#include <string>

namespace gallery {

std::set<std::string> ListShownFiles();  // "*.ANS" and "*.TXT" in the current directory

class AddedFilesGuard {
 public:
  AddedFilesGuard() : before_(ListShownFiles()) {}
  ~AddedFilesGuard() { DeleteAdded(); }
  AddedFilesGuard(const AddedFilesGuard&) = delete;
  AddedFilesGuard& operator=(const AddedFilesGuard&) = delete;
  void DeleteAdded();

 private:
  std::set<std::string> before_;
  bool done_ = false;
};

}  // namespace gallery

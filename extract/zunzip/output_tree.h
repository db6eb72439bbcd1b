// The output folder, written through the platform's file-system interface (no link followed,
// nothing outside the folder). A member's file is written under a temporary name beside its
// own and moved over it only once it decoded and checked: a member that fails leaves no file,
// and an existing file is replaced in one step.
//
// Folders are made, and files moved into place, by the one thread that keeps the archive's
// order; temporary files may be written by any thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/fs.h"

namespace zunzip {

struct PendingFile {
  std::string name;       // where it goes
  std::string temporary;  // where it is written
  std::unique_ptr<platform::OutputFile> file;
  bool written = false;  // the temporary file exists
};

class OutputTree {
 public:
  explicit OutputTree(std::unique_ptr<platform::Folder> root) : root_(std::move(root)) {}

  // Opens `host_folder`, making it and the folders on the way when they are missing.
  static std::unique_ptr<OutputTree> Open(const std::string& host_folder,
                                          platform::FsStatus* status);
  // The folder `sub` (one name) inside `host_folder`, made when missing. `host_folder` is
  // opened as Open does; `sub` is made and used through the root, so a link planted there
  // is refused (kLink), never followed.
  static std::unique_ptr<OutputTree> OpenBelow(const std::string& host_folder,
                                               const std::string& sub, platform::FsStatus* status);

  const std::string& HostPath() const { return root_->HostPath(); }
  // Every folder on the way to `name` (and `name` itself when it ends in '/').
  platform::FsStatus MakeFolders(const std::string& name);
  platform::FsStatus Stat(const std::string& name, platform::EntryInfo* info) {
    return root_->Stat(prefix_ + name, info);
  }
  // A new temporary file in the folder of `name` (which must exist).
  platform::FsStatus Begin(const std::string& name, PendingFile* pending);
  // A new symbolic link holding `link_target` under a temporary name beside `name`; Place
  // and Abandon take it as they take a file.
  platform::FsStatus BeginLink(const std::string& name, const std::string& link_target,
                               PendingFile* pending);
  // The time of the entry `name` itself (a folder's), never through a link.
  platform::FsStatus SetModified(const std::string& name, int64_t seconds);
  // Closes the temporary file with its time and permissions.
  platform::FsStatus Finish(PendingFile& pending, std::optional<int64_t> modified,
                            std::optional<uint32_t> mode);
  // Moves the finished file over `name`.
  platform::FsStatus Place(PendingFile& pending);
  void Abandon(PendingFile& pending);

 private:
  template <typename Make>
  platform::FsStatus Temporary(const std::string& name, PendingFile* pending, Make make);

  std::unique_ptr<platform::Folder> root_;
  std::string prefix_;          // "SUB/" when the tree is a folder below the root
  std::set<std::string> made_;  // folders known to be there
  std::atomic<unsigned> counter_{0};
};

}  // namespace zunzip

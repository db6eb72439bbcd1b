/*
 * Writes files by name below one folder held open as root_. Open must succeed before Write, which
 * uses root_ unchecked. Write has MakeFolders prepare the path, then creates the file, fills it
 * and finishes it, and the first failure decides the error text.
 */
#include "export/output.h"

namespace exporter {

bool Output::Open(const std::string& folder, std::string& error) {
  platform::FsStatus status = platform::FsStatus::kOk;
  root_ = platform::OpenFolder(folder, &status);
  path_ = folder;
  if (!root_) error = folder + ": " + platform::FsStatusText(status);
  return root_ != nullptr;
}

bool Output::MakeFolders(const std::string& name, std::string& error) {
  // Takes each prefix that ends at a slash: "a/b/c.txt" makes "a", then "a/b". The last part is
  // the file and is left to Write.
  for (size_t slash = name.find('/'); slash != std::string::npos;
       slash = name.find('/', slash + 1)) {
    const std::string folder = name.substr(0, slash);
    platform::EntryInfo info;
    if (root_->Stat(folder, &info) == platform::FsStatus::kOk &&
        info.kind == platform::EntryKind::kDirectory)
      continue;
    platform::FsStatus status = root_->MakeDirectory(folder);
    if (status != platform::FsStatus::kOk) {
      error = "cannot make " + folder + ": " + platform::FsStatusText(status);
      return false;
    }
  }
  return true;
}

bool Output::Write(const std::string& name, const std::string& bytes, std::string& error) {
  if (!MakeFolders(name, error)) return false;
  std::unique_ptr<platform::OutputFile> file;
  platform::FsStatus status = root_->Create(name, platform::CreateMode::kNew, &file);
  if (status == platform::FsStatus::kOk &&
      std::fwrite(bytes.data(), 1, bytes.size(), file->Stream()) != bytes.size())
    status = platform::FsStatus::kIoError;
  if (file) {
    // Finish runs even after a failed write, but its status counts only if all went well so far.
    platform::FsStatus finished = file->Finish();
    if (status == platform::FsStatus::kOk) status = finished;
  }
  if (status != platform::FsStatus::kOk) {
    error = "cannot write " + name + ": " + platform::FsStatusText(status);
    return false;
  }
  return true;
}

}  // namespace exporter

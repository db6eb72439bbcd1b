/*
 * Makes folders, files and links below one opened root folder. A member's file or link is first
 * created under a temporary name, completed, and then renamed into place, so the final name never
 * shows a half-written file. The caller goes from Begin through writing and Finish to Place, or
 * from BeginLink to Place, and calls Abandon to give up. PendingFile carries the state between
 * these calls.
 */
#include "extract/zunzip/output_tree.h"

#include <vector>

namespace zunzip {

using platform::FsStatus;

// When only out exists, out/a/b is tried first, then out/a, then out; a and a/b are then made from
// there and the whole path is opened again. On failure status tells why and the result is null.
std::unique_ptr<OutputTree> OutputTree::Open(const std::string& host_folder, FsStatus* status) {
  FsStatus s = FsStatus::kOk;
  std::unique_ptr<platform::Folder> root = platform::OpenFolder(host_folder, &s);
  if (!root && (s == FsStatus::kNotFound || s == FsStatus::kPathNotFound)) {
    // Find the deepest folder on the way that exists, then make the rest from it.
    std::string path = host_folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // Filled from the deepest part upwards, which is why the loop that makes the folders runs
    // backwards.
    std::vector<std::string> missing;
    std::string base = path;
    for (;;) {
      size_t slash = base.rfind('/');
      missing.push_back(slash == std::string::npos ? base : base.substr(slash + 1));
      if (slash == std::string::npos) {
        base = ".";
      } else {
        base = slash == 0 ? "/" : base.substr(0, slash);
      }
      root = platform::OpenFolder(base, &s);
      // Only a missing folder justifies going further up; another error, or reaching the starting
      // point, ends the search.
      if (root || (s != FsStatus::kNotFound && s != FsStatus::kPathNotFound) || base == "." ||
          base == "/")
        break;
    }
    if (root) {
      std::string rel;
      for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (*it == "." || it->empty()) continue;
        rel += (rel.empty() ? "" : "/") + *it;
        s = root->MakeDirectory(rel);
        // An existing entry is accepted here, since opening the whole path afterwards settles
        // whether it can serve as the folder.
        if (s != FsStatus::kOk && s != FsStatus::kExists) {
          root.reset();
          break;
        }
      }
      if (root) root = platform::OpenFolder(path, &s);
    }
  }
  if (status) *status = s;
  if (!root) return nullptr;
  return std::make_unique<OutputTree>(std::move(root));
}

std::unique_ptr<OutputTree> OutputTree::OpenBelow(const std::string& host_folder,
                                                  const std::string& sub, FsStatus* status) {
  std::unique_ptr<OutputTree> tree = Open(host_folder, status);
  if (!tree) return nullptr;
  // This status stands when sub is empty or holds a slash, as it must be a single folder name.
  FsStatus s = FsStatus::kUnsafeName;
  if (!sub.empty() && sub.find('/') == std::string::npos) s = tree->root_->MakeDirectory(sub);
  // Something of that name may be a file or a link, so its kind decides whether it can be used.
  if (s == FsStatus::kExists) {
    platform::EntryInfo info;
    s = tree->root_->Stat(sub, &info);
    if (s == FsStatus::kOk && info.kind != platform::EntryKind::kDirectory)
      s = info.kind == platform::EntryKind::kLink ? FsStatus::kLink : FsStatus::kNotDirectory;
  }
  if (status) *status = s;
  if (s != FsStatus::kOk) return nullptr;
  tree->prefix_ = sub + "/";
  return tree;
}

// For a/b/c.txt this makes a and a/b and leaves the last part alone; for a/b/ it makes both.
FsStatus OutputTree::MakeFolders(const std::string& name) {
  size_t end = name.size();
  if (end && name.back() == '/') --end;
  for (size_t slash = name.find('/');; slash = name.find('/', slash + 1)) {
    size_t upto = slash == std::string::npos || slash > end ? end : slash;
    std::string folder = name.substr(0, upto);
    bool last = upto == end;
    if (last && name.back() != '/') return FsStatus::kOk;  // the file itself
    // made_ holds folders already made or found to be real directories, without the prefix, so
    // later members skip the system calls. A failed folder is not remembered.
    if (!folder.empty() && !made_.count(folder)) {
      FsStatus s = root_->MakeDirectory(prefix_ + folder);
      if (s == FsStatus::kExists) {
        platform::EntryInfo info;
        s = root_->Stat(prefix_ + folder, &info);
        if (s == FsStatus::kOk && info.kind != platform::EntryKind::kDirectory)
          s = info.kind == platform::EntryKind::kLink ? FsStatus::kLink : FsStatus::kNotDirectory;
      }
      if (s != FsStatus::kOk) return s;
      made_.insert(folder);
    }
    if (last) return FsStatus::kOk;
  }
}

// A new entry under a temporary name beside `name`, made by `make`; another run's leftover
// of that name is stepped over.
template <typename Make>
FsStatus OutputTree::Temporary(const std::string& name, PendingFile* pending, Make make) {
  size_t slash = name.rfind('/');
  // The temporary entry sits in the target's own folder, so placing it is a rename within one
  // folder.
  std::string folder = prefix_ + (slash == std::string::npos ? "" : name.substr(0, slash + 1));
  std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
  // Leaves room for the additions: 8 characters of prefix, a 5-digit counter, a dash and 200 bytes
  // make 214, below the 255 a Linux file name may have.
  if (leaf.size() > 200) leaf.resize(200);
  pending->name = name;
  FsStatus s = FsStatus::kExists;
  // The counter moves on with each try, so no name is tried twice; an error other than kExists
  // ends the loop at once.
  for (int tries = 0; tries < 100 && s == FsStatus::kExists; ++tries) {
    pending->temporary = folder + ".zunzip-" + std::to_string(++counter_) + "-" + leaf;
    s = make(pending->temporary);
  }
  pending->written = s == FsStatus::kOk;
  return s;
}

FsStatus OutputTree::Begin(const std::string& name, PendingFile* pending) {
  return Temporary(name, pending, [&](const std::string& temporary) {
    return root_->Create(temporary, platform::CreateMode::kNew, &pending->file);
  });
}

FsStatus OutputTree::BeginLink(const std::string& name, const std::string& link_target,
                               PendingFile* pending) {
  return Temporary(name, pending, [&](const std::string& temporary) {
    return root_->MakeLink(temporary, link_target);
  });
}

FsStatus OutputTree::SetModified(const std::string& name, int64_t seconds) {
  std::string entry = prefix_ + name;
  while (!entry.empty() && entry.back() == '/') entry.pop_back();
  return root_->SetModified(entry, seconds);
}

FsStatus OutputTree::Finish(PendingFile& pending, std::optional<int64_t> modified,
                            std::optional<uint32_t> mode) {
  // A link has no open file, so there is nothing to complete.
  if (!pending.file) return FsStatus::kOk;
  if (modified) pending.file->SetModified(*modified);
  if (mode) pending.file->SetPermissions(*mode);
  // The file is let go even when this fails, but written stays set, so Abandon can still remove
  // the temporary entry.
  FsStatus s = pending.file->Finish();
  pending.file.reset();
  return s;
}

FsStatus OutputTree::Place(PendingFile& pending) {
  FsStatus s = root_->Rename(pending.temporary, prefix_ + pending.name);
  if (s != FsStatus::kOk) root_->Remove(pending.temporary);
  // Cleared after a failed rename too, as the temporary entry was dealt with above; a later
  // Abandon then does nothing.
  pending.written = false;
  return s;
}

void OutputTree::Abandon(PendingFile& pending) {
  // The file is closed before its entry is removed. Calling this again, or after Place, has no
  // effect.
  if (pending.file) pending.file->Finish();
  pending.file.reset();
  if (pending.written) root_->Remove(pending.temporary);
  pending.written = false;
}

}  // namespace zunzip

// One archive of a call as the front holds it: its path as the user gave it, the reader's
// index of it, which members the masks select, and what became of them.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "extract/zip/archive_index.h"
#include "platform/fs.h"

namespace zunzip {

struct ArchiveJob {
  std::string path;       // as given (messages show it so)
  std::string open_path;  // the file read (".zip" added where the name had none)
  std::optional<std::string> password;
  extract::zip::ArchiveIndex index;
  std::optional<platform::FileIdentity> identity;  // never written over
  std::vector<size_t> selected;                    // into index.entries, in the archive's order
  std::vector<std::string> unmatched;              // masks that selected nothing
  int code = 0;                                    // the worst of what happened (exit_codes.h)
  bool stopped = false;                            // the archive could not be read at all
  bool member_failed = false;  // a member was damaged, skipped or failed its check
  std::string failure;         // for the batch's closing report
  uint64_t done = 0, skipped = 0, failed = 0;
};

}  // namespace zunzip

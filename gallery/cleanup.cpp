#include "gallery/cleanup.h"

#include "platform/dos.h"

namespace gallery {

std::set<std::string> ListShownFiles() {
  std::set<std::string> names;
  for (const char* mask : {"*.ANS", "*.TXT"}) {
    platform::SearchRecord r;
    for (int rc = platform::FindFirst(mask, platform::kAttrArchive, r); rc == 0;
         rc = platform::FindNext(r))
      names.insert(r.name);
    platform::FindClose(r);
  }
  return names;
}

void AddedFilesGuard::DeleteAdded() {
  if (done_) return;
  done_ = true;
  for (const std::string& name : ListShownFiles())
    if (!before_.count(name)) platform::DeleteFile(name);  // a file that will not go stays
}

}  // namespace gallery

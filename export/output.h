// The export's own files, written through the programs' one file-system interface below the
// staging folder: nothing outside it, no link followed.
#pragma once
#include <memory>
#include <string>

#include "platform/fs.h"

namespace exporter {

class Output {
 public:
  // False, with the reason, when the folder cannot be opened.
  bool Open(const std::string& folder, std::string& error);
  const std::string& Folder() const { return path_; }
  // Writes a new file (its folders made on the way); false with the reason in `error`.
  bool Write(const std::string& name, const std::string& bytes, std::string& error);

 private:
  bool MakeFolders(const std::string& name, std::string& error);
  std::string path_;
  std::unique_ptr<platform::Folder> root_;
};

}  // namespace exporter

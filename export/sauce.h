// The SAUCE record an ANSI-art file carries after its end-of-file mark: who drew it, when,
// and how the screen should be set for it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace exporter {

struct Sauce {
  bool present = false;
  // As UTF-8, without the record's padding.
  std::string title;
  std::string author;
  std::string group;
  std::string date;  // "1995-09-06"; the record's own eight characters when they are no date
  int width = 0;     // character columns (ANSI and plain text), 0 when not given
  int height = 0;    // rows
  std::string font;  // "IBM VGA" and the like
  bool iceColours = false;
  std::vector<std::string> comments;
  size_t artBytes = 0;  // the bytes before the end-of-file mark and the record
};

// The record of the last 128 bytes of `file`, and its comment block when it has one. A file
// without a record (or a damaged one) gives present false and artBytes up to the first Ctrl-Z.
Sauce ReadSauce(std::string_view file);

}  // namespace exporter

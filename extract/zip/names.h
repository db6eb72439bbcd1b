// Member names as a Linux user expects them: UTF-8, '/' between folders.
//
// A name flagged UTF-8 (bit 11) is taken as it is. A name from DOS, OS/2, NTFS or VFAT
// (made-by host 0, 6, 11, 14), or from an archive without a central directory to say where
// it was made, is in the DOS code page (CP437 unless the user names another) and '\' is a
// folder separator there. Any other name keeps its bytes (Unix zip tools store the system's
// UTF-8 without the flag). A Unicode path extra field whose CRC matches the stored name comes
// before all of these. Bytes that are still not UTF-8 are written as %XX.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace extract::zip {

// Turns a name in a DOS code page into UTF-8; empty result: the conversion failed.
using LegacyCharset = std::function<std::string(std::string_view)>;

// Whether a member's name is in the DOS code page, and '\' a separator.
bool UsesDosNames(uint8_t made_by_host, bool from_central);

struct DecodedName {
  std::string name;
  bool escaped = false;
};

// `charset` null: CP437.
DecodedName DecodeMemberName(std::string_view raw, uint16_t flags, uint8_t made_by_host,
                             bool from_central, const std::optional<std::string>& unicode_path,
                             uint32_t unicode_path_crc, const LegacyCharset* charset);

// Valid UTF-8 stays as it is; every byte of an invalid sequence (and NUL) becomes %XX.
DecodedName EscapeInvalidUtf8(std::string_view bytes);

}  // namespace extract::zip

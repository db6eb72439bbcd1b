/*
 * Turns a stored member name into UTF-8: one source is chosen for the text, backslashes are
 * swapped where DOS rules apply, and escaping runs last. Every path ends in that escaping, so a
 * wrong flag still gives valid UTF-8. No state is kept between calls.
 */
#include "extract/zip/names.h"

#include <algorithm>

#include "extract/crc32.h"
#include "platform/cp437.h"

namespace extract::zip {

namespace {

std::string SlashSeparators(std::string s) {
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

}  // namespace

bool UsesDosNames(uint8_t made_by_host, bool from_central) {
  if (!from_central) return true;
  return made_by_host == 0 || made_by_host == 6 || made_by_host == 11 || made_by_host == 14;
}

DecodedName EscapeInvalidUtf8(std::string_view bytes) {
  DecodedName d;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t i = 0;
  while (i < bytes.size()) {
    std::optional<platform::Utf8Char> c;
    if (p[i]) c = platform::DecodeUtf8(bytes.substr(i));
    if (c) {
      d.name.append(bytes.substr(i, c->length));
      i += c->length;
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      // Byte 0xE9 gives %E9. A '%' already in the name passes unchanged, so only the flag tells
      // the two apart.
      d.name += '%';
      d.name += kHex[p[i] >> 4];
      d.name += kHex[p[i] & 15];
      d.escaped = true;
      // Steps one byte only, so a valid character right after a bad byte is kept.
      ++i;
    }
  }
  return d;
}

DecodedName DecodeMemberName(std::string_view raw, uint16_t flags, uint8_t made_by_host,
                             bool from_central, const std::optional<std::string>& unicode_path,
                             uint32_t unicode_path_crc, const LegacyCharset* charset) {
  bool dos = UsesDosNames(made_by_host, from_central);
  std::string name;
  if (unicode_path &&
      Crc32Of({reinterpret_cast<const uint8_t*>(raw.data()), raw.size()}) == unicode_path_crc) {
    name = *unicode_path;
  } else if (flags & 0x0800) {
    name = std::string(raw);
  } else if (dos) {
    if (charset && *charset) name = (*charset)(raw);
    if (name.empty()) name = platform::Cp437ToUtf8(raw);
  } else {
    name = std::string(raw);
  }
  // Must follow the conversion: in a code page such as Shift-JIS, 0x5C can be the second byte of a
  // character, but in UTF-8 it is always a backslash.
  if (dos) name = SlashSeparators(std::move(name));
  return EscapeInvalidUtf8(name);
}

}  // namespace extract::zip

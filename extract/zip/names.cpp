#include "extract/zip/names.h"

#include <algorithm>

#include "extract/crc32.h"
#include "platform/cp437.h"

namespace extract::zip {

namespace {

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Length of the valid UTF-8 sequence at p (shortest form, no surrogates, at most U+10FFFF),
// or 0.
size_t Utf8SequenceLength(const unsigned char* p, size_t left) {
  unsigned char c = p[0];
  if (c < 0x80) return 1;
  size_t n;
  uint32_t cp, min;
  if ((c & 0xE0) == 0xC0) {
    n = 2, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (left < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (p[i] & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

std::string SlashSeparators(std::string s) {
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

}  // namespace

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    uint8_t b = static_cast<uint8_t>(ch);
    // Printable ASCII as it is; the codes below 32 and above 126 as the PC showed them.
    if (b >= 0x20 && b < 0x7F)
      out += ch;
    else if (b == 0)
      out += '\0';  // escaped later: no file name holds it
    else
      AppendUtf8(out, platform::Cp437ToUnicode(b));
  }
  return out;
}

bool UsesDosNames(uint8_t made_by_host, bool from_central) {
  if (!from_central) return true;
  return made_by_host == 0 || made_by_host == 6 || made_by_host == 11 || made_by_host == 14;
}

DecodedName EscapeInvalidUtf8(std::string_view bytes) {
  DecodedName d;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t i = 0;
  while (i < bytes.size()) {
    size_t n = p[i] ? Utf8SequenceLength(p + i, bytes.size() - i) : 0;
    if (n) {
      d.name.append(bytes.substr(i, n));
      i += n;
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      d.name += '%';
      d.name += kHex[p[i] >> 4];
      d.name += kHex[p[i] & 15];
      d.escaped = true;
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
      Crc32Of(reinterpret_cast<const uint8_t*>(raw.data()), raw.size()) == unicode_path_crc) {
    name = *unicode_path;
  } else if (flags & 0x0800) {
    name = std::string(raw);
  } else if (dos) {
    if (charset && *charset) name = (*charset)(raw);
    if (name.empty()) name = Cp437ToUtf8(raw);
  } else {
    name = std::string(raw);
  }
  if (dos) name = SlashSeparators(std::move(name));
  return EscapeInvalidUtf8(name);
}

}  // namespace extract::zip

// JSON lines for scripts: strings escaped, names that are not UTF-8 given in hex as well.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace zunzip {

// A JSON string literal, quotes included; bytes that are not UTF-8 come as %XX (the raw bytes
// of a name go in a separate hex field).
std::string JsonString(std::string_view s);
std::string Hex(std::string_view bytes);
// "1994-03-01T12:00:00" from DOS date and time fields.
std::string DosDateTimeText(uint16_t date, uint16_t time, bool iso);
// Seconds since 1970 (local time) for DOS date and time fields.
int64_t DosToUnix(uint16_t date, uint16_t time);

}  // namespace zunzip

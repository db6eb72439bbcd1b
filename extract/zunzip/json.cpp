/*
 * Turns text, raw bytes and packed DOS dates into the forms that JSON lines and listings print,
 * and DOS dates into Unix time; the functions share no state.
 */
#include "extract/zunzip/json.h"

#include <cstdio>
#include <ctime>

#include "extract/zip/names.h"

namespace zunzip {

std::string JsonString(std::string_view s) {
  // Escape what is not UTF-8 first, so the output is always valid JSON text.
  extract::zip::DecodedName clean = extract::zip::EscapeInvalidUtf8(s);
  std::string out = "\"";
  for (char ch : clean.name) {
    // Where char is signed, a byte of a UTF-8 sequence would be negative without this cast and
    // pass the control character test below.
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string Hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (char ch : bytes) {
    unsigned char c = static_cast<unsigned char>(ch);
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

std::string DosDateTimeText(uint16_t date, uint16_t time, bool iso) {
  char buf[32];
  // Date 0x1C61 splits into 14, 3 and 1, so 1994-03-01. The shorter format leaves the seconds
  // argument unused, which printf allows.
  std::snprintf(buf, sizeof buf, iso ? "%04d-%02d-%02dT%02d:%02d:%02d" : "%04d-%02d-%02d %02d:%02d",
                1980 + (date >> 9), (date >> 5) & 15, date & 31, time >> 11, (time >> 5) & 63,
                (time & 31) * 2);
  return buf;
}

int64_t DosToUnix(uint16_t date, uint16_t time) {
  std::tm t{};
  t.tm_year = 80 + (date >> 9);
  t.tm_mon = ((date >> 5) & 15) - 1;
  t.tm_mday = date & 31;
  t.tm_hour = time >> 11;
  t.tm_min = (time >> 5) & 63;
  t.tm_sec = (time & 31) * 2;
  // With -1, mktime works out daylight saving itself. It also carries fields out of range: month 0
  // becomes December of the year before.
  t.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&t));
}

}  // namespace zunzip

/*
 * Reads the SAUCE metadata at the tail of a file and works out where the art itself stops.
 * ReadSauce goes backwards from the end: the fixed-size record first, then the comment block whose
 * length the record gives, then a possible Ctrl-Z before them. Text passes through Field, which
 * trims it and converts it to UTF-8.
 */
#include "export/sauce.h"

#include <cstdint>

#include "export/page_text.h"

namespace exporter {
namespace {

constexpr size_t kRecordSize = 128;
constexpr size_t kCommentLineSize = 64;
constexpr int kDataTypeCharacter = 1;
constexpr int kFileTypeAscii = 0;
constexpr int kFileTypeAnsi = 1;
constexpr int kFileTypeAnsimation = 2;

// A CP437 field padded with blanks or NULs, as UTF-8.
std::string Field(std::string_view record, size_t offset, size_t size) {
  std::string_view bytes = record.substr(offset, size);
  size_t end = bytes.find('\0');
  if (end != std::string_view::npos) bytes = bytes.substr(0, end);
  end = bytes.find_last_not_of(' ');
  bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(0, end + 1);
  return Cp437Text(std::string(bytes));
}

// Low byte first: 0x50 0x00 gives 80. The casts keep bytes from 0x80 up from being sign-extended.
int Little16(std::string_view record, size_t offset) {
  return static_cast<uint8_t>(record[offset]) | static_cast<uint8_t>(record[offset + 1]) << 8;
}

// "19950906" becomes "1995-09-06". Eight digits with month 13 come back unchanged, and anything
// with a non-digit is treated as an ordinary text field.
std::string Date(std::string_view eight) {
  for (char c : eight)
    if (c < '0' || c > '9') return Field(eight, 0, eight.size());
  int month = (eight[4] - '0') * 10 + (eight[5] - '0');
  int day = (eight[6] - '0') * 10 + (eight[7] - '0');
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::string(eight);
  return std::string(eight.substr(0, 4)) + "-" + std::string(eight.substr(4, 2)) + "-" +
         std::string(eight.substr(6, 2));
}

}  // namespace

Sauce ReadSauce(std::string_view file) {
  Sauce sauce;
  size_t eof = file.find('\x1a');
  sauce.artBytes = eof == std::string_view::npos ? file.size() : eof;
  if (file.size() < kRecordSize) return sauce;
  const size_t at = file.size() - kRecordSize;
  std::string_view record = file.substr(at);
  if (record.substr(0, 7) != "SAUCE00") return sauce;
  sauce.present = true;
  sauce.title = Field(record, 7, 35);
  sauce.author = Field(record, 42, 20);
  sauce.group = Field(record, 62, 20);
  sauce.date = Date(record.substr(82, 8));
  const int dataType = static_cast<uint8_t>(record[94]);
  const int fileType = static_cast<uint8_t>(record[95]);
  if (dataType == kDataTypeCharacter && (fileType == kFileTypeAscii || fileType == kFileTypeAnsi ||
                                         fileType == kFileTypeAnsimation)) {
    sauce.width = Little16(record, 96);
    sauce.height = Little16(record, 98);
    sauce.iceColours = (static_cast<uint8_t>(record[105]) & 1) != 0;
    sauce.font = Field(record, 106, 22);
  }
  // The comment block stands right before the record: "COMNT" and 64 bytes a line.
  const size_t lines = static_cast<uint8_t>(record[104]);
  // Two comment lines make 5 + 2 * 64 = 133 bytes. The test against `at` must come before the
  // subtraction, which would wrap round in a file too short for the block.
  const size_t block = 5 + lines * kCommentLineSize;
  size_t artEnd = at;
  if (lines > 0 && block <= at && file.substr(at - block, 5) == "COMNT") {
    for (size_t i = 0; i < lines; ++i)
      sauce.comments.push_back(
          Field(file, at - block + 5 + i * kCommentLineSize, kCommentLineSize));
    artEnd = at - block;
  }
  // The art ends at the end-of-file mark before the record, when it has one.
  if (artEnd > 0 && file[artEnd - 1] == '\x1a') --artEnd;
  // Without a mark before the record, the first Ctrl-Z found may be a byte inside the record or
  // the comments, so the art is cut at whichever end comes first.
  sauce.artBytes = std::min(sauce.artBytes, artEnd);
  return sauce;
}

}  // namespace exporter

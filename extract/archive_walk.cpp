// The extraction driver: naming and parameters, the I/O buffers, and the walk from one local
// header to the next up to the central directory.
#include <cstring>

#include "extract/archive_input.h"
#include "extract/archive_state.h"
#include "extract/extract.h"
#include "extract/io_report.h"
#include "extract/member_output.h"
#include "extract/name_match.h"
#include "extract/outcome.h"
#include "extract/unreduce.h"
#include "extract/unshrink.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/program.h"

namespace extract {
namespace {

// Bounds the extra field as well as the name, since NextMemberHeader reads both into one buffer of
// this size. A length of 255 passes, 256 stops the extraction.
constexpr int kMaxNameLength = 255;

struct IoBuffers {
  void* output = nullptr;
  void* input = nullptr;
};

IoBuffers buffers;

// Put together byte by byte, so neither the host's byte order nor alignment matters: 34h 12h gives
// 1234h.
uint16_t Word(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Long(const uint8_t* p) {
  // The upper word is widened before the shift; as a promoted int, 8000h or more shifted by 16
  // would not fit.
  return Word(p) | (static_cast<uint32_t>(Word(p + 2)) << 16);
}

std::string UpperCase(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

void PrepareExtraction(const std::string& name) {
  ArchiveState& a = Archive();
  a.archiveName = name;
  platform::WriteLine(a.archiveName);
  a.archiveName = UpperCase(a.archiveName);
  // The name is completed after upper-casing: "games" becomes "GAMES.ZIP", while "games.dat" only
  // becomes "GAMES.DAT".
  if (a.archiveName.find('.') == std::string::npos) a.archiveName += ".ZIP";
  a.outputDirectory.clear();
  a.masks.clear();
  // The first parameter is not the extractor's; an existing directory becomes the output
  // directory and anything else a mask.
  for (int i = 2; i <= platform::ParamCount(); ++i) {
    std::string p = platform::ParamStr(i);
    if (!p.empty() && p.back() == '\\') p.pop_back();
    platform::SearchRecord found;
    int rc = platform::FindFirst(p, platform::kAttrDirectory, found);
    platform::FindClose(found);
    // The attribute is tested again because a DOS search that admits directories also finds
    // ordinary files. When several parameters name directories, the last one wins.
    if (rc == 0 && (found.attributes & platform::kAttrDirectory)) {
      a.outputDirectory = p;
      if (a.outputDirectory.empty() || a.outputDirectory.back() != '\\') a.outputDirectory += '\\';
    } else if (static_cast<int>(a.masks.size()) < kMaxMasks) {
      a.masks.push_back(p);
    }
  }
  // An empty list would select no member, as WalkArchive's loop would have nothing to try.
  if (a.masks.empty()) a.masks.push_back("*.*");
}

void AllocateIoBuffers() {
  int outputResult = AllocateBlock(kIoBufferSize, &buffers.output);
  int inputResult = AllocateBlock(kIoBufferSize, &buffers.input);
  // Both results are checked together; a block that was obtained is already recorded in buffers,
  // where ReleaseIoBuffers finds it.
  if (outputResult != 0 || inputResult != 0) {
    FatalStop("Not enough memory available to allocate I/O buffers!");
  }
  AttachOutputBuffer(static_cast<uint8_t*>(buffers.output));
  AttachInputBuffer(static_cast<uint8_t*>(buffers.input));
}

void ReleaseIoBuffers() {
  ReleaseBlock(&buffers.output);
  ReleaseBlock(&buffers.input);
  // Detached so that neither side keeps a pointer to a released block.
  AttachOutputBuffer(nullptr);
  AttachInputBuffer(nullptr);
}

// Expects the input at a signature. True leaves it at the first byte of the member's compressed
// data; false means the archive has ended or its central directory was reached.
bool NextMemberHeader() {
  ArchiveState& a = Archive();
  if (InputEnded()) return false;
  uint8_t signature[4];
  // If the archive runs out here the missing bytes read as FF, which matches neither signature, so
  // a missing central directory ends in the fatal stop below.
  ReadArchiveBytes(signature, 4);
  static constexpr uint8_t kCentral[4] = {0x50, 0x4B, 0x01, 0x02};
  static constexpr uint8_t kLocal[4] = {0x50, 0x4B, 0x03, 0x04};
  if (std::memcmp(signature, kCentral, 4) == 0) {
    EndInput();
    return false;
  }
  if (std::memcmp(signature, kLocal, 4) != 0) {
    FatalStop("Missing or invalid local file header in " + a.archiveName);
  }
  uint8_t fields[26];
  ReadArchiveBytes(fields, 26);
  a.header = ParseLocalHeader(fields);
  // Must come before the read, which does not check the length against the buffer.
  if (a.header.nameLength > kMaxNameLength) {
    FatalStop("Filename of compressed file exceeds 255 characters!");
  }
  uint8_t text[kMaxNameLength];
  ReadArchiveBytes(text, a.header.nameLength);
  // Copied out now because the extra field is read over the same bytes.
  a.memberName.assign(reinterpret_cast<char*>(text), a.header.nameLength);
  if (a.header.extraLength > kMaxNameLength) {
    FatalStop("Extra field of compressed file exceeds 255 characters!");
  }
  ReadArchiveBytes(text, a.header.extraLength);  // read past, not used
  return true;
}

void WalkArchive() {
  ArchiveState& a = Archive();
  if (!OpenArchive(a.archiveName)) platform::EndProgram(0);
  while (NextMemberHeader()) {
    bool selected = false;
    for (const std::string& mask : a.masks) {
      selected = MatchMember(mask, a.memberName);
      platform::PlaceCursor(15, 20);
      if (selected) break;
    }
    if (selected) {
      ++MutableOutcome().selected;
      ExtractSelectedMember();
    } else {
      // A negative size marks the archive as ended, so the next NextMemberHeader returns false and
      // the loop finishes normally.
      SkipArchiveBytes(a.header.compressedSize);
    }
  }
  CloseArchive();
  platform::PlaceCursor(1, platform::CursorRow());
  platform::ClearToLineEnd();
}

}  // namespace

ArchiveState& Archive() {
  static ArchiveState state;
  return state;
}

// Needs 26 readable bytes. Offsets count from after the signature, and a size of FFFFFFFFh becomes
// -1.
LocalHeader ParseLocalHeader(const uint8_t* b) {
  LocalHeader h;
  h.versionNeeded = Word(b + 0);
  h.flags = Word(b + 2);
  h.method = Word(b + 4);
  h.time = Word(b + 6);
  h.date = Word(b + 8);
  h.crc32 = Long(b + 10);
  h.compressedSize = static_cast<int32_t>(Long(b + 14));
  h.uncompressedSize = static_cast<int32_t>(Long(b + 18));
  h.nameLength = Word(b + 22);
  h.extraLength = Word(b + 24);
  return h;
}

void ExtractArchive(const std::string& archiveName) {
  // Reset first, so that counts from an earlier run do not carry over.
  MutableOutcome() = ExtractionOutcome{};
  platform::SetOutputRoute(platform::OutputRoute::kDosStdout);
  platform::WriteLine();
  platform::WriteLine();
  PrepareExtraction(archiveName);
  try {
    AllocateIoBuffers();
    WalkArchive();
  } catch (...) {
    // A stop ends the program; on the way out the files are closed and every block is given
    // back, as DOS would on the program's end.
    CloseOutputQuietly();
    CloseArchiveQuietly();
    ReleaseShrinkTables();
    ReleaseReduceBuffers();
    ReleaseIoBuffers();
    // Passed on after the cleanup, so the caller still sees the stop.
    throw;
  }
  ReleaseIoBuffers();
}

}  // namespace extract

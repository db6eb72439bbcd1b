/*
 * Takes one selected member from its name to a closed file on disk. ExtractSelectedMember vets the
 * path, asks before overwriting and creates the file; ExtractMemberData then resets the shared
 * cursor and runs the decoder for the method, whose bytes update the CRC and count and fill the
 * buffer. FinishOutputFile writes the remainder, stamps the time and closes. A buffer must be
 * attached before the first byte is written, and since cursor and file are globals, just one
 * member can be in progress at a time.
 */
#include "extract/member_output.h"

#include <cstring>
#include <string>

#include "extract/archive_input.h"
#include "extract/archive_state.h"
#include "extract/bit_reader.h"
#include "extract/crc32.h"
#include "extract/io_report.h"
#include "extract/outcome.h"
#include "extract/path_parts.h"
#include "extract/unreduce.h"
#include "extract/unshrink.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/program.h"

namespace extract {

OutputCursor output;

namespace {

struct OutputFile {
  platform::DosFile file;
  // Set once creation succeeds and cleared before closing, so CloseOutputQuietly does not close
  // the file a second time.
  bool open = false;
};

OutputFile out;
// An alias, not a copy: the inline WriteOutputByte in the header and the functions here advance
// the same position, CRC and count.
OutputCursor& cursor = output;

// Only what the run-time takes for a "yes": Y or y.
bool IsYes(uint8_t key) {
  return key == 'Y' || key == 'y';
}

bool AskOverwrite(const std::string& path) {
  platform::WriteText("WARNING: " + path + " already exists.  Overwrite (Y/N)? ");
  platform::FlushOutput();
  uint8_t key = platform::ReadKeyNoEcho();
  platform::WriteChar(key);
  platform::WriteLine();
  return IsYes(key);
}

bool CreateOutputFile(const std::string& path) {
  platform::SetFileMode(0x42);
  SetIoResult(platform::CreateFile(out.file, path, 1));
  if (!ReportIoResult()) return false;
  out.open = true;
  // Positions count from 1, so this is the empty buffer; bytes left over from an abandoned member
  // are dropped.
  cursor.next = 1;
  return true;
}

void SkipMemberData() {
  const ArchiveState& a = Archive();
  platform::WriteLine("Skipping " + a.memberName + " ...");
  SkipArchiveBytes(a.header.compressedSize);
  // A member that was not decoded raises no CRC warning.
  cursor.runningCrc = ~a.header.crc32;
}

void MemoryNotice(const char* message) {
  platform::WriteLine(message);
  SkipMemberData();
}

// kNotDecoded covers an unknown method and tables that could not be allocated; both are counted as
// skipped.
enum class MemberResult { kPassed, kNotDecoded, kCrcFailed };

MemberResult ExtractMemberData() {
  const ArchiveState& a = Archive();
  // The CRC starts with all bits set and is inverted after decoding, as CRC-32 requires. CRC,
  // input count, bit reader and byte count must all be reset before the switch, or the previous
  // member's state would leak into this one.
  cursor.runningCrc = 0xFFFFFFFFu;
  BeginMemberData(a.header.compressedSize);
  ResetBitReader();
  cursor.bytesWritten = 0;
  bool decoded = true;
  switch (a.header.method) {
    case 0:
      // A stored member cut short by the end of the archive stops there instead of being
      // padded out to its stated size.
      while (CompressedLeft() > 0) {
        int b = ReadCompressedByte();
        if (b < 0) break;
        WriteOutputByte(b);
      }
      break;
    case 1:
      if (AllocateShrinkTables()) {
        DecodeShrunk();
      } else {
        MemoryNotice("Not enough memory available to unshrink!");
        decoded = false;
      }
      // Runs after a failed allocation as well, so the release has to cope with tables that were
      // never or only partly obtained.
      ReleaseShrinkTables();
      break;
    case 2:
    case 3:
    case 4:
    case 5:
      if (AllocateReduceBuffers()) {
        DecodeReduced();
      } else {
        MemoryNotice("Not enough memory available to unreduce!");
        decoded = false;
      }
      ReleaseReduceBuffers();
      break;
    default:
      platform::WriteLine("Unknown compression method used on " + a.memberName);
      SkipMemberData();
      decoded = false;
      break;
  }
  // For a skipped member this undoes the inversion made in SkipMemberData, so the comparison below
  // finds the stored CRC and no warning appears.
  cursor.runningCrc = ~cursor.runningCrc;
  if (cursor.runningCrc != a.header.crc32) {
    platform::WriteLine();
    platform::WriteLine("WARNING: File " + a.outputDirectory + a.memberName + " fails CRC check!");
    platform::WriteLine("   Stored CRC = " + FormatHex32(a.header.crc32) +
                        "   Calculated CRC = " + FormatHex32(cursor.runningCrc));
    return MemberResult::kCrcFailed;
  }
  return decoded ? MemberResult::kPassed : MemberResult::kNotDecoded;
}

void FinishOutputFile() {
  const ArchiveState& a = Archive();
  // The last partly filled buffer must reach the file before it is stamped and closed.
  FlushOutputBuffer();
  // DOS packs both into one 32-bit value, the date in the high word and the time in the low.
  platform::SetFileTime(out.file, (static_cast<uint32_t>(a.header.date) << 16) | a.header.time);
  out.open = false;
  SetIoResult(platform::CloseFile(out.file));
  ReportIoResult();
  // The byte count is written over the start of the member's line, and the cursor then returns to
  // column 1 so that the next member overwrites it, unless lines are kept.
  platform::PlaceCursor(1, platform::CursorRow());
  platform::WriteNumber(cursor.bytesWritten);
  platform::FlushOutput();
  platform::PlaceCursor(1, platform::CursorRow());
  if (MemberLinesKept()) platform::WriteLine();
}

}  // namespace

void AttachOutputBuffer(uint8_t* buffer) {
  cursor.buffer = buffer;
}

// Copies in pieces that end at the buffer's edge. With next at 8190 and 10 bytes to write, room is
// 3: three bytes fill the buffer, next becomes 8193 and it is flushed, then the other seven go in
// and next ends at 8.
void WriteOutputBytes(const uint8_t* bytes, int count) {
  while (count > 0) {
    int room = kOutputBufferSize - (cursor.next - 1);
    int chunk = count < room ? count : room;
    std::memcpy(cursor.buffer + cursor.next - 1, bytes, static_cast<size_t>(chunk));
    cursor.runningCrc = Crc32UpdateBlock(cursor.runningCrc, bytes, static_cast<size_t>(chunk));
    cursor.next += chunk;
    cursor.bytesWritten += chunk;
    bytes += chunk;
    count -= chunk;
    if (cursor.next > kOutputBufferSize) FlushOutputBuffer();
  }
}

void FlushOutputBuffer() {
  if (cursor.next <= 1) return;
  uint32_t size = static_cast<uint32_t>(cursor.next - 1);
  uint32_t written = 0;
  int rc = platform::WriteBlock(out.file, cursor.buffer, size, &written);
  // DOS reports a full disk as a successful write of fewer bytes, so a short count is turned into
  // an error here.
  if (rc == 0 && written < size) rc = platform::kErrDiskWrite;
  if (rc != 0) platform::RuntimeError(rc, "FlushOutputBuffer");
  cursor.next = 1;
}

int32_t BytesWritten() {
  return cursor.bytesWritten;
}

void CloseOutputQuietly() {
  if (!out.open) return;
  out.open = false;
  platform::CloseFile(out.file);
}

// Each early return first skips the compressed data, so the archive position ends up behind this
// member and the walk can go on to the next header.
void ExtractSelectedMember() {
  const ArchiveState& a = Archive();
  ExtractionOutcome& outcome = MutableOutcome();
  std::string path = a.outputDirectory + a.memberName;
  // Whatever the archive says, nothing is written outside the output directory.
  if (!StaysInOutputDirectory(a.memberName)) {
    platform::WriteLine("Unsafe path " + a.memberName +
                        " leads outside the output directory!  Skipping to next file ...");
    SkipArchiveBytes(a.header.compressedSize);
    ++outcome.skipped;
    return;
  }
  platform::SearchRecord found;
  int rc = platform::FindFirst(path, platform::kAttrAny, found);
  platform::FindClose(found);
  // The question is asked only if the search found something under that path; any key but Y or y
  // declines.
  if (rc == 0 && !AskOverwrite(path)) {
    SkipArchiveBytes(a.header.compressedSize);
    ++outcome.skipped;
    return;
  }
  if (!CreateOutputFile(path)) {
    platform::WriteLine("Could not open output file " + path + "!  Skipping to next file ...");
    SkipArchiveBytes(a.header.compressedSize);
    ++outcome.skipped;
    return;
  }
  platform::SetTextColour(0);
  platform::WriteText(path + " ...    ");
  platform::FlushOutput();
  switch (ExtractMemberData()) {
    case MemberResult::kPassed:
      ++outcome.written;
      break;
    case MemberResult::kNotDecoded:
      ++outcome.skipped;
      break;
    case MemberResult::kCrcFailed:
      ++outcome.crcFailed;
      break;
  }
  // Runs whatever the result was: a member that failed its CRC check stays on disk, and one that
  // was not decoded leaves an empty file.
  FinishOutputFile();
}

}  // namespace extract

// The console front over the extraction: naming and parameters, the I/O buffers and decoder
// tables as blocks of DOS's memory, and every line the user sees, in the order the magazine
// wrote them. zunzip runs the same front on the host terminal with its own options.
#include <string>
#include <vector>

#include "extract/dos_files.h"
#include "extract/extract.h"
#include "extract/extraction.h"
#include "extract/io_report.h"
#include "extract/name_match.h"
#include "extract/path_parts.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/program.h"

namespace extract {
namespace {

constexpr int kMaxMasks = 20;

// Only what the run-time takes for a "yes": Y or y.
bool IsYes(uint8_t key) {
  return key == 'Y' || key == 'y';
}

// A terminal that is not a screen (a pipe, a log file) gets no percentages: it cannot take
// them back.
bool ProgressWanted() {
  return platform::ConsoleShowsAScreen();
}

class ConsoleEvents final : public MemberEvents {
 public:
  // The member's line ends in four blanks; the percentage takes their place and the cursor
  // comes back to where it was.
  void OnProgress(int percent) override {
    if (!progressWanted_) return;
    platform::PlaceCursor(platform::CursorColumn() - 4, platform::CursorRow());
    platform::WriteNumber(percent, 3);
    platform::WriteText("%");
    platform::FlushOutput();
  }
  void OnNotice(Notice notice) override {
    if (notice != Notice::kShrinkBadEscape) return;
    platform::WriteLine();
    platform::WriteLine("Encountered code 256 not followed by 1 or 2!");
    platform::WriteLine();
    platform::WriteText("Press a key to continue ...");
    platform::FlushOutput();
    platform::ReadKeyNoEcho();
    platform::DeleteLine();
    platform::PlaceCursor(1, platform::CursorRow());
  }

 private:
  bool progressWanted_ = ProgressWanted();
};

// The decoder tables as the magazine took them from DOS for one member: what they cost in its
// memory, whatever the decoders hold on the host. False as soon as one block cannot be had.
class TableBlocks {
 public:
  bool Reserve(int method) {
    if (method == 1) {
      return blocks_[0].Allocate(40960) == 0 &&  // code table: prefix, suffix, child count
             blocks_[1].Allocate(15870) == 0 &&  // free list, codes 257 to 8191
             blocks_[2].Allocate(16384) == 0;    // decode stack
    }
    return blocks_[0].Allocate(8704) == 0 &&  // follower sets
           blocks_[1].Allocate(4096) == 0;    // sliding window
  }

 private:
  DosBlock blocks_[3];
};

enum class MemberEnd { kPassed, kNotDecoded, kCrcFailed, kDamaged };

class ConsoleFront {
 public:
  explicit ConsoleFront(const ConsoleOptions& options) : options_(options) {}
  ExtractionOutcome Run(const std::string& name);

 private:
  void Prepare(const std::string& name);
  void Walk(Extraction& x);
  void ExtractSelectedMember(Extraction& x);
  MemberEnd ExtractMemberData(Extraction& x, DosOutput& out, int64_t* bytes);
  void SkipMemberData(Extraction& x);
  void Skip(Extraction& x);
  bool AskOverwrite(const std::string& path);

  ConsoleOptions options_;
  std::string archiveName_;      // upper-cased, ".ZIP" added when it has no dot
  std::string outputDirectory_;  // empty, or a directory ending in one backslash
  std::vector<std::string> masks_;
  ExtractionOutcome outcome_;
};

void ConsoleFront::Prepare(const std::string& name) {
  archiveName_ = name;
  platform::WriteLine(archiveName_);
  archiveName_ = platform::AsciiUpperCase(archiveName_);
  if (archiveName_.find('.') == std::string::npos) archiveName_ += ".ZIP";
  outputDirectory_.clear();
  masks_.clear();
  // The first parameter is not the extractor's; an existing directory becomes the output
  // directory and anything else a mask.
  for (int i = 2; i <= platform::ParamCount(); ++i) {
    std::string p = platform::ParamStr(i);
    if (!p.empty() && p.back() == '\\') p.pop_back();
    platform::SearchRecord found;
    int rc = platform::FindFirst(p, platform::kAttrDirectory, found);
    platform::FindClose(found);
    if (rc == 0 && (found.attributes & platform::kAttrDirectory)) {
      outputDirectory_ = p;
      if (outputDirectory_.empty() || outputDirectory_.back() != '\\') outputDirectory_ += '\\';
      // On the host the folder is written below itself only, never through a link in it.
      platform::AddWriteRoot(platform::ResolveDosName(p));
    } else if (static_cast<int>(masks_.size()) < kMaxMasks) {
      masks_.push_back(p);
    }
  }
  if (masks_.empty()) masks_.push_back("*.*");
}

ExtractionOutcome ConsoleFront::Run(const std::string& name) {
  platform::SetOutputRoute(platform::OutputRoute::kDosStdout);
  platform::WriteLine();
  platform::WriteLine();
  Prepare(name);
  // Both blocks are always asked for.
  DosBlock output, input;
  int outputResult = output.Allocate(kIoBufferSize);
  int inputResult = input.Allocate(kIoBufferSize);
  if (outputResult != 0 || inputResult != 0) {
    FatalStop("Not enough memory available to allocate I/O buffers!");
  }
  DosArchive archive;
  platform::SetFileMode(0x40);
  if (!ReportIoResult(archive.Open(archiveName_))) platform::EndProgram(0);
  {
    Extraction x(archive, input.Bytes(), output.Bytes(), options_.dataEnd);
    Walk(x);
  }
  ReportIoResult(archive.Close());
  platform::PlaceCursor(1, platform::CursorRow());
  platform::ClearToLineEnd();
  return outcome_;
}

void ConsoleFront::Walk(Extraction& x) {
  for (;;) {
    switch (x.NextMember()) {
      case HeaderResult::kEnd:
        return;
      case HeaderResult::kBadSignature:
      case HeaderResult::kCutShort:
        FatalStop("Missing or invalid local file header in " + archiveName_);
      case HeaderResult::kNameTooLong:
        FatalStop("Filename of compressed file exceeds 255 characters!");
      case HeaderResult::kExtraTooLong:
        FatalStop("Extra field of compressed file exceeds 255 characters!");
      case HeaderResult::kMember:
        break;
    }
    bool selected = false;
    for (const std::string& mask : masks_) {
      selected = MatchMember(mask, x.MemberName());
      platform::PlaceCursor(15, 20);
      if (selected) break;
    }
    if (selected) {
      ++outcome_.selected;
      ExtractSelectedMember(x);
    } else {
      Skip(x);
    }
  }
}

void ConsoleFront::Skip(Extraction& x) {
  if (!ReportIoResult(x.SkipMember())) platform::EndProgram(0);
}

bool ConsoleFront::AskOverwrite(const std::string& path) {
  platform::WriteText("WARNING: " + path + " already exists.  Overwrite (Y/N)? ");
  platform::FlushOutput();
  uint8_t key = platform::ReadKeyNoEcho();
  platform::WriteChar(key);
  platform::WriteLine();
  return IsYes(key);
}

void ConsoleFront::SkipMemberData(Extraction& x) {
  platform::WriteLine("Skipping " + x.MemberName() + " ...");
  Skip(x);
}

MemberEnd ConsoleFront::ExtractMemberData(Extraction& x, DosOutput& out, int64_t* bytes) {
  const LocalHeader& h = x.Header();
  ConsoleEvents events;
  TableBlocks tables;
  *bytes = 0;
  MemberResult r;
  if (!Extraction::MethodKnown(h.method)) {
    platform::WriteLine("Unknown compression method used on " + x.MemberName());
    SkipMemberData(x);
    return MemberEnd::kNotDecoded;
  }
  if (h.method != 0 && !tables.Reserve(h.method)) {
    platform::WriteLine(h.method == 1 ? "Not enough memory available to unshrink!"
                                      : "Not enough memory available to unreduce!");
    SkipMemberData(x);
    return MemberEnd::kNotDecoded;
  }
  r = x.DecodeMember(out, events);
  *bytes = r.bytesWritten;
  switch (r.status) {
    case Status::kInvalidCode:
      FatalStop("Invalid code encountered!");
    case Status::kStackOverflow:
      // What was decoded so far reaches the file; the file gets no date and time.
      x.FlushOutput(out);
      platform::WriteLine();
      platform::WriteLine("Stack Overflow (8192)!");
      platform::FlushOutput();
      platform::EndProgram(0);
    case Status::kOutputFailed:
      platform::RuntimeError(r.writeError, "FlushOutputBuffer");
    default:
      break;
  }
  // The seek on to the next header: a failure ends the walk as a failed skip does.
  if (!ReportIoResult(r.seekError)) platform::EndProgram(0);
  bool damaged = r.status == Status::kDataEnded || r.status == Status::kSizeExceeded;
  if (r.crc != h.crc32) {
    platform::WriteLine();
    platform::WriteLine("WARNING: File " + outputDirectory_ + x.MemberName() + " fails CRC check!");
    platform::WriteLine("   Stored CRC = " + FormatHex32(h.crc32) +
                        "   Calculated CRC = " + FormatHex32(r.crc));
  }
  if (damaged && options_.reportDamage) {
    if (r.crc == h.crc32) platform::WriteLine();
    platform::WriteLine("WARNING: File " + outputDirectory_ + x.MemberName() + " is damaged (" +
                        StatusText(r.status) + ")!");
    return MemberEnd::kDamaged;
  }
  return r.crc != h.crc32 ? MemberEnd::kCrcFailed : MemberEnd::kPassed;
}

void ConsoleFront::ExtractSelectedMember(Extraction& x) {
  const std::string& name = x.MemberName();
  std::string path = outputDirectory_ + name;
  // A name shown one way and written another is never written; it is shown escaped.
  if (HoldsControlCharacters(name)) {
    platform::WriteLine("Unsafe name " + EscapeControlCharacters(name) +
                        " holds control characters!  Skipping to next file ...");
    Skip(x);
    ++outcome_.skipped;
    return;
  }
  // Whatever the archive says, nothing is written outside the output directory.
  if (!StaysInOutputDirectory(name)) {
    platform::WriteLine("Unsafe path " + name +
                        " leads outside the output directory!  Skipping to next file ...");
    Skip(x);
    ++outcome_.skipped;
    return;
  }
  platform::SearchRecord found;
  int rc = platform::FindFirst(path, platform::kAttrAny, found);
  platform::FindClose(found);
  if (rc == 0 && !AskOverwrite(path)) {
    Skip(x);
    ++outcome_.skipped;
    return;
  }
  DosOutput out;
  platform::SetFileMode(0x42);
  if (!ReportIoResult(out.Create(path))) {
    platform::WriteLine("Could not open output file " + path + "!  Skipping to next file ...");
    Skip(x);
    ++outcome_.skipped;
    return;
  }
  platform::SetTextColour(0);
  platform::WriteText(path + " ...    ");
  platform::FlushOutput();
  int64_t bytes = 0;
  switch (ExtractMemberData(x, out, &bytes)) {
    case MemberEnd::kPassed:
      ++outcome_.written;
      break;
    case MemberEnd::kNotDecoded:
      ++outcome_.skipped;
      break;
    case MemberEnd::kCrcFailed:
      ++outcome_.crcFailed;
      break;
    case MemberEnd::kDamaged:
      ++outcome_.damaged;
      break;
  }
  // The finish: the rest of the buffer, the member's date and time, the count.
  x.FlushOutput(out);
  const LocalHeader& h = x.Header();
  out.SetTime((static_cast<uint32_t>(h.date) << 16) | h.time);
  ReportIoResult(out.Close());
  platform::PlaceCursor(1, platform::CursorRow());
  platform::WriteNumber(static_cast<long>(bytes));
  platform::FlushOutput();
  platform::PlaceCursor(1, platform::CursorRow());
  if (options_.keepMemberLines) platform::WriteLine();
}

}  // namespace

ExtractionOutcome ExtractOnConsole(const std::string& archiveName, const ConsoleOptions& options) {
  ConsoleFront front(options);
  return front.Run(archiveName);
}

ExtractionOutcome ExtractArchive(const std::string& archiveName) {
  return ExtractOnConsole(archiveName, ConsoleOptions{});
}

}  // namespace extract

// The extractor's console front: unpacks the stored, shrunk and reduced members of an archive
// into the current directory (or the directory named among the program's parameters), saying
// what it does in console lines. The magazine calls ExtractArchive; zunzip calls
// ExtractOnConsole with its own options.
#pragma once
#include <string>

#include "extract/codec/codec.h"

namespace extract {

// What an extraction did to its selected members.
struct ExtractionOutcome {
  int selected = 0;   // members the masks selected
  int written = 0;    // extracted and passed the CRC check
  int skipped = 0;    // declined, not creatable, unsafe name, unknown method, no memory
  int crcFailed = 0;  // written, but the CRC check failed
  int damaged = 0;    // the data ended early or decoded past the member's size (zunzip)
};

struct ConsoleOptions {
  DataEndRule dataEnd = DataEndRule::kPadOnes;
  // On the magazine's screen each member's line is overwritten by the next; a terminal tool
  // keeps one line per member instead.
  bool keepMemberLines = false;
  // zunzip: a member whose data ended early or ran past its size gets a warning of its own.
  bool reportDamage = false;
};

// Walks the archive front to back and extracts every member the program's parameters select
// (all top-level members when there are none). Returns normally unless a fatal stop ends the
// program (platform::ProgramEnd).
ExtractionOutcome ExtractOnConsole(const std::string& archiveName, const ConsoleOptions& options);

// The magazine's extraction, exactly as it always was.
ExtractionOutcome ExtractArchive(const std::string& archiveName);

}  // namespace extract

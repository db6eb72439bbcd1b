// What the last extraction did to its selected members, for the zunzip tool's exit code, and
// the one presentation setting that tool changes.
#pragma once

namespace extract {

struct ExtractionOutcome {
  int selected = 0;   // members the masks selected
  int written = 0;    // extracted and passed the CRC check
  int skipped = 0;    // declined, not creatable, unsafe name, unknown method, no memory
  int crcFailed = 0;  // written, but the CRC check failed
};

const ExtractionOutcome& LastOutcome();
ExtractionOutcome& MutableOutcome();

// On the magazine's screen each member's line is overwritten by the next; a terminal tool
// keeps one line per member instead.
void KeepMemberLines(bool on);
bool MemberLinesKept();

}  // namespace extract

#include "extract/zip/entry.h"

namespace extract::zip {

const char* EntryProblemText(EntryProblem p) {
  switch (p) {
    case EntryProblem::kNone:
      return "";
    case EntryProblem::kNoLocalHeader:
      return "no local header where the directory says the member starts";
    case EntryProblem::kLocalMismatch:
      return "the local header does not match the directory";
    case EntryProblem::kPastEnd:
      return "the member's data runs past the end of the archive";
    case EntryProblem::kOverlap:
      return "its data overlaps another member's (a possible zip bomb): refused";
    case EntryProblem::kOtherDisk:
      return "the member lies on another disk of a multi-disk archive";
    case EntryProblem::kStoredSizesDiffer:
      return "a stored member whose compressed and uncompressed sizes differ";
  }
  return "";
}

}  // namespace extract::zip

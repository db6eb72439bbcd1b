// zunzip's exit codes, as unzip's users know them. Where several things went wrong, the
// largest code is the one reported.
#pragma once

namespace zunzip {

enum ExitCode : int {
  kExitOk = 0,
  kExitWarning = 1,   // a member skipped (no password, an unsafe name, not overwritten...)
  kExitDamaged = 2,   // a damaged archive or member, a failed CRC check
  kExitSevere = 3,    // a multi-disk archive, a folder that cannot be made
  kExitNotFound = 9,  // no such archive, or not a ZIP archive
  kExitUsage = 10,    // bad command line
  kExitNoMatch = 11,  // no member matched a mask
  kExitDiskFull = 50,
  kExitInterrupted = 80,
  kExitUnsupported = 81,  // a method or encryption zunzip does not decode
  kExitBadPassword = 82,
};

inline void Raise(int& code, int to) {
  if (to > code) code = to;
}

}  // namespace zunzip

// zunzip's own front: one archive operand (a wildcard may select several), listed, tested,
// piped or unpacked through the archive reader, members decoded on several threads and
// written and reported in the archive's order.
#pragma once
#include "extract/zunzip/front_io.h"
#include "extract/zunzip/options.h"

namespace zunzip {

// The exit code (exit_codes.h; the old form's 0, 1 and 2 when options.old_form).
int RunZunzip(const Options& options, FrontIo& io);

}  // namespace zunzip

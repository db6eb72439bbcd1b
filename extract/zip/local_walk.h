// Reading an archive without its central directory: local headers front to back. Junk or
// gaps between members cost nothing (the next local header signature is looked for). A
// member with flag bit 3 ends at its data descriptor, with or without the descriptor's
// signature: where the method's data ends by itself, after decoding it; a stored member at
// the first descriptor whose CRC-32 and sizes match the bytes before it.
#pragma once
#include <vector>

#include "extract/zip/archive_index.h"

namespace extract::zip {

std::vector<Entry> WalkLocalHeaders(ArchiveFile& file, const ReadOptions& options,
                                    std::vector<std::string>& warnings);

}  // namespace extract::zip

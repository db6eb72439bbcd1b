// The magazine's ZIP extractor: unpacks the stored, shrunk and reduced members of an archive
// into the current directory (or the directory named among the program's parameters).
#pragma once
#include <string>

namespace extract {

// Walks the archive front to back and extracts every member the program's parameters select
// (all top-level members when there are none). Returns normally unless a fatal stop ends the
// program (platform::ProgramEnd).
void ExtractArchive(const std::string& archiveName);

}  // namespace extract

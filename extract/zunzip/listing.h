// -l and -v: the members with their sizes, ratio, method, date, CRC-32 and name, and the
// totals; with --json, one object a member and a summary.
#pragma once
#include "extract/zunzip/archive_job.h"
#include "extract/zunzip/front_io.h"
#include "extract/zunzip/options.h"

namespace zunzip {

void ListArchive(const ArchiveJob& job, const Options& options, FrontIo& io);

// The archive's comment, shown as unzip shows it (control characters escaped).
std::string CommentText(const std::string& raw);

// The JSON fields every member object has (no braces): archive, name (raw_name in hex when
// the stored name is not UTF-8), sizes, method, CRC-32, date.
std::string JsonMemberFields(const ArchiveJob& job, const extract::zip::Entry& e);

}  // namespace zunzip

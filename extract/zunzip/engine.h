// Testing, piping and unpacking the archives of one call. The selected members of every
// archive become tasks in the call's order; several threads decode them (a file's bytes go
// to a temporary file beside its place), and one thread takes the results in order: it asks
// the overwrite question, moves each file into place and prints its line, so the output and
// the files are the same for any number of threads.
#pragma once
#include <memory>
#include <vector>

#include "extract/zunzip/archive_job.h"
#include "extract/zunzip/front_io.h"
#include "extract/zunzip/options.h"
#include "extract/zunzip/output_tree.h"

namespace zunzip {

// `trees[k]` is where job k is unpacked (null for -t and -p); several jobs may share one.
// Returns the call's exit code.
int RunJobs(std::vector<ArchiveJob>& jobs, const std::vector<OutputTree*>& trees,
            const Options& options, unsigned threads, FrontIo& io);

}  // namespace zunzip

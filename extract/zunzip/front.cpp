#include "extract/zunzip/front.h"

#include <thread>

#include "extract/zip/member_decoder.h"
#include "extract/zunzip/archives.h"
#include "extract/zunzip/engine.h"
#include "extract/zunzip/exit_codes.h"
#include "extract/zunzip/listing.h"
#include "extract/zunzip/mask.h"
#include "extract/zunzip/member_names.h"

namespace zunzip {

namespace {

using extract::zip::ArchiveIndex;

// Opens, indexes and selects: everything about one archive that comes before its members.
void ReadJob(ArchiveJob& job, const Options& o, const extract::zip::ReadOptions& read) {
  std::unique_ptr<extract::zip::StdioArchive> file;
  std::vector<std::string> names = {job.path};
  if (!HasWildcard(o.archive)) names = ArchiveCandidates(job.path);
  for (const std::string& n : names) {
    file = extract::zip::StdioArchive::Open(n);
    if (file) {
      job.open_path = n;
      break;
    }
  }
  if (!file) {
    job.stopped = true;
    job.code = kExitNotFound;
    job.failure = names.size() > 1 ? "cannot find or open it, nor with .zip or .ZIP added"
                                   : "cannot find or open it";
    return;
  }
  job.identity = platform::IdentityOfStream(file->Stream());
  job.index = extract::zip::ReadArchive(*file, read);
  const ArchiveIndex& index = job.index;
  if (index.multi_disk) {
    job.stopped = true;
    job.code = kExitSevere;
    job.failure =
        "one part of a multi-disk (spanned or split) archive: join the parts into one file "
        "first (zip -s 0 ARCHIVE --out WHOLE.zip)";
    return;
  }
  if (index.source == ArchiveIndex::Source::kNone ||
      (index.source == ArchiveIndex::Source::kLocalHeaders && index.entries.empty())) {
    job.stopped = true;
    job.code = kExitNotFound;
    job.failure = "not a ZIP archive (no end record, no member found)";
    return;
  }
  // A directory that is not whole, or none at all, is damage the user should know of. What
  // the reader had to correct (data before the archive that its offsets do not count, the
  // local headers read for want of a directory) is a warning: every member may be whole,
  // but the archive is not as it was recorded. A self-extractor whose offsets count its code
  // reads as it is, with no warning.
  if (index.directory_damaged) job.code = kExitDamaged;
  // An archive of no members is whole, but nothing came of it: a warning, as unzip gives.
  if (index.entries.empty()) job.index.warnings.push_back("the archive is empty");
  if (index.source == ArchiveIndex::Source::kLocalHeaders || !index.warnings.empty())
    Raise(job.code, kExitWarning);

  std::vector<bool> matched(o.masks.size());
  for (size_t i = 0; i < index.entries.size(); ++i) {
    const std::string& name = index.entries[i].name;
    bool excluded = false;
    for (const std::string& x : o.excludes) excluded = excluded || MaskMatches(x, name);
    if (excluded) continue;
    bool take = o.masks.empty();
    for (size_t m = 0; m < o.masks.size(); ++m) {
      if (MaskMatches(o.masks[m], name)) {
        matched[m] = true;
        take = true;
      }
    }
    if (take) job.selected.push_back(i);
  }
  for (size_t m = 0; m < o.masks.size(); ++m)
    if (!matched[m]) job.unmatched.push_back(o.masks[m]);
}

// The old form's three codes: 2 where the extraction stopped, 1 where a member was not
// written or failed its check.
int OldFormCode(const std::vector<ArchiveJob>& jobs, int code) {
  if (code == kExitOk) return 0;
  if (code == kExitInterrupted || code == kExitDiskFull || code == kExitUsage) return 2;
  for (const ArchiveJob& j : jobs)
    if (j.stopped) return 2;
  return 1;
}

}  // namespace

int RunZunzip(const Options& given, FrontIo& io) {
  Options o = given;
  if (o.verbose && o.mode == Mode::kExtract) o.mode = Mode::kList;  // -v alone lists, as in unzip

  extract::zip::LegacyCharset charset;
  extract::zip::ReadOptions read;
  read.find_stream_end = extract::zip::FindStreamEnd;
  if (!o.charset.empty()) {
    std::string error;
    charset = io.Charset(o.charset, &error);
    if (!charset) {
      io.Err("zunzip: -O " + Printable(o.charset) + ": " + error + "\n");
      return o.old_form ? 2 : kExitUsage;
    }
    read.charset = &charset;
  }

  std::vector<std::string> paths;
  if (HasWildcard(o.archive)) {
    paths = ExpandArchiveWildcard(o.archive);
    if (paths.empty()) {
      io.Err("zunzip: no archive matches " + Printable(o.archive) + "\n");
      return o.old_form ? 2 : kExitNotFound;
    }
  } else {
    paths.push_back(o.archive);
  }
  std::vector<ArchiveJob> jobs(paths.size());
  std::optional<std::string> asked;  // a password typed once serves the whole call
  for (size_t k = 0; k < paths.size(); ++k) {
    ArchiveJob& job = jobs[k];
    job.path = paths[k];
    ReadJob(job, o, read);
    if (o.password) {
      job.password = o.password;
    } else if (!job.stopped && o.mode != Mode::kList) {
      bool encrypted = false;
      for (size_t i : job.selected) encrypted = encrypted || job.index.entries[i].Encrypted();
      if (encrypted && !asked && io.InIsTerminal()) {
        asked = io.AskPassword("[" + Printable(job.path) + "] password: ");
      }
      job.password = asked;
    }
  }

  int code = kExitOk;
  if (o.mode == Mode::kList || o.mode == Mode::kComment) {
    for (ArchiveJob& job : jobs) {
      if (job.stopped) {
        io.Err("zunzip: " + Printable(job.path) + ": " + job.failure + "\n");
        Raise(code, job.code);
        continue;
      }
      for (const std::string& w : job.index.warnings)
        io.Err("zunzip: " + Printable(job.path) + ": warning: " + w + "\n");
      if (o.mode == Mode::kComment) {
        if (o.quiet == 0) io.Out("Archive:  " + Printable(job.path) + "\n");
        if (!job.index.comment.empty()) io.Out(CommentText(job.index.comment) + "\n");
      } else {
        ListArchive(job, o, io);
        for (const std::string& m : job.unmatched) {
          io.Err("zunzip: " + Printable(job.path) + ": nothing matches " + Printable(m) + "\n");
          Raise(job.code, kExitNoMatch);
        }
      }
      Raise(code, job.code);
    }
  } else {
    std::vector<std::unique_ptr<OutputTree>> owned;
    std::vector<OutputTree*> trees(jobs.size(), nullptr);
    if (o.mode == Mode::kExtract) {
      std::string base = o.dir.empty() ? "." : o.dir;
      for (size_t k = 0; k < jobs.size(); ++k) {
        if (jobs[k].stopped) continue;
        if (owned.empty() || o.each) {
          std::string sub = o.each ? EachFolderName(jobs[k].path) : "";
          std::string folder = o.each ? base + "/" + sub : base;
          platform::FsStatus s;
          // DIR is the user's to choose (a link there is followed); the archive's folder
          // below it is made and used without following one.
          owned.push_back(o.each ? OutputTree::OpenBelow(base, sub, &s)
                                 : OutputTree::Open(folder, &s));
          if (!owned.back()) {
            owned.pop_back();
            io.Err("zunzip: cannot make the folder " + Printable(folder) + ": " +
                   platform::FsStatusText(s) + "\n");
            if (!o.each) return o.old_form ? 2 : kExitSevere;
            jobs[k].stopped = true;
            jobs[k].code = kExitSevere;
            jobs[k].failure = "its folder cannot be made";
            continue;
          }
        }
        trees[k] = owned.back().get();
      }
    }
    unsigned threads = o.jobs ? o.jobs : std::max(1u, std::thread::hardware_concurrency());
    code = RunJobs(jobs, trees, o, threads, io);
    for (const ArchiveJob& job : jobs) Raise(code, job.code);
  }

  if (jobs.size() > 1 && !o.json) {
    std::string failed;
    size_t count = 0;
    for (const ArchiveJob& job : jobs) {
      if (job.code < kExitDamaged) continue;
      ++count;
      failed += "\n  " + Printable(job.path) + " (exit " + std::to_string(job.code) +
                (job.failure.empty() ? "" : ": " + job.failure) + ")";
    }
    if (count)
      io.Err("zunzip: " + std::to_string(count) + " of " + std::to_string(jobs.size()) +
             " archives had errors:" + failed + "\n");
  }
  return o.old_form ? OldFormCode(jobs, code) : code;
}

}  // namespace zunzip

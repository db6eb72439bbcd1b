/*
 * Turns the selected members of the archives into one list of tasks and carries them out,
 * reporting in list order whatever the thread timing. Plan fills the list before decoding starts;
 * Run walks it and hands each task to Take, which reports it, counts it and puts files in place.
 * Meanwhile worker threads in Work decode ahead of Run into temporary files, limited by a window
 * that moves with taken_. Piped members, and runs that need one thread and show no progress, are
 * decoded on the calling thread instead. lock_ guards the positions and the stop flag the threads
 * share.
 */
#include "extract/zunzip/engine.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "extract/crc32.h"
#include "extract/path_parts.h"
#include "extract/zip/methods.h"
#include "extract/zunzip/exit_codes.h"
#include "extract/zunzip/json.h"
#include "extract/zunzip/listing.h"
#include "extract/zunzip/mask.h"
#include "extract/zunzip/member_decode.h"
#include "extract/zunzip/member_names.h"

namespace zunzip {

using extract::zip::Entry;
using platform::FsStatus;

namespace {

enum class TaskKind : uint8_t { kBegin, kFolder, kFile, kTest, kPipe, kRefused, kEnd };

// One step of the list. Plan sets the upper fields before a worker exists; the lower ones belong
// to the thread that decodes the task until finished is set, and to the ordering thread
// afterwards. progress is read while decoding still runs, so it is atomic. job and entry point
// into the caller's jobs, which must not move while the engine runs.
struct Task {
  ArchiveJob* job = nullptr;
  OutputTree* tree = nullptr;
  const Entry* entry = nullptr;
  TaskKind kind = TaskKind::kBegin;
  std::string target;  // in the output folder
  std::string reason;  // kRefused: why
  int reason_code = 0;
  int64_t mtime = 0;
  std::optional<uint32_t> mode;
  bool link = false;  // a symbolic link made on Unix: the member's bytes are its target

  // Filled by the thread that decodes it.
  std::string link_target;
  std::string link_refused;  // why the link is not made (it would lead outside the folder)
  DecodeResult result;
  PendingFile pending;
  FsStatus fs = FsStatus::kOk;
  std::atomic<uint64_t> progress{0};
  std::atomic<bool> finished{false};

  bool Decodes() const {
    return kind == TaskKind::kFile || kind == TaskKind::kTest || kind == TaskKind::kPipe;
  }
};

// The bytes of a member into a temporary file.
class FileOutput : public MemberOutput {
 public:
  explicit FileOutput(std::FILE* f) : f_(f) {}
  bool Write(std::span<const uint8_t> bytes) override {
    if (std::fwrite(bytes.data(), 1, bytes.size(), f_) == bytes.size()) return true;
    error = errno;
    return false;
  }
  int error = 0;

 private:
  std::FILE* f_;
};

// A link's target, which is short: more than the host allows is refused.
class LinkOutput : public MemberOutput {
 public:
  static constexpr size_t kMost = 4095;
  bool Write(std::span<const uint8_t> bytes) override {
    // target never exceeds kMost, so the subtraction cannot wrap. With 4000 bytes held, 95 more
    // are taken and 96 are refused.
    if (bytes.size() > kMost - target.size()) return false;
    target.append(bytes.begin(), bytes.end());
    return true;
  }
  std::string target;
};

class NoOutput : public MemberOutput {
 public:
  bool Write(std::span<const uint8_t>) override { return true; }
};

class DataOutput : public MemberOutput {
 public:
  explicit DataOutput(FrontIo& io) : io_(io) {}
  bool Write(std::span<const uint8_t> bytes) override {
    if (io_.Data(bytes)) return true;
    error = errno;
    return false;
  }
  int error = 0;

 private:
  FrontIo& io_;
};

const char* Verb(const Entry& e, TaskKind kind) {
  if (kind == TaskKind::kTest) return "testing";
  switch (e.DataMethod()) {
    case 1:
      return "unshrinking";
    case 2:
    case 3:
    case 4:
    case 5:
      return "unreducing";
    case 6:
      return "exploding";
    case 8:
    case 9:
      return "inflating";
    default:
      return "extracting";
  }
}

// A member's name in a message: a hostile name of thousands of bytes is cut.
std::string Shown(const std::string& name) {
  if (name.size() <= 300) return Printable(name);
  return Printable(name.substr(0, 300)) + "... (" + std::to_string(name.size()) + " bytes)";
}

std::string MemberLine(const char* verb, const std::string& name) {
  std::string v = verb;
  if (v.size() < 11) v.insert(0, 11 - v.size(), ' ');
  return v + ": " + Shown(name);
}

// No room left: the disk, the user's quota or the process's file-size limit.
bool DiskFull(int error) {
  return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

int CodeFor(Outcome o, int write_error) {
  switch (o) {
    case Outcome::kOk:
      return kExitOk;
    case Outcome::kCrcMismatch:
    case Outcome::kDamaged:
      return kExitDamaged;
    case Outcome::kNoPassword:
      return kExitWarning;
    case Outcome::kBadPassword:
      return kExitBadPassword;
    case Outcome::kUnsupported:
      return kExitUnsupported;
    case Outcome::kWriteFailed:
      return DiskFull(write_error) ? kExitDiskFull : kExitSevere;
    case Outcome::kInterrupted:
      return kExitInterrupted;
  }
  return kExitSevere;
}

const char* OutcomeWord(Outcome o) {
  switch (o) {
    case Outcome::kOk:
      return "ok";
    case Outcome::kCrcMismatch:
      return "crc_mismatch";
    case Outcome::kDamaged:
      return "damaged";
    case Outcome::kNoPassword:
      return "no_password";
    case Outcome::kBadPassword:
      return "bad_password";
    case Outcome::kUnsupported:
      return "unsupported";
    case Outcome::kWriteFailed:
      return "write_failed";
    case Outcome::kInterrupted:
      return "interrupted";
  }
  return "failed";
}

// Why a link member's target is not made as a link, or "" when it may be: it must stay in
// the output folder, read from the folder the link is in. Leading ".." may climb out of that
// folder as far as the output folder; any other ".." (which the host resolves through the
// links on its way, not by the letters) and absolute targets are refused.
std::string LinkRefusal(const std::string& link, const std::string& target) {
  if (target.empty()) return "the link has no target";
  if (target.find('\0') != std::string::npos) return "the link's target holds a NUL byte";
  if (target[0] == '/') return "the link leads outside the folder (" + Printable(target) + ")";
  // The number of folders the link lies below the output folder. For the link "a/b/l" it is 2, so
  // "../../x" brings it to 0 and passes, while "../../../x" brings it to -1 and is refused.
  // "x/../y" is refused at its ".." because x has already ended the climb.
  long depth = static_cast<long>(std::count(link.begin(), link.end(), '/'));
  bool climbing = true;
  size_t at = 0;
  while (at <= target.size()) {
    size_t slash = target.find('/', at);
    if (slash == std::string::npos) slash = target.size();
    std::string part = target.substr(at, slash - at);
    at = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!climbing || --depth < 0)
        return "the link leads outside the folder (" + Printable(target) + ")";
    } else {
      climbing = false;
    }
  }
  return "";
}

int CodeForFs(FsStatus s) {
  return s == FsStatus::kNoSpace ? kExitDiskFull : kExitWarning;
}

// Holds the task list and the state of one run. Apart from next_ and what a decoding thread writes
// in its task, the fields are changed by the ordering thread alone, so the counts, exit codes and
// overwrite answers need no lock.
class Engine {
 public:
  // Zero threads counts as one. overwrite_ is a copy because an answer of All or None changes it
  // for the rest of the run, later archives included.
  Engine(const Options& o, unsigned threads, FrontIo& io)
      : o_(o), threads_(std::max(1u, threads)), io_(io), overwrite_(o.overwrite) {}

  void Plan(ArchiveJob& job, OutputTree* tree);
  int Run();

 private:
  void Add(std::unique_ptr<Task> t) { tasks_.push_back(std::move(t)); }
  void Work();
  void Decode(Task& t, std::unique_ptr<extract::zip::StdioArchive>& file, std::string& file_path);
  void WaitFor(Task& t);
  void Take(Task& t);
  void TakeFile(Task& t);
  void Fail(Task& t, int code, const std::string& what, const std::string& why);
  void Json(Task& t, const char* result, const std::string& detail);
  // With JSON or piped members, the output carries data that message lines would spoil.
  bool Quiet() const { return o_.quiet > 0 || o_.json || o_.mode == Mode::kPipe; }
  // The overwrite question: true to write over `target` (which may change with [r]ename).
  bool Replace(Task& t, std::string& target);

  const Options& o_;
  unsigned threads_;
  FrontIo& io_;
  Overwrite overwrite_;
  std::vector<std::unique_ptr<Task>> tasks_;

  std::mutex lock_;
  std::condition_variable work_ready_, task_done_;
  size_t next_ = 0;   // the next task a worker takes
  size_t taken_ = 0;  // tasks the ordering thread has finished with
  bool stop_ = false;
  int code_ = kExitOk;
  bool progress_shown_ = false;
  std::vector<Task*> folder_times_;  // the archive's folders made so far, to date at its end
};

// Appends one archive's tasks between a kBegin and a kEnd, which are added even for an archive
// that could not be read so that its failure is reported in turn. It runs before any worker
// starts, so it can check names and make folders without locking. Members that need no action or
// message get no task.
void Engine::Plan(ArchiveJob& job, OutputTree* tree) {
  auto begin = std::make_unique<Task>();
  begin->job = &job;
  begin->kind = TaskKind::kBegin;
  Add(std::move(begin));
  if (!job.stopped) {
    for (size_t i : job.selected) {
      const Entry& e = job.index.entries[i];
      auto t = std::make_unique<Task>();
      t->job = &job;
      t->tree = tree;
      t->entry = &e;
      OutputName out = MakeOutputName(e.name, o_.junk_paths);
      std::string why;
      // Turns the task into a kRefused one: it keeps its place in the list, so its message comes
      // in the archive's order, and no thread decodes it.
      auto refuse = [&](std::string reason, int code) {
        t->kind = TaskKind::kRefused;
        t->reason = std::move(reason);
        t->reason_code = code;
      };
      // A control character in the stored bytes (a NUL, a backspace, an escape) is refused
      // before the name is decoded: it is neither written escaped nor as a CP437 glyph.
      std::string controls;
      if (extract::HoldsControlCharacters(e.raw_name))
        controls = "the name holds control characters: " +
                   Printable(extract::EscapeControlCharacters(e.raw_name));
      if (e.IsDirectory()) {
        if (o_.mode != Mode::kExtract || out.path.empty()) continue;
        t->kind = TaskKind::kFolder;
        t->target = out.path;
        t->mtime = e.unix_mtime ? *e.unix_mtime : DosToUnix(e.dos_date, e.dos_time);
        if (!controls.empty()) {
          refuse(controls, kExitWarning);
        } else if (!out.refused.empty()) {
          refuse(out.refused, kExitWarning);
        } else if (FsStatus s = tree->MakeFolders(out.path); s != FsStatus::kOk) {
          refuse(std::string("the folder cannot be made: ") + platform::FsStatusText(s),
                 CodeForFs(s));
        }
        Add(std::move(t));
        continue;
      }
      t->kind = o_.mode == Mode::kTest   ? TaskKind::kTest
                : o_.mode == Mode::kPipe ? TaskKind::kPipe
                                         : TaskKind::kFile;
      t->target = out.path;
      t->mtime = e.unix_mtime ? *e.unix_mtime : DosToUnix(e.dos_date, e.dos_time);
      // Keeps the permission bits alone: 04755 becomes 0755, without its set-user-ID bit.
      if (e.unix_mode) t->mode = *e.unix_mode & 0777;
      // 0170000 masks the file type and 0120000 is a symbolic link, so a stored mode of 0120777
      // qualifies. Its permissions are dropped whether it becomes a link or a file.
      if (t->kind == TaskKind::kFile && e.unix_mode && (*e.unix_mode & 0170000) == 0120000) {
        // A link's target is a path, so a short one: a longer "link" is kept as a file.
        t->mode.reset();
        t->link = e.uncompressed_size > 0 && e.uncompressed_size <= LinkOutput::kMost;
      }
      // The first reason found is the one reported. The name checks apply to kFile alone, because
      // testing and piping create nothing under the member's name; the checks before them hold in
      // every mode.
      if (e.problem != extract::zip::EntryProblem::kNone) {
        refuse(extract::zip::EntryProblemText(e.problem), kExitDamaged);
      } else if (!Decodable(e, &why)) {
        refuse(why, kExitUnsupported);
      } else if (e.Encrypted() && !job.password) {
        refuse("encrypted, and no password given (-P)", kExitWarning);
      } else if (t->kind == TaskKind::kFile && !controls.empty()) {
        refuse(controls, kExitWarning);
      } else if (t->kind == TaskKind::kFile && !out.refused.empty()) {
        refuse(out.refused, kExitWarning);
      } else if (t->kind == TaskKind::kFile) {
        platform::EntryInfo info;
        bool exists = tree->Stat(out.path, &info) == FsStatus::kOk;
        // Equal times do not count as newer, so -u and -f leave a file of the same age alone. A
        // missing file does count: -u then extracts the member, while -f passes it over below.
        bool newer = !exists || t->mtime > info.modified;
        // -n, -f and -u decide here, before any decoding; nothing is said of these.
        if (exists && info.kind != platform::EntryKind::kDirectory) {
          if (o_.overwrite == Overwrite::kNever || ((o_.freshen || o_.update) && !newer)) continue;
        } else if (o_.freshen) {
          continue;
        }
        if (FsStatus s = tree->MakeFolders(out.path); s != FsStatus::kOk)
          refuse(std::string("its folder cannot be made: ") + platform::FsStatusText(s),
                 CodeForFs(s));
      }
      Add(std::move(t));
    }
  }
  auto end = std::make_unique<Task>();
  end->job = &job;
  end->kind = TaskKind::kEnd;
  Add(std::move(end));
}

// Reads one member and leaves its outcome in the task; no message is shown and no file put in
// place here, so a worker can run it. file and file_path are the calling thread's open archive,
// kept across calls and reopened when the task belongs to another archive, so threads share no
// read position.
void Engine::Decode(Task& t, std::unique_ptr<extract::zip::StdioArchive>& file,
                    std::string& file_path) {
  if (!file || file_path != t.job->open_path) {
    file = extract::zip::StdioArchive::Open(t.job->open_path);
    file_path = t.job->open_path;
  }
  if (!file) {
    t.result.outcome = Outcome::kDamaged;
    t.result.detail = "the archive cannot be opened again";
    return;
  }
  DecodeOptions d;
  if (t.job->password) d.password = &*t.job->password;
  d.interrupted = [this] { return io_.Interrupted(); };
  d.progress = [&t](uint64_t done, uint64_t) { t.progress.store(done, std::memory_order_relaxed); };
  if (t.kind == TaskKind::kTest) {
    NoOutput none;
    t.result = DecodeMember(*file, *t.entry, none, d);
    return;
  }
  if (t.kind == TaskKind::kPipe) {
    DataOutput out(io_);
    t.result = DecodeMember(*file, *t.entry, out, d);
    if (t.result.outcome == Outcome::kWriteFailed) {
      t.result.detail = std::string("standard output: ") + std::strerror(out.error);
      if (DiskFull(out.error)) t.fs = FsStatus::kNoSpace;
    }
    return;
  }
  if (t.link) {
    LinkOutput out;
    t.result = DecodeMember(*file, *t.entry, out, d);
    // LinkOutput refuses only a target that is too long, which is the archive's fault and not a
    // write error, so the outcome becomes kDamaged.
    if (t.result.outcome == Outcome::kWriteFailed) {
      t.result.detail = "the link's target is longer than the host allows";
      t.result.outcome = Outcome::kDamaged;
    }
    if (t.result.outcome != Outcome::kOk) return;
    t.link_target = std::move(out.target);
    // A refused link keeps the outcome kOk and starts nothing in the tree; TakeFile sees
    // link_refused and counts it as skipped rather than failed.
    t.link_refused = LinkRefusal(t.target, t.link_target);
    if (t.link_refused.empty()) t.fs = t.tree->BeginLink(t.target, t.link_target, &t.pending);
    return;
  }
  t.fs = t.tree->Begin(t.target, &t.pending);
  if (t.fs != FsStatus::kOk) return;
  FileOutput out(t.pending.file->Stream());
  t.result = DecodeMember(*file, *t.entry, out, d);
  if (t.result.outcome == Outcome::kWriteFailed) t.result.detail = std::strerror(out.error);
  if (t.result.outcome == Outcome::kWriteFailed && DiskFull(out.error)) t.fs = FsStatus::kNoSpace;
  // A good member waits under its temporary name until TakeFile places it. A failed one is dropped
  // at once, so that it holds no disk space until its turn comes.
  if (t.result.outcome == Outcome::kOk) {
    t.fs = t.tree->Finish(t.pending, t.mtime, t.mode);
    if (t.fs != FsStatus::kOk) t.tree->Abandon(t.pending);
  } else {
    t.tree->Abandon(t.pending);
  }
}

void Engine::Work() {
  std::unique_ptr<extract::zip::StdioArchive> file;
  std::string file_path;
  // Far enough ahead to keep every thread busy, near enough to bound the temporary files.
  // Small members go in runs of up to kRun: one hand-off each instead of one a member,
  // which on an archive of thousands of tiny members cost far more than the decoding.
  constexpr size_t kRun = 32;
  constexpr uint64_t kSmall = 64 * 1024;
  // With 4 threads the window is 20 and small_window 148: once 10 tasks are taken, a large member
  // may start up to index 29 and a small one up to index 157.
  const size_t window = threads_ * 4 + 4;
  const size_t small_window = window + threads_ * kRun;
  auto small = [&](size_t j) {
    const Task& t = *tasks_[j];
    return !t.entry || (t.entry->compressed_size <= kSmall && t.entry->uncompressed_size <= kSmall);
  };
  auto ahead = [&](size_t j) { return j < taken_ + (small(j) ? small_window : window); };
  for (;;) {
    size_t first = 0, end = 0;
    {
      std::unique_lock<std::mutex> hold(lock_);
      work_ready_.wait(hold, [&] { return stop_ || next_ >= tasks_.size() || ahead(next_); });
      if (stop_ || next_ >= tasks_.size()) return;
      first = next_;
      end = first + 1;
      if (small(first))
        while (end < tasks_.size() && end - first < kRun && small(end) && ahead(end)) ++end;
      next_ = end;
    }
    for (size_t j = first; j < end; ++j)
      if (tasks_[j]->Decodes()) Decode(*tasks_[j], file, file_path);
    {
      std::lock_guard<std::mutex> hold(lock_);
      // WaitFor tests finished under the same lock, so the change cannot fall between its test and
      // its wait; the lock also makes the task's plain fields visible to it.
      for (size_t j = first; j < end; ++j) tasks_[j]->finished = true;
    }
    task_done_.notify_all();
  }
}

// Blocks the ordering thread until a worker finishes t, showing a percentage meanwhile. It also
// returns on an interrupt, with t possibly unfinished, after which Run stops before Take.
void Engine::WaitFor(Task& t) {
  auto started = std::chrono::steady_clock::now();
  bool show = t.kind == TaskKind::kFile || t.kind == TaskKind::kTest;
  show = show && !Quiet() && io_.OutIsTerminal() && t.entry && t.entry->compressed_size > 0;
  int shown = -1;
  std::unique_lock<std::mutex> hold(lock_);
  while (!t.finished) {
    // The timeout lets the loop notice an interrupt or new progress, which no notification
    // announces.
    task_done_.wait_for(hold, std::chrono::milliseconds(100));
    if (io_.Interrupted()) return;
    if (!show || std::chrono::steady_clock::now() - started < std::chrono::milliseconds(300))
      continue;
    // show is false for a compressed size of 0, so this never divides by zero. A progress of 50
    // out of 200 gives 25; the figure printed stops at 99, because the 100 belongs to the final
    // line in TakeFile.
    int percent = static_cast<int>(t.progress.load(std::memory_order_relaxed) * 100 /
                                   t.entry->compressed_size);
    if (percent != shown) {
      shown = percent;
      // Writing to a slow terminal must not hold up workers that need the lock. A finish during
      // this gap is seen by the loop condition before the next wait.
      hold.unlock();
      io_.Out("\r" +
              MemberLine(Verb(*t.entry, t.kind), t.target.empty() ? t.entry->name : t.target) +
              "  " + std::to_string(std::min(percent, 99)) + "%");
      progress_shown_ = true;
      hold.lock();
    }
  }
}

void Engine::Json(Task& t, const char* result, const std::string& detail) {
  std::string line = "{" + JsonMemberFields(*t.job, *t.entry) + ",\"result\":\"" + result + "\"";
  if (!detail.empty()) line += ",\"detail\":" + JsonString(detail);
  io_.Out(line + "}\n");
}

void Engine::Fail(Task& t, int code, const std::string& what, const std::string& why) {
  Raise(code_, code);
  Raise(t.job->code, code);
  t.job->member_failed = true;
  ++t.job->failed;
  std::string name = t.entry ? t.entry->name : t.target;
  if (progress_shown_) {
    io_.Out("\r" + MemberLine(Verb(*t.entry, t.kind), t.target.empty() ? name : t.target) + "  " +
            what + "\n");
    progress_shown_ = false;
  }
  io_.Err("zunzip: " + Printable(t.job->path) + ": " + Shown(name) + ": " + what + ": " + why +
          "\n");
}

// False keeps the existing file. The loop comes back after an answer it does not know, an unusable
// new name, or a new name that is taken as well; in the last case the next question shows the new
// name.
bool Engine::Replace(Task& t, std::string& target) {
  for (;;) {
    if (overwrite_ == Overwrite::kAlways) return true;
    if (overwrite_ == Overwrite::kNever) return false;
    std::optional<std::string> asked =
        io_.Ask("replace " + Printable(target) + "? [y]es, [n]o, [A]ll, [N]one, [r]ename: ");
    // Acts like None for the rest of the run, so the missing answer is reported once and not for
    // each file, and leaves a warning in both exit codes.
    if (!asked) {
      io_.Err("zunzip: no answer to the question; existing files are kept\n");
      overwrite_ = Overwrite::kNever;
      Raise(code_, kExitWarning);
      Raise(t.job->code, kExitWarning);
      return false;
    }
    const std::string& answer = *asked;
    if (answer == "y" || answer == "Y" || answer == "yes") return true;
    if (answer == "n" || answer == "no") return false;
    if (answer == "A" || answer == "a") {
      overwrite_ = Overwrite::kAlways;
      return true;
    }
    if (answer == "N") {
      overwrite_ = Overwrite::kNever;
      return false;
    }
    if (answer == "r" || answer == "R") {
      std::optional<std::string> newName = io_.Ask("new name: ");
      if (!newName) return false;
      const std::string& name = *newName;
      // A typed name goes through the same conversion as a member's name, so it is refused on the
      // same grounds; false keeps its folders.
      OutputName n = MakeOutputName(name, false);
      if (!n.refused.empty() || n.path.empty() || n.path.back() == '/') {
        io_.Err("zunzip: not a name to write: " + Printable(name) + "\n");
        continue;
      }
      if (t.tree->MakeFolders(n.path) != FsStatus::kOk) {
        io_.Err("zunzip: its folder cannot be made: " + Printable(name) + "\n");
        continue;
      }
      target = n.path;
      platform::EntryInfo info;
      if (t.tree->Stat(target, &info) != FsStatus::kOk) return true;
      continue;  // that one exists too: ask again
    }
    io_.Err("zunzip: answer y, n, A, N or r\n");
  }
}

// Ends a kFile task: failures come first, then a refused link, then the question about an existing
// file, and last the move into place. A return before Place leaves the target as it was.
void Engine::TakeFile(Task& t) {
  if (t.fs != FsStatus::kOk && t.result.outcome == Outcome::kOk) {
    return Fail(t, CodeForFs(t.fs), "not written", platform::FsStatusText(t.fs));
  }
  if (t.result.outcome != Outcome::kOk) {
    if (o_.json) Json(t, OutcomeWord(t.result.outcome), t.result.detail);
    int code = t.fs == FsStatus::kNoSpace ? kExitDiskFull : CodeFor(t.result.outcome, 0);
    return Fail(t, code, "not written", t.result.detail);
  }
  if (!t.link_refused.empty()) {
    if (o_.json) Json(t, "skipped", t.link_refused);
    ++t.job->skipped;
    Raise(code_, kExitWarning);
    Raise(t.job->code, kExitWarning);
    t.job->member_failed = true;
    io_.Err("zunzip: " + Printable(t.job->path) + ": " + Shown(t.entry->name) +
            ": skipped: " + t.link_refused + "\n");
    return;
  }
  // Looked up again although Plan did so, as the file may have appeared since. Of two members with
  // one name, the second finds the file the first has just placed.
  std::string target = t.target;
  platform::EntryInfo info;
  if (t.tree->Stat(target, &info) == FsStatus::kOk) {
    // Compared by file identity, not by path, so the archive is recognised under another name too.
    // Without this, a member could take the place of its own archive.
    bool ours = t.job->identity && info.identity == *t.job->identity;
    if (ours) {
      t.tree->Abandon(t.pending);
      return Fail(t, kExitWarning, "not written", "that is the archive being read");
    }
    if (info.kind == platform::EntryKind::kDirectory) {
      t.tree->Abandon(t.pending);
      return Fail(t, kExitWarning, "not written", "a folder of that name is there");
    }
    bool newer = t.mtime > info.modified;
    // The time is tested before Replace, so -f and -u ask nothing about a file they would leave
    // alone anyway.
    if (((o_.freshen || o_.update) && !newer) || !Replace(t, target)) {
      t.tree->Abandon(t.pending);
      ++t.job->skipped;
      if (progress_shown_) io_.Out("\n"), progress_shown_ = false;
      return;
    }
  }
  t.pending.name = target;
  if (FsStatus s = t.tree->Place(t.pending); s != FsStatus::kOk)
    return Fail(t, CodeForFs(s), "not written", platform::FsStatusText(s));
  // Decode calls Finish for files only, so a link gets its time here, once it exists under its
  // name.
  if (t.link) t.tree->SetModified(target, t.mtime);
  ++t.job->done;
  if (o_.json) Json(t, "ok", "");
  if (!Quiet() && t.link) {
    io_.Out(MemberLine("linking", target) + " -> " + Shown(t.link_target) + "\n");
  } else if (!Quiet()) {
    io_.Out((progress_shown_ ? "\r" : "") + MemberLine(Verb(*t.entry, t.kind), target) +
            (progress_shown_ ? "  100%" : "") + "\n");
  }
  progress_shown_ = false;
}

void Engine::Take(Task& t) {
  ArchiveJob& job = *t.job;
  switch (t.kind) {
    case TaskKind::kBegin:
      if (!Quiet() && !job.open_path.empty()) {
        io_.Out("Archive:  " + Printable(job.path) + "\n");
        if (!job.index.comment.empty()) io_.Out(CommentText(job.index.comment) + "\n");
      }
      if (job.stopped) {
        io_.Err("zunzip: " + Printable(job.path) + ": " + job.failure + "\n");
        Raise(code_, job.code);
      }
      for (const std::string& w : job.index.warnings)
        io_.Err("zunzip: " + Printable(job.path) + ": warning: " + w + "\n");
      return;
    case TaskKind::kFolder:
      if (!Quiet()) io_.Out(MemberLine("creating", t.target) + "\n");
      folder_times_.push_back(&t);
      return;
    case TaskKind::kRefused:
      if (o_.json) Json(t, t.reason_code == kExitUnsupported ? "unsupported" : "skipped", t.reason);
      ++job.skipped;
      Raise(code_, t.reason_code);
      Raise(job.code, t.reason_code);
      job.member_failed = true;
      io_.Err("zunzip: " + Printable(job.path) + ": " + Shown(t.entry->name) +
              ": skipped: " + t.reason + "\n");
      return;
    case TaskKind::kTest:
      if (t.result.outcome != Outcome::kOk) {
        if (o_.json) Json(t, OutcomeWord(t.result.outcome), t.result.detail);
        return Fail(t, CodeFor(t.result.outcome, 0), "FAILED", t.result.detail);
      }
      ++job.done;
      if (o_.json) Json(t, "ok", "");
      if (!Quiet())
        io_.Out((progress_shown_ ? "\r" : "") + MemberLine("testing", t.entry->name) + "  OK" +
                (progress_shown_ ? "    " : "") + "\n");
      progress_shown_ = false;
      return;
    case TaskKind::kPipe: {
      std::unique_ptr<extract::zip::StdioArchive> file;
      std::string path;
      Decode(t, file, path);  // on this thread: the bytes go out as they come
      if (t.result.outcome != Outcome::kOk)
        Fail(t, t.fs == FsStatus::kNoSpace ? kExitDiskFull : CodeFor(t.result.outcome, 0),
             "incomplete", t.result.detail);
      else
        ++job.done;
      return;
    }
    case TaskKind::kFile:
      return TakeFile(t);
    case TaskKind::kEnd:
      // A folder's time is set once everything in it is written, deepest folders first
      // (writing in a folder changes its time; setting one does not change its parent's).
      for (auto it = folder_times_.rbegin(); it != folder_times_.rend(); ++it)
        (*it)->tree->SetModified((*it)->target, (*it)->mtime);
      folder_times_.clear();
      for (const std::string& m : job.unmatched) {
        io_.Err("zunzip: " + Printable(job.path) + ": nothing matches " + Printable(m) + "\n");
        Raise(code_, kExitNoMatch);
        Raise(job.code, kExitNoMatch);
      }
      if (job.stopped) return;
      if (o_.json) {
        // "members" can exceed the sum of ok, skipped and failed, as folders made and members Plan
        // passed over are in none of them. With 5 selected, one of them a folder and one kept by
        // -n, 3 ok is a full result.
        io_.Out("{\"archive\":" + JsonString(job.path) + ",\"summary\":true,\"mode\":\"" +
                (o_.mode == Mode::kTest ? "test" : "extract") + "\",\"members\":" +
                std::to_string(job.selected.size()) + ",\"ok\":" + std::to_string(job.done) +
                ",\"skipped\":" + std::to_string(job.skipped) + ",\"failed\":" +
                std::to_string(job.failed) + ",\"exit\":" + std::to_string(job.code) + "}\n");
      } else if (o_.quiet == 0 && o_.mode == Mode::kTest) {
        if (job.failed == 0 && job.skipped == 0)
          io_.Out("No errors in the " + std::to_string(job.done) + " members tested of " +
                  Printable(job.path) + ".\n");
        else
          io_.Out(std::to_string(job.failed + job.skipped) + " of the members of " +
                  Printable(job.path) + " failed the test or were not tested.\n");
      } else if (o_.quiet == 0 && o_.mode == Mode::kExtract) {
        std::string line = Printable(job.path) + ": " + std::to_string(job.done) + " extracted";
        if (job.skipped) line += ", " + std::to_string(job.skipped) + " skipped";
        if (job.failed) line += ", " + std::to_string(job.failed) + " failed";
        io_.Out(line + "\n");
      }
      return;
  }
}

// Walks the tasks in one of three ways: workers decode ahead and this thread waits for each
// (parallel), this thread decodes each in turn (here), or, with both false, Take decodes the piped
// members itself.
int Engine::Run() {
  // Where members are piped, they go out one after another on this thread.
  bool parallel = o_.mode != Mode::kPipe;
  std::vector<std::thread> workers;
  // One decoding thread and no progress figure to keep up: the members are decoded here, in
  // order, which spares the thread and its hand-offs (most of the cost of a small archive).
  bool here = false;
  std::unique_ptr<extract::zip::StdioArchive> file;
  std::string file_path;
  if (parallel) {
    size_t decoding = 0;
    for (const auto& t : tasks_) decoding += t->Decodes();
    unsigned n = static_cast<unsigned>(std::min<size_t>(threads_, std::max<size_t>(decoding, 1)));
    // On a terminal a single worker is still started unless output is quiet, because the
    // percentage is printed by the thread that waits.
    here = n == 1 && (Quiet() || !io_.OutIsTerminal());
    if (here) parallel = false;
    for (unsigned i = 0; i < n && !here; ++i) workers.emplace_back([this] { Work(); });
  }
  for (size_t i = 0; i < tasks_.size(); ++i) {
    Task& t = *tasks_[i];
    if (parallel) WaitFor(t);
    if (parallel && t.kind == TaskKind::kFile && t.fs == FsStatus::kNoSpace) {
      // The disk filled while members further on were being written beside this one: which
      // of them fit would depend on the threads' timing. From here on it goes as with one
      // thread: the members ahead are dropped with their temporary files and decoded one
      // after another on this thread, this one again first.
      {
        std::lock_guard<std::mutex> hold(lock_);
        stop_ = true;
      }
      work_ready_.notify_all();
      // The workers must be gone before their tasks are reset, since they may still be decoding
      // into them. Tasks before i have already been through Take and stay as they are.
      for (std::thread& w : workers) w.join();
      workers.clear();
      for (size_t j = i; j < tasks_.size(); ++j) {
        Task& later = *tasks_[j];
        if (later.tree) later.tree->Abandon(later.pending);
        later.result = DecodeResult{};
        later.fs = FsStatus::kOk;
      }
      parallel = false;
      here = true;
    }
    if (here && t.Decodes() && !io_.Interrupted()) Decode(t, file, file_path);
    // Tested after decoding and before Take, so a member cut short by an interrupt is neither
    // placed nor reported.
    if (io_.Interrupted()) break;
    Take(t);
    if (parallel) {
      std::lock_guard<std::mutex> hold(lock_);
      taken_ = i + 1;
    }
    // The workers wait for the window to move: waking them at every member (thousands of
    // tiny ones) cost more than decoding them; every 8 members leaves them enough ahead.
    if ((i + 1) % 8 == 0) work_ready_.notify_all();
  }
  {
    std::lock_guard<std::mutex> hold(lock_);
    stop_ = true;
  }
  work_ready_.notify_all();
  // Joined before the clean-up below, or a worker could still be writing to a file being dropped.
  for (std::thread& w : workers) w.join();
  if (io_.Interrupted()) {
    // Nothing half-written stays: every temporary file not yet in place goes.
    for (auto& t : tasks_)
      if (t->tree) t->tree->Abandon(t->pending);
    if (progress_shown_) io_.Out("\n");
    io_.Err("zunzip: interrupted\n");
    Raise(code_, kExitInterrupted);
  }
  return code_;
}

}  // namespace

// trees[k] receives the files of jobs[k], so trees needs an entry for each job, which may be null
// except when extracting. All archives are planned before the first is decoded, so Plan sees the
// files as they were before the run.
int RunJobs(std::vector<ArchiveJob>& jobs, const std::vector<OutputTree*>& trees,
            const Options& options, unsigned threads, FrontIo& io) {
  Engine engine(options, threads, io);
  for (size_t k = 0; k < jobs.size(); ++k) engine.Plan(jobs[k], trees[k]);
  return engine.Run();
}

}  // namespace zunzip

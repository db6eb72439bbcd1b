// zephyr-export DIR: the whole issue as a static archive. The real magazine is run through the
// headless host, screen by screen, and what it shows is written out as pictures, text and
// audio with a page that presents it all.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "export/interrupt_guard.h"
#include "export/output_folder.h"
#include "export/pictures.h"
#include "export/progress.h"
#include "export/walk.h"
#include "export/write_issue.h"
#include "platform/host/shot.h"

namespace {

namespace fs = std::filesystem;

// The data files of the magazine's disk: what it reads beside itself.
constexpr const char* kDiskFiles[] = {"MUSIC.mod", "MUSIC2.mod", "picture.pal", "Zephr1.dat",
                                      "Zephr2.dat"};

// An empty target or disk means not given: ParseOptions refuses a missing target, and main fills
// in the program's own folder for a missing disk.
struct Options {
  std::string target;
  std::string disk;
  bool force = false;
};

void Usage(std::FILE* out) {
  std::fprintf(out,
               "usage: zephyr-export [--force] [--disk FOLDER] DIR\n"
               "Writes the whole issue into DIR: every screen as PNG (at the VGA's resolution\n"
               "and at 1600x1200), the text of every page and screen, the ANSI art, the tunes\n"
               "as FLAC, index.html, a contact sheet and manifest.json.\n"
               "  --force        replace DIR when it exists and is not empty\n"
               "  --disk FOLDER  the magazine's disk (default: the folder of this program)\n");
}

// Options and the folder may come in any order, but a second folder is refused. A --disk at the
// very end has no value to take, so it falls through to the unknown-option branch and fails too.
bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--force") {
      options.force = true;
    } else if (a == "--disk" && i + 1 < argc) {
      // Steps over the value, so the next turn does not take it for the target.
      options.disk = argv[++i];
    } else if (a == "--help" || a == "-h") {
      Usage(stdout);
      std::exit(0);
    } else if (!a.empty() && a[0] == '-') {
      return false;
    } else if (options.target.empty()) {
      options.target = a;
    } else {
      return false;
    }
  }
  return !options.target.empty();
}

// On Linux the link gives the running program's real path however it was started; argv[0], made
// absolute against the working folder, is the fallback.
std::string ProgramFolder(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) self = fs::absolute(argv0, ec);
  return self.parent_path().string();
}

// Copies the disk's data files into the scratch folder the magazine runs in: the galleries
// unpack there and the saved-game page copies there, never on the disk itself.
void LayOutDisk(const std::string& disk, const std::string& scratch) {
  std::error_code ec;
  for (const char* name : kDiskFiles) {
    fs::path from = fs::path(disk) / name;
    if (fs::is_regular_file(from, ec)) fs::copy_file(from, fs::path(scratch) / name, ec);
  }
}

bool WritePictures(const exporter::Issue& issue, const std::string& folder,
                   exporter::Progress& progress, std::string& error) {
  std::error_code ec;
  fs::create_directories(fs::path(folder) / "screens", ec);
  const size_t count = issue.screens.size();
  // Sized in full before the threads start: each worker fills only the element of its own index,
  // so no lock is needed and the vector never moves.
  std::vector<platform::Frame> thumbnails(count);
  std::atomic<size_t> next{0};
  std::atomic<int> done{0};
  std::atomic<bool> failed{false};
  // hardware_concurrency may answer 0, which becomes one worker; eight is the upper limit.
  unsigned workers = std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&] {
      // Each index goes to one worker. With 3 screens and 2 workers, 0, 1 and 2 are drawn, then 3
      // and 4 end the two loops.
      for (size_t i; (i = next++) < count;) {
        if (!exporter::WriteScreenPictures(issue.screens[i], folder, thumbnails[i])) failed = true;
        ++done;
      }
    });
  }
  // The terminal is written from this thread only.
  while (done < static_cast<int>(count)) {
    progress.Update("pictures", done, static_cast<int>(count), "");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // The sheet needs every thumbnail, and the threads hold references to locals, so all are joined
  // before the function goes on.
  for (std::thread& t : threads) t.join();
  platform::Frame sheet;
  exporter::MakeContactSheet(thumbnails, sheet);
  if (failed || !host::WritePng(folder + "/contact-sheet.png", sheet)) {
    error = "cannot write the pictures into " + folder;
    return false;
  }
  progress.Finish("pictures", std::to_string(count * 2) + " PNG files and the contact sheet");
  return true;
}

// Everything after the folders are made: the walk, the tunes, the files, the rename.
int Export(const std::string& disk, const std::string& target, const std::string& staging,
           const std::string& scratch) {
  std::string error;
  std::error_code ec;
  // The failures in this function end here: the reason is printed, both folders are removed and 1
  // becomes the exit code.
  auto fail = [&](const std::string& why) {
    std::fprintf(stderr, "\nzephyr-export: %s\n", why.c_str());
    exporter::RemoveFolder(staging);
    exporter::RemoveFolder(scratch);
    return 1;
  };

  // This comes before the change of folder, because disk may be a relative path.
  LayOutDisk(disk, scratch);
  const fs::path home = fs::current_path(ec);
  // The DOS current directory is the process's working directory.
  fs::current_path(scratch, ec);
  if (ec) return fail("cannot enter " + scratch);

  exporter::Progress progress;
  exporter::Issue issue;
  exporter::Output output;
  bool walked =
      exporter::WalkMagazine(issue, error, [&](const exporter::Issue& i, const std::string& note) {
        progress.Update("screens", static_cast<int>(i.screens.size()), 0, note);
      });
  if (walked) {
    progress.Finish("screens", std::to_string(issue.screens.size()) + " taken from the magazine");
    // The tunes are written through output, so it must be open first. staging is absolute, so it
    // resolves even while the process stands in the scratch folder.
    walked = output.Open(staging, error) && exporter::WriteTunes(issue, output, progress, error);
  }
  // Goes back after success and failure alike, before fail can remove the scratch folder the
  // process stands in.
  fs::current_path(home, ec);
  if (!walked) return fail(error);

  // The manifest comes last, since WriteManifest lists only files already in the folder.
  if (!WritePictures(issue, staging, progress, error) ||
      !exporter::WriteTexts(issue, output, error) ||
      !exporter::WritePageAndManifest(issue, output, error))
    return fail(error);

  if (!exporter::Publish(staging, target, error)) return fail(error);
  exporter::RemoveFolder(scratch);
  std::fprintf(stderr, "zephyr-export: the issue is in %s\n", target.c_str());
  return 0;
}

}  // namespace

// Returns 2 for bad arguments or a refused target, 1 when the working folders cannot be made, and
// otherwise what RunGuarded returns.
int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    Usage(stderr);
    return 2;
  }
  if (options.disk.empty()) options.disk = ProgramFolder(argv[0]);
  std::error_code ec;
  // Made absolute now, because Export changes the working folder later.
  const fs::path target = fs::absolute(options.target, ec);
  std::string error, staging, scratch;
  // Runs before anything is created, so a refusal leaves nothing to clear up.
  if (!exporter::CheckTarget(target.string(), options.force, options.disk, error)) {
    std::fprintf(stderr, "zephyr-export: %s\n", error.c_str());
    return 2;
  }
  exporter::HoldStopSignals();
  if (!exporter::MakeStagingFolder(target.string(), staging, error) ||
      !exporter::MakeScratchFolder(scratch, error)) {
    std::fprintf(stderr, "zephyr-export: %s\n", error.c_str());
    // staging is still empty when the first call failed, which RemoveFolder ignores; when the
    // second failed, it names a real folder to clear.
    exporter::RemoveFolder(staging);
    return 1;
  }
  return exporter::RunGuarded(
      [&] { return Export(options.disk, target.string(), staging, scratch); }, {staging, scratch});
}

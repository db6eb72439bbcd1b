/*
 * Runs the magazine as a child process under the headless host and reads back what it left on
 * disk. The constructor fills a temporary folder with the data files and calls RunAgain, which
 * writes the script, starts the program and waits for its end. By the time a test holds a Magazine
 * the run is over, and the readers only open the files it wrote, by shot name. The folder and the
 * kept options are shared by later runs, and the destructor removes the folder.
 */
#include "scenario.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace scenario {
namespace fs = std::filesystem;

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

namespace {
uint64_t Fnv1a(const std::string& bytes) {
  uint64_t h = 1469598103934665603ull;
  // The unsigned char keeps bytes from 0x80 up from being sign-extended, and the multiplication
  // wraps modulo 2^64.
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}
}  // namespace

// Maps each path below top to a description, so comparing two listings shows what was added,
// removed or changed. The inode gives away a file replaced by another with the same bytes.
std::map<std::string, std::string> ChecksummedListing(const std::string& top) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(top)) {
    struct stat st;
    // lstat describes a link itself and not its target. An entry that can't be examined is left
    // out.
    if (lstat(e.path().c_str(), &st) != 0) continue;
    std::string what = "inode " + std::to_string(st.st_ino) + " ";
    // Permissions are printed in decimal, so mode 0644 appears as 420.
    if (S_ISLNK(st.st_mode))
      what += "link to " + fs::read_symlink(e.path()).string();
    else if (S_ISDIR(st.st_mode))
      what += "folder";
    else
      what += "file of " + std::to_string(st.st_size) + " bytes, mode " +
              std::to_string(st.st_mode & 07777) + ", modified " + std::to_string(st.st_mtime) +
              ", checksum " + std::to_string(Fnv1a(ReadFile(e.path().string())));
    out[fs::relative(e.path(), top).string()] = what;
  }
  return out;
}

// A file that can't be opened gives an empty string, which Text, Bin and Wav then report as a
// failure.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

Magazine::Magazine(const std::string& script, const Options& options) {
  // mkdtemp writes the final name into this array, so it can't be a pointer to a literal.
  char pattern[] = "/tmp/zephyr-scenario-XXXXXX";
  folder_ = mkdtemp(pattern);
  disk_ = folder_ + "/disk";
  fs::create_directories(disk_);
  fs::create_directories(folder_ + "/shots");
  for (const std::string& name : options.diskFiles) {
    // The star stands for every regular file of the disk folder but the program itself. copy_file
    // throws when the target exists, so a file must not be listed twice.
    if (name == "*") {
      for (const auto& e : fs::directory_iterator(ZEPHYR_DISK))
        if (e.is_regular_file() && e.path().filename() != "zephyr")
          fs::copy_file(e.path(), disk_ + "/" + e.path().filename().string());
    } else {
      fs::copy_file(std::string(ZEPHYR_DISK) + "/" + name, disk_ + "/" + name);
    }
  }
  // Written after the copies, so an extra file replaces a disk file of the same name.
  for (const auto& [name, bytes] : options.extraFiles) WriteFile(disk_ + "/" + name, bytes);
  if (options.prepare) options.prepare(disk_);
  // RunAgain reads the kept copy, so this must come before the call, and later runs don't depend
  // on the caller's object.
  options_ = options;
  RunAgain(script);
}

// Runs the program on the folder as the previous run left it. The exit code and the error text are
// replaced, but older shots stay until one of the same name overwrites them.
void Magazine::RunAgain(const std::string& script) {
  const Options& options = options_;
  WriteFile(folder_ + "/script.txt", script);

  pid_t pid = fork();
  if (pid == 0) {
    // The child leaves by _exit so that it doesn't run the test program's exit handlers or flush
    // its buffers a second time. Codes 90 and 91 tell a failed chdir or exec from the magazine's
    // own codes.
    if (chdir(disk_.c_str()) != 0) _exit(90);
    setenv("ZEPHYR_HOST", "headless", 1);
    setenv("ZEPHYR_SCRIPT", (folder_ + "/script.txt").c_str(), 1);
    setenv("ZEPHYR_SHOTS", (folder_ + "/shots").c_str(), 1);
    if (options.wav) setenv("ZEPHYR_WAV", (folder_ + "/run.wav").c_str(), 1);
    // Comes after the settings above, so a test can override them. putenv keeps the pointer it is
    // given, hence the strdup.
    for (const std::string& kv : options.environment) putenv(strdup(kv.c_str()));
    FILE* err = std::freopen((folder_ + "/stderr.txt").c_str(), "w", stderr);
    (void)err;
    // The program finds end of file on its input instead of waiting at the terminal.
    FILE* in = std::freopen("/dev/null", "r", stdin);
    (void)in;
    execl(ZEPHYR_BINARY, "zephyr", static_cast<char*>(nullptr));
    _exit(91);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A death by signal becomes 128 plus its number, as in a shell: signal 11 gives 139.
  exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  stderr_ = ReadFile(folder_ + "/stderr.txt");
}

Magazine::~Magazine() {
  if (!std::getenv("SCENARIO_KEEP")) {
    // With an error code remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
}

// The shots are read by their layout, so each is checked against it first: a shot that is
// missing or cut short is a failure that says so, and what the caller indexes is there.
std::vector<std::string> Magazine::Text(const std::string& shot) const {
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(folder_ + "/shots/" + shot + ".txt"));
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  // The mode, then in text mode its 25 rows.
  size_t expected = !lines.empty() && lines[0] == "mode 03h" ? 26 : 1;
  if (lines.empty() || (lines[0] != "mode 03h" && lines[0] != "mode 13h") ||
      lines.size() != expected) {
    ADD_FAILURE() << "shot " << shot << ".txt: " << lines.size() << " lines"
                  << (lines.empty() ? " (no such shot?)" : ", mode line \"" + lines[0] + "\"")
                  << ", not the mode and " << expected - 1 << " rows";
    // Only ever lengthens the list, so the rows that came after the mode line are kept.
    lines.resize(std::max(lines.size(), expected));
  }
  return lines;
}

// Row 0 is the mode line, so screen rows count from 1 to 25. Outside the list the result is empty.
std::string Magazine::Row(const std::string& shot, int row) const {
  std::vector<std::string> lines = Text(shot);
  return row >= 0 && row < static_cast<int>(lines.size()) ? lines[row] : std::string();
}

std::vector<uint8_t> Magazine::Bin(const std::string& shot) const {
  std::string bytes = ReadFile(folder_ + "/shots/" + shot + ".bin");
  std::string text = ReadFile(folder_ + "/shots/" + shot + ".txt");
  // A missing shot gives an empty mode here, so the graphics size is expected and the check below
  // fails.
  std::string mode = text.substr(0, text.find('\n'));
  // 4,000 bytes of text memory, or 64,000 of graphics memory and 768 of colour registers.
  size_t expected = mode == "mode 03h" ? 4000 : 64000 + 768;
  if (bytes.size() != expected) {
    ADD_FAILURE() << "shot " << shot << ".bin: " << bytes.size() << " bytes, not the " << expected
                  << " of " << (mode.empty() ? "a shot" : mode);
    // Cuts or pads with zeros to the expected size, so the caller's indexing stays in range after
    // the failure.
    bytes.resize(expected);
  }
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<int16_t> Magazine::Wav() const {
  std::string bytes = ReadFile(folder_ + "/run.wav");
  std::vector<int16_t> samples;
  // A 44-byte header of 16-bit PCM before the samples.
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0 ||
      bytes[34] != 16) {
    ADD_FAILURE() << "run.wav: " << bytes.size() << " bytes, not a 16-bit WAV file";
    return samples;
  }
  // Samples are little-endian: bytes 00 80 make -32768. An odd byte at the end is ignored.
  for (size_t i = 44; i + 1 < bytes.size(); i += 2)
    samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                           (static_cast<uint8_t>(bytes[i + 1]) << 8)));
  return samples;
}

bool Magazine::HasFile(const std::string& name) const {
  return fs::exists(disk_ + "/" + name);
}

std::vector<std::string> Magazine::FolderListing() const {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(disk_)) names.push_back(e.path().filename().string());
  // Directory order is unspecified, so sorting makes listings comparable.
  std::sort(names.begin(), names.end());
  return names;
}

// Columns count from 1, so column 36 with count 12 gives cells 36 to 47. A row that ends sooner
// gives fewer.
std::string Cells(const std::string& row, int column, int count) {
  // Walk UTF-8 characters: each is one cell.
  std::string out;
  int cell = 1;
  for (size_t i = 0; i < row.size();) {
    unsigned char c = static_cast<unsigned char>(row[i]);
    // The lead byte tells the length: 0xE2 starts a three-byte character, which still counts as
    // one cell.
    size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (cell >= column && cell < column + count) out += row.substr(i, len);
    i += len;
    ++cell;
  }
  return out;
}

}  // namespace scenario

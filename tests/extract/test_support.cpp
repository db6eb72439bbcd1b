/*
 * Gives the extractor's tests their files, hand-made archives and program runs. A typical test
 * fills a RawMember, has RawArchive turn it into bytes, writes these to a scratch folder, runs
 * zunzip there and reads back what it left. Nothing validates a record, so tests can build damaged
 * ones. Both ways of running the program fork, collect all output until the child's end closes,
 * and only then wait for the exit code.
 */
#include "test_support.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "extract/crc32.h"
#include "tests/scratch_folder.h"

namespace extract_test {

std::string MakeScratchDir() {
  return test_scratch::MakeScratchFolder("zextract-");
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  // The stream closes on return, so the bytes are written out before a child process is started to
  // read them.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void WriteFile(const std::string& path, const std::string& text) {
  WriteFile(path, Text(text));
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // These iterators skip no white space, and a file that cannot be opened yields empty bytes.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path) {
  return std::filesystem::exists(path);
}

Bytes Text(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

Bytes NoFollowers(const Bytes& stageBytes) {
  // 256 counts of 6 bits make 1536 bits, or 192 bytes; zero filling makes every count 0.
  Bytes data(192 + stageBytes.size(), 0);
  std::copy(stageBytes.begin(), stageBytes.end(), data.begin() + 192);
  return data;
}

uint32_t CrcOf(const Bytes& data) {
  return extract::Crc32Of(data);
}

namespace {

// Low byte first, as ZIP stores numbers; higher bits are dropped. Through Put32, 04034B50 becomes
// 50 4B 03 04.
void Put16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(Bytes& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

std::string ReadAll(int fd) {
  std::string text;
  char chunk[4096];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    text.append(chunk, static_cast<size_t>(n));
  }
  return text;
}

// The pointers lead into the words themselves, so the vector must outlive the result and stay
// unchanged until execv. The closing null is how execv finds the end.
std::vector<char*> Argv(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  return argv;
}

int ExitCodeOf(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal gives 128 plus its number, as in a shell: signal 11 becomes 139,
  // which no test can take for success.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

RawMember Member(const std::string& name, uint16_t method, uint32_t crc, const Bytes& data,
                 int32_t uncompressedSize) {
  RawMember m;
  m.name = name;
  m.method = method;
  m.crc = crc;
  m.data = data;
  m.uncompressedSize = uncompressedSize;
  return m;
}

Bytes LocalRecord(const RawMember& m) {
  Bytes out;
  Put32(out, 0x04034B50);
  // Version 1.0 needed to extract, followed by flags of 0: not encrypted, with CRC and sizes here
  // in the header.
  Put16(out, 10);
  Put16(out, 0);
  Put16(out, m.method);
  Put16(out, m.time);
  Put16(out, m.date);
  Put32(out, m.crc);
  Put32(out, static_cast<uint32_t>(m.data.size()));
  Put32(out, static_cast<uint32_t>(m.uncompressedSize));
  // A test may state a length that differs from the real name; the full name is still written
  // below. The compressed size above has no such override.
  Put16(out, m.nameLength == 0xFFFF ? m.name.size() : m.nameLength);
  Put16(out, m.extraLength == 0xFFFF ? m.extra.size() : m.extraLength);
  out.insert(out.end(), m.name.begin(), m.name.end());
  out.insert(out.end(), m.extra.begin(), m.extra.end());
  out.insert(out.end(), m.data.begin(), m.data.end());
  return out;
}

Bytes RawArchive(const std::vector<RawMember>& members) {
  Bytes out;
  for (const RawMember& m : members) {
    Bytes record = LocalRecord(m);
    out.insert(out.end(), record.begin(), record.end());
  }
  // Only the four signature bytes follow the records, not a whole directory.
  Put32(out, 0x02014B50);
  return out;
}

ZunzipRun RunZunzip(const std::string& dir, const std::vector<std::string>& args,
                    const std::string& answers) {
  // Opened by the child after its chdir, so dir must be an absolute path; the same holds for
  // ZUNZIP_PATH.
  std::string answerFile = dir + "/.answers";
  WriteFile(answerFile, answers);
  int pipeFds[2];
  if (pipe(pipeFds) != 0) std::abort();
  // --dos: the magazine's own front, the one these tests are about.
  std::vector<std::string> words{ZUNZIP_PATH, "--dos"};
  words.insert(words.end(), args.begin(), args.end());
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    int in = open(answerFile.c_str(), O_RDONLY);
    dup2(in, 0);
    dup2(pipeFds[1], 1);
    // Errors share the pipe with normal output, so a test sees both in one text.
    dup2(pipeFds[1], 2);
    close(pipeFds[0]);
    std::vector<char*> argv = Argv(words);
    execv(argv[0], argv.data());
    // Reached only if execv fails. _exit skips the exit handlers and buffered output copied from
    // the test process.
    _exit(127);
  }
  // While the parent holds a write end, the read loop would never see the end of the pipe.
  close(pipeFds[1]);
  ZunzipRun run;
  // Reading must come before waiting: a child that fills the pipe blocks until it is drained and
  // would never exit.
  run.output = ReadAll(pipeFds[0]);
  close(pipeFds[0]);
  run.exitCode = ExitCodeOf(pid);
  std::filesystem::remove(answerFile);
  return run;
}

ZunzipRun RunZunzipOnTerminal(const std::string& dir, const std::vector<std::string>& args) {
  // --dos: the magazine's own front, the one these tests are about.
  std::vector<std::string> words{ZUNZIP_PATH, "--dos"};
  words.insert(words.end(), args.begin(), args.end());
  int master = -1;
  // The child gets the terminal as its input, output and error, with default settings and size; no
  // answers are supplied.
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    std::vector<char*> argv = Argv(words);
    execv(argv[0], argv.data());
    _exit(127);
  }
  ZunzipRun run;
  run.output = ReadAll(master);  // ends with EIO once the child has gone
  close(master);
  run.exitCode = ExitCodeOf(pid);
  return run;
}

std::vector<std::string> Lines(const std::string& output) {
  std::vector<std::string> lines;
  size_t start = 0;
  // A final newline adds no empty line, but empty lines between others are kept: "a\n\nb\n" gives
  // a, an empty string and b. Any carriage return stays on its line.
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    lines.push_back(output.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace extract_test

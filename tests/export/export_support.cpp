/*
 * Runs a built program as a child process, collecting its exit code and standard error, and reads
 * folders back as maps and lists that tests can compare. RunExport goes through RunProgram, which
 * keeps the error log in a TempFolder of its own. SharedManifest parses what SharedExport wrote,
 * and SharedExport runs the export on its first call, so a test may call either one first.
 */
#include "export_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

extern char** environ;

namespace export_test {
namespace fs = std::filesystem;

TempFolder::TempFolder() {
  std::string pattern = (fs::temp_directory_path() / "export_test-XXXXXX").string();
  // path_ stays empty when the folder cannot be made, and the destructor then removes nothing.
  if (mkdtemp(pattern.data())) path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
}

Outcome RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& workingFolder) {
  Outcome run;
  TempFolder logs;
  const std::string errors = logs.path() + "/stderr";
  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of words, so words must not change until execv has run.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    // Comes before execv, so a relative program path is looked up from workingFolder.
    if (chdir(workingFolder.c_str()) != 0) _exit(126);
    int out = open("/dev/null", O_WRONLY);
    int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(err, 2);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers the child
    // inherited from the test program.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal gives 128 plus the signal's number, as shells do: signal 11 becomes
  // 139.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.errors = ReadFile(errors);
  return run;
}

Outcome RunExport(const std::vector<std::string>& args, const std::string& workingFolder) {
  return RunProgram(std::string(ZEPHYR_DISK) + "/zephyr-export", args, workingFolder);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::map<std::string, std::string> ReadTree(const std::string& folder) {
  std::map<std::string, std::string> tree;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file())
      tree[it->path().lexically_relative(folder).generic_string()] = ReadFile(it->path().string());
  return tree;
}

std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void CopyDisk(const std::string& folder) {
  for (const auto& entry : fs::directory_iterator(ZEPHYR_DISK))
    if (entry.is_regular_file())
      fs::copy_file(entry.path(), fs::path(folder) / entry.path().filename());
}

const std::string& SharedExport() {
  static TempFolder folder;  // removed when the test program ends
  // Runs once, on the first call. A failed export is reported in the test that made that call;
  // later callers still get the path.
  static const std::string path = [] {
    Outcome run = RunExport({folder.path() + "/issue"}, folder.path());
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    return folder.path() + "/issue";
  }();
  return path;
}

const Json& SharedManifest() {
  static const Json manifest = [] {
    Json json;
    std::string error;
    EXPECT_TRUE(ParseJson(ReadFile(SharedExport() + "/manifest.json"), json, error)) << error;
    return json;
  }();
  return manifest;
}

}  // namespace export_test

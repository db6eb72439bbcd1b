// Runs the real magazine through the headless host in a folder of its own and reads back
// what it showed: the exit code, standard error, and the shots (.txt, .bin, .png).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace scenario {

struct Options {
  // Files of the magazine's disk to put beside it ("MUSIC.mod", "picture.pal", ...);
  // the default is all of them.
  std::vector<std::string> diskFiles = {"*"};
  std::vector<std::string> environment;  // extra NAME=VALUE pairs
  bool wav = false;                      // ZEPHYR_WAV=run.wav
  // Files laid beside the magazine before the run: name and contents.
  std::vector<std::pair<std::string, std::string>> extraFiles;
  // Run on the magazine's folder once it is laid out, before the run (links, odd entries).
  std::function<void(const std::string& folder)> prepare;
};

class Magazine {
 public:
  // Makes a fresh folder, lays out the disk files and runs the script there.
  Magazine(const std::string& script, const Options& options = {});
  ~Magazine();
  Magazine(const Magazine&) = delete;
  Magazine& operator=(const Magazine&) = delete;
  // Starts the magazine again in the same folder with another script (the next start after
  // a run that was killed); the exit code and the shots are then this run's.
  void RunAgain(const std::string& script);

  int exitCode() const { return exitCode_; }
  const std::string& stderrText() const { return stderr_; }
  // The magazine's folder (its current directory); the run's own files live beside it.
  const std::string& folder() const { return disk_; }
  // The shot's text dump: line 0 is the mode ("mode 03h"), lines 1-25 the rows.
  std::vector<std::string> Text(const std::string& shot) const;
  // One row (1-based) of the shot, as UTF-8.
  std::string Row(const std::string& shot, int row) const;
  std::vector<uint8_t> Bin(const std::string& shot) const;
  std::vector<int16_t> Wav() const;  // the samples of run.wav
  bool HasFile(const std::string& name) const;
  std::vector<std::string> FolderListing() const;  // sorted, without the run's own files

 private:
  std::string folder_;
  std::string disk_;
  int exitCode_ = -1;
  std::string stderr_;
  Options options_;
};

// Writes `bytes` into `folder/name` (for fixtures placed before a run, see Options).
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
// Every entry below `top`, links not followed, by relative name: its kind, inode, size and
// content checksum, a link's target. Equal listings mean a folder left byte for byte as it was.
std::map<std::string, std::string> ChecksummedListing(const std::string& top);
// The text at 1-based `column` of a UTF-8 row, `count` characters long.
std::string Cells(const std::string& row, int column, int count);

}  // namespace scenario

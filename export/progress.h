// Progress on the terminal: one line that is rewritten in place when standard error is a
// terminal, a line per stage otherwise (logs, CI).
#pragma once
#include <string>

namespace exporter {

class Progress {
 public:
  Progress();
  // `done` of `total` in the current stage (total 0: unknown), with a short note.
  void Update(const std::string& stage, int done, int total, const std::string& note);
  // The stage is over: keeps its last line.
  void Finish(const std::string& stage, const std::string& summary);

 private:
  bool terminal_ = false;
  std::string lastStage_;
};

}  // namespace exporter

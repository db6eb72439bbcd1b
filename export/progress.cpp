/*
 * Reports progress on standard error. The stage name kept between Update calls limits a log to one
 * line per stage, and Finish clears it so that the same stage can be announced again.
 */
#include "export/progress.h"

#include <unistd.h>

#include <cstdio>

namespace exporter {

Progress::Progress() : terminal_(isatty(STDERR_FILENO) == 1) {}

void Progress::Update(const std::string& stage, int done, int total, const std::string& note) {
  if (!terminal_) {
    if (stage != lastStage_) std::fprintf(stderr, "%s ...\n", stage.c_str());
    lastStage_ = stage;
    return;
  }
  lastStage_ = stage;
  std::string count =
      total > 0 ? std::to_string(done) + "/" + std::to_string(total) : std::to_string(done);
  std::string line = stage + " " + count + "  " + note;
  // 75 bytes and three dots make 78, which fits an 80-column row; the carriage return could not
  // get back to the start of a wrapped line.
  if (line.size() > 78) line = line.substr(0, 75) + "...";
  std::fprintf(stderr, "\r\033[K%s", line.c_str());
  std::fflush(stderr);
}

void Progress::Finish(const std::string& stage, const std::string& summary) {
  if (terminal_) std::fprintf(stderr, "\r\033[K");
  std::fprintf(stderr, "%s: %s\n", stage.c_str(), summary.c_str());
  lastStage_.clear();
}

}  // namespace exporter

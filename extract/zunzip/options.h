// zunzip's command line: `zunzip [OPTIONS] ARCHIVE [MASK...]`, with the old form
// `zunzip ARCHIVE DIR [MASK...]` (an existing directory as the second operand) kept.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zunzip {

enum class Mode { kExtract, kList, kTest, kPipe, kComment };
enum class Overwrite { kAsk, kAlways, kNever };

struct Options {
  Mode mode = Mode::kExtract;
  std::string archive;  // the operand: a name, or a wildcard selecting several
  std::vector<std::string> masks;
  std::vector<std::string> excludes;
  std::string dir;        // empty: the current directory
  bool old_form = false;  // the second operand was an existing directory
  Overwrite overwrite = Overwrite::kAsk;
  int quiet = 0;  // -q once: no member lines; twice: nothing but errors
  bool verbose = false;
  bool junk_paths = false;
  bool freshen = false;
  bool update = false;
  unsigned jobs = 0;  // 0: one per core
  std::optional<std::string> password;
  std::string charset;  // names not flagged UTF-8; empty: CP437
  bool json = false;
  bool dos = false;
  bool each = false;
  bool help = false;
  bool version = false;
};

struct ParsedCommandLine {
  Options options;
  std::string error;  // not empty: bad usage (exit 10)
};

// `args` without the program's name; `is_directory` tells the old form's DIR.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args,
                                   const std::function<bool(const std::string&)>& is_directory);

extern const char* const kUsage;
extern const char* const kVersion;

}  // namespace zunzip

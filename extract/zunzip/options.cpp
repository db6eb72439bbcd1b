/*
 * Turns the argument list into an Options value or a usage error, and holds the help and version
 * texts. ParseCommandLine walks the arguments once, setting options as it meets them and
 * collecting operands aside. Only after the walk are the operands given their roles as archive,
 * folder and masks, because whether -d was given must be known first. Nothing is printed or opened
 * here; the caller acts on the result.
 */
#include "extract/zunzip/options.h"

#include <charconv>

namespace zunzip {

const char* const kUsage =
    "usage: zunzip [OPTIONS] ARCHIVE [MASK...]\n"
    "       zunzip ARCHIVE DIR [MASK...]      (DIR an existing directory)\n"
    "\n"
    "Unpacks the members of ZIP archives: every method of the PKZIP family from shrink\n"
    "and reduce to deflate, bzip2, LZMA, xz, zstd and PPMd, traditional and AES\n"
    "encryption, zip64, self-extractors, and archives whose central directory is missing.\n"
    "\n"
    "  ARCHIVE          an archive; a quoted wildcard ('*.zip') selects several\n"
    "  MASK             members to take: * and ? (across folders), any case; default all\n"
    "  -d DIR           unpack into DIR (created when missing)\n"
    "  -l               list the members; with -v, more of each\n"
    "  -t               test: decode every member and check its CRC, write nothing\n"
    "  -p               members to standard output, nothing else on it\n"
    "  -z               the archive's comment only\n"
    "  -o               overwrite existing files without asking\n"
    "  -n               never overwrite existing files\n"
    "  -f               freshen: only files that exist and are older\n"
    "  -u               update: files that are older or missing\n"
    "  -j               junk paths: every member into DIR itself\n"
    "  -x MASK          leave out the members MASK selects (may be given again)\n"
    "  -q               quieter (-qq: errors only)\n"
    "  -v               more detail\n"
    "  -P PASSWORD      password for encrypted members (else asked on a terminal)\n"
    "  -O CHARSET       code page of names not flagged UTF-8 (default CP437)\n"
    "  --json           list or test results as JSON lines\n"
    "  --each           with several archives, each into DIR/ARCHIVE-NAME/\n"
    "  --jobs N         threads (default: one per core)\n"
    "  --dos            the magazine's extractor whole: DOS names, methods 0-5\n"
    "  -h, --help       this text\n"
    "  --version        the version\n"
    "\n"
    "Exit status: 0 all good; 1 a warning (a member skipped); 2 a damaged archive or a\n"
    "failed check; 3 severe; 9 archive not found; 10 bad usage; 11 nothing matched;\n"
    "50 disk full; 80 interrupted; 81 an unsupported method; 82 a wrong password.\n"
    "With --dos and in the old form ARCHIVE DIR: 0, 1 (a member skipped or failed its\n"
    "check) and 2 (the extraction stopped).\n";

const char* const kVersion =
    "zunzip " ZEPHYR_VERSION
    " (Zephyr)\n"
    "Methods: stored, shrink, reduce 1-4, implode, deflate, deflate64, bzip2, LZMA, xz, zstd,\n"
    "PPMd (through libarchive); traditional PKWARE encryption; AES encryption (AE-1, AE-2;\n"
    "128, 192, 256 bits); zip64.\n";

namespace {

// Letters that swallow the rest of their argument or the next one. A letter added here also needs
// its own assignment in ParseCommandLine, since such letters never reach the switch there.
bool TakesValue(char c) {
  return c == 'd' || c == 'x' || c == 'P' || c == 'O';
}

}  // namespace

// The first error ends the parse, and the options then hold just what was read up to that point,
// so error must be checked before they are used. The file system is consulted only through
// is_directory, for the second operand.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args,
                                   const std::function<bool(const std::string&)>& is_directory) {
  ParsedCommandLine r;
  Options& o = r.options;
  std::vector<std::string> operands;
  bool dir_given = false, options_done = false;
  bool excluding = false;  // after -x, later operands are more masks to leave out, as in unzip
  // Counts mode letters, not different modes, so -l given twice is refused like -l with -t.
  int modes = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" is an operand too, and after "--" so is anything that starts with a dash.
    if (options_done || a.size() < 2 || a[0] != '-') {
      // Until the archive is named, an operand is taken as the archive even after -x: "-x a b c"
      // leaves out a, opens b and leaves out c as well.
      if (excluding && !operands.empty())
        o.excludes.push_back(a);
      else
        operands.push_back(a);
      continue;
    }
    // The next option ends the run of excluded masks; in "x.zip -x a b -q c", a and b are left out
    // and c is a mask to take.
    excluding = false;
    if (a == "--") {
      options_done = true;
    } else if (a.rfind("--", 0) == 0) {
      std::string name = a.substr(2), value;
      size_t eq = name.find('=');
      bool has_value = eq != std::string::npos;
      if (has_value) {
        value = name.substr(eq + 1);
        name.resize(eq);
      }
      if (name == "help") {
        o.help = true;
      } else if (name == "version") {
        o.version = true;
      } else if (name == "json") {
        o.json = true;
      } else if (name == "dos") {
        o.dos = true;
      } else if (name == "each") {
        o.each = true;
      } else if (name == "jobs") {
        if (!has_value) {
          // The comma operator sets the error first and then returns r; the same form serves the
          // other error returns.
          if (i + 1 >= args.size()) return r.error = "--jobs needs a number", r;
          value = args[++i];
        }
        unsigned n = 0;
        // The number must fill the whole value: "8x" stops before the end, and an empty value or
        // "-1" is an error because from_chars finds no unsigned number there.
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (ec != std::errc() || end != value.data() + value.size() || n == 0 || n > 1024)
          return r.error = "--jobs needs a number from 1 to 1024, not '" + value + "'", r;
        o.jobs = n;
      } else {
        return r.error = "unknown option " + a, r;
      }
    } else {
      // Letters may be run together, so -lv sets the list mode and then verbose.
      for (size_t k = 1; k < a.size(); ++k) {
        char c = a[k];
        if (TakesValue(c)) {
          // -dout and "-d out" mean the same. In -qd the q is handled first, then d takes the next
          // argument.
          std::string value = a.substr(k + 1);
          if (value.empty()) {
            if (i + 1 >= args.size()) return r.error = std::string("-") + c + " needs a value", r;
            value = args[++i];
          }
          // dir_given is kept apart from the text because it alone turns off the old form, even
          // when the value is empty.
          if (c == 'd') o.dir = value, dir_given = true;
          if (c == 'x') o.excludes.push_back(value), excluding = true;
          if (c == 'P') o.password = value;
          if (c == 'O') o.charset = value;
          // The rest of this argument was the value, so its characters must not be read as
          // options.
          break;
        }
        switch (c) {
          case 'l':
            o.mode = Mode::kList, ++modes;
            break;
          case 't':
            o.mode = Mode::kTest, ++modes;
            break;
          case 'p':
            o.mode = Mode::kPipe, ++modes;
            break;
          case 'z':
            o.mode = Mode::kComment, ++modes;
            break;
          case 'o':
            // -o and -n write the same field, so the later one wins.
            o.overwrite = Overwrite::kAlways;
            break;
          case 'n':
            o.overwrite = Overwrite::kNever;
            break;
          case 'q':
            ++o.quiet;
            break;
          case 'v':
            o.verbose = true;
            break;
          case 'j':
            o.junk_paths = true;
            break;
          case 'f':
            o.freshen = true;
            break;
          case 'u':
            o.update = true;
            break;
          case 'h':
            o.help = true;
            break;
          default:
            return r.error = std::string("unknown option -") + c, r;
        }
      }
    }
  }
  // Help and version need no archive, so they leave before the operand checks; an unknown option
  // has already ended the parse by then.
  if (o.help || o.version) return r;
  if (modes > 1) return r.error = "-l, -t, -p and -z exclude each other", r;
  if (operands.empty()) return r.error = "no archive named", r;
  o.archive = operands[0];
  size_t first_mask = 1;
  // The old form: an existing directory as the second operand, without -d.
  if (!dir_given && operands.size() >= 2 && is_directory(operands[1])) {
    // For "x.zip out *.txt" with out a directory, dir is out and *.txt the only mask. Without such
    // a directory, out is itself a mask.
    o.dir = operands[1];
    o.old_form = true;
    first_mask = 2;
  }
  // first_mask never passes the end: there is at least one operand here, and it is 2 only when
  // there are two or more.
  o.masks.assign(operands.begin() + static_cast<long>(first_mask), operands.end());
  return r;
}

}  // namespace zunzip

// zpack: makes ZIP archives with the methods of the earliest DOS packers.
//   zpack [--time YYYY-MM-DDTHH:MM:SS] ARCHIVE [-m N] [-f F] FILE [[-m N] [-f F] FILE ...]
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/zpack/zip_writer.h"

namespace {

// Returns the exit status for a bad command line, so callers can return its result directly; the
// help option overrides it with 0.
int Usage() {
  std::fprintf(stderr,
               "usage: zpack [--time YYYY-MM-DDTHH:MM:SS] ARCHIVE [-m N] [-f F] FILE ...\n"
               "  -m N  method for the files after it: 0 stored (default), 1 shrunk,\n"
               "        2 to 5 reduced with compression factor 1 to 4, 6 imploded\n"
               "  -f F  the form of imploded files after it: 4K2, 4K3, 8K2 or 8K3 (the\n"
               "        dictionary, and 2 trees or 3 with the literal tree); default the smallest\n"
               "  --time  the date and time of every member (else each file's own)\n");
  return 2;
}

// Packs the local time, so the result depends on the time zone the program runs in. tm_year counts
// from 1900 and tm_mon from 0, hence the 80 and the + 1.
uint32_t DosTimeOf(time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  if (local.tm_year < 80) return (1u << 5 | 1u) << 16;  // 1980-01-01, DOS's first day
  uint32_t date = static_cast<uint32_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) |
                                        local.tm_mday);
  uint32_t time =
      static_cast<uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  return (date << 16) | time;
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::optional<uint32_t> fixedTime;
  size_t i = 0;
  if (i < args.size() && (args[i] == "--help" || args[i] == "-h")) return Usage(), 0;
  // The time option is recognised only here, ahead of the archive name; further on the same text
  // would be taken for a file to pack.
  if (i + 1 < args.size() && args[i] == "--time") {
    fixedTime = zpack::ParseDosTime(args[i + 1]);
    if (!fixedTime) {
      std::fprintf(stderr, "zpack: %s is not a time of the form YYYY-MM-DDTHH:MM:SS\n",
                   args[i + 1].c_str());
      return 2;
    }
    i += 2;
  }
  if (i >= args.size()) return Usage();
  std::string archive = args[i++];
  int method = 0;
  int implodeFlags = -1;
  std::vector<zpack::Member> members;
  // Options and files are handled strictly left to right: method and implodeFlags keep their
  // values until the next option changes them, and each file copies the current ones.
  for (; i < args.size(); ++i) {
    if (args[i] == "-f") {
      static const char* const kForms[] = {"4K2", "8K2", "4K3", "8K3"};  // flags 0, 2, 4, 6
      implodeFlags = -1;
      // The position in kForms is half the flag value, so 8K2 at index 1 gives 2 and 8K3 at index
      // 3 gives 6. Resetting to -1 first makes an unknown or absent form fail even after an
      // earlier valid one.
      for (int k = 0; k < 4 && i + 1 < args.size(); ++k)
        if (args[i + 1] == kForms[k]) implodeFlags = 2 * k;
      if (implodeFlags < 0) {
        std::fprintf(stderr, "zpack: -f takes 4K2, 4K3, 8K2 or 8K3\n");
        return 2;
      }
      ++i;
      continue;
    }
    if (args[i] == "-m") {
      char* end = nullptr;
      long m = i + 1 < args.size() ? std::strtol(args[i + 1].c_str(), &end, 10) : -1;
      // The test for an absent argument must come first, since end is still null in that case.
      // Trailing text such as the x in 3x leaves end short of the terminator and is refused.
      if (i + 1 >= args.size() || *end != '\0' || m < 0 || m > 6) {
        std::fprintf(stderr, "zpack: -m takes a method from 0 to 6\n");
        return 2;
      }
      method = static_cast<int>(m);
      ++i;
      continue;
    }
    std::ifstream in(args[i], std::ios::binary);
    struct stat st;
    // Opening a directory for reading can succeed on some systems, so the file type is checked as
    // well.
    if (!in || ::stat(args[i].c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      std::fprintf(stderr, "zpack: cannot read %s\n", args[i].c_str());
      return 1;
    }
    zpack::Member m;
    m.name = BaseName(args[i]);
    if (m.name.size() > 255) {
      std::fprintf(stderr, "zpack: the name %s is longer than 255 characters\n", m.name.c_str());
      return 1;
    }
    m.method = method;
    m.implodeFlags = implodeFlags;
    m.dosTime = fixedTime ? *fixedTime : DosTimeOf(st.st_mtime);
    m.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    members.push_back(std::move(m));
  }
  if (members.empty()) return Usage();
  // The output file is opened only after all inputs are read and packed, so an earlier error exit
  // leaves an existing archive untouched.
  std::vector<uint8_t> bytes = zpack::BuildArchive(members);
  std::ofstream out(archive, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // A failed open or write leaves the stream in a failed state, so this single test after the
  // flush covers those too.
  if (!out.flush()) {
    std::fprintf(stderr, "zpack: cannot write %s\n", archive.c_str());
    return 1;
  }
  return 0;
}

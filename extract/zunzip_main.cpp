// zunzip: the magazine's extractor on the host terminal.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "extract/extract.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/host/host.h"
#include "platform/program.h"

namespace {

constexpr const char* kHelp =
    "usage: zunzip ARCHIVE [DIR] [MASK ...]\n"
    "\n"
    "Unpacks the stored, shrunk and reduced members of a ZIP archive (methods 0 to 5),\n"
    "reading it front to back, and checks each member's CRC-32.\n"
    "\n"
    "  ARCHIVE  the archive; \".ZIP\" is added when the name has no dot\n"
    "  DIR      an existing directory to unpack into (default: the current one)\n"
    "  MASK     members to unpack, DOS wildcards (* and ?), at most 20; default *.*\n"
    "           A member name with a backslash lies in a directory and is not\n"
    "           selected by *.*; names that would leave DIR are never written.\n"
    "\n"
    "An existing file is replaced only after Y to the question (one key; one\n"
    "character of standard input when that is not a terminal).\n"
    "\n"
    "Exit status: 0 every selected member was written and passed its CRC check,\n"
    "             1 a member was skipped, damaged or failed its CRC check,\n"
    "             2 the extraction stopped (missing archive, bad header, damaged data).\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc < 2) {
    std::fputs(kHelp, stderr);
    return 2;
  }
  // A host directory may be named with a trailing slash; the extractor looks for the
  // directory itself.
  std::vector<std::string> args(argv, argv + argc);
  for (size_t i = 2; i < args.size(); ++i) {
    while (args[i].size() > 1 && args[i].back() == '/') args[i].pop_back();
  }
  std::vector<char*> params;
  for (std::string& a : args) params.push_back(a.data());
  return host::RunProgram(static_cast<int>(params.size()), params.data(),
                          {"zunzip", host::MakeTerminalHost, [&] {
                             platform::AllowHostPaths(true);
                             // A member's data that ends early stops its decoding, and nothing
                             // decodes past the size the member declares: a small damaged
                             // member cannot fill the disk.
                             extract::ConsoleOptions options;
                             options.dataEnd = extract::DataEndRule::kStop;
                             options.keepMemberLines = true;
                             options.reportDamage = true;
                             int code = 0;
                             try {
                               extract::ExtractionOutcome o =
                                   extract::ExtractOnConsole(args[1], options);
                               code = (o.skipped > 0 || o.crcFailed > 0 || o.damaged > 0) ? 1 : 0;
                             } catch (const platform::ProgramEnd&) {
                               code = 2;
                             }
                             return code;
                           }});
}

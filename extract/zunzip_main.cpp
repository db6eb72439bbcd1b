// zunzip: ZIP archives on the command line as unzip's users know it (extract/zunzip/), and
// with --dos the magazine's own extractor whole, on the host terminal.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "extract/extract.h"
#include "extract/zunzip/exit_codes.h"
#include "extract/zunzip/front.h"
#include "extract/zunzip/options.h"
#include "platform/dos.h"
#include "platform/fs.h"
#include "platform/host/host.h"
#include "platform/host/terminal/terminal_io.h"
#include "platform/program.h"

namespace {

constexpr const char* kDosHelp =
    "usage: zunzip --dos ARCHIVE [DIR] [MASK ...]\n"
    "\n"
    "The magazine's own extractor: unpacks the stored, shrunk and reduced members of a ZIP\n"
    "archive (methods 0 to 5), reading it front to back, and checks each member's CRC-32.\n"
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

class StdioFront final : public zunzip::FrontIo {
 public:
  StdioFront() : out_tty_(host::terminal::IsTerminal(host::terminal::StdStream::kOut)) {}
  void Out(std::string_view text) override {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() && !out_error_)
      out_error_ = errno ? errno : EIO;
    if (out_tty_ && std::fflush(stdout) != 0 && !out_error_) out_error_ = errno ? errno : EIO;
  }
  // After the run: 0, or why the listing or messages did not all reach standard output.
  int OutError() {
    errno = 0;
    if (std::fflush(stdout) != 0 && !out_error_) out_error_ = errno ? errno : EIO;
    if (std::ferror(stdout) && !out_error_) out_error_ = EIO;
    return out_error_;
  }
  void Err(std::string_view text) override {
    std::fflush(stdout);  // messages come after the lines they follow
    std::fwrite(text.data(), 1, text.size(), stderr);
  }
  bool Data(std::span<const uint8_t> bytes) override {
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
  }
  bool OutIsTerminal() override { return out_tty_; }
  bool InIsTerminal() override {
    return host::terminal::IsTerminal(host::terminal::StdStream::kIn);
  }
  std::optional<std::string> Ask(const std::string& prompt) override {
    std::fflush(stdout);
    std::fputs(prompt.c_str(), stderr);
    std::fflush(stderr);
    std::string answer;
    int c;
    bool got = false;
    while ((c = std::fgetc(stdin)) != EOF) {
      got = true;
      if (c == '\n') break;
      answer += static_cast<char>(c);
    }
    if (!got) return std::nullopt;
    if (!answer.empty() && answer.back() == '\r') answer.pop_back();
    return answer;
  }
  std::optional<std::string> AskPassword(const std::string& prompt) override {
    std::fflush(stdout);
    return host::terminal::ReadPassword(prompt);
  }
  bool Interrupted() override { return host::terminal::Interrupted(); }
  std::function<std::string(std::string_view)> Charset(const std::string& name,
                                                       std::string* error) override {
    return host::terminal::MakeCharsetDecoder(name, error);
  }

 private:
  bool out_tty_;
  int out_error_ = 0;
};

// --dos: the magazine's extractor, its walk, messages and exit codes 0 / 1 / 2.
int RunDos(const zunzip::Options& o, char* argv0) {
  std::vector<std::string> args = {argv0, o.archive};
  if (!o.dir.empty()) args.push_back(o.dir);
  for (const std::string& m : o.masks) args.push_back(m);
  // A host directory may be named with a trailing slash; the extractor looks for the
  // directory itself.
  for (size_t i = 2; i < args.size(); ++i) {
    while (args[i].size() > 1 && args[i].back() == '/') args[i].pop_back();
  }
  std::vector<char*> params;
  for (std::string& a : args) params.push_back(a.data());
  return host::RunProgram(
      static_cast<int>(params.size()), params.data(),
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
           extract::ExtractionOutcome out = extract::ExtractOnConsole(args[1], options);
           code = (out.skipped > 0 || out.crcFailed > 0 || out.damaged > 0) ? 1 : 0;
         } catch (const platform::ProgramEnd&) {
           code = 2;
         }
         return code;
       }});
}

bool IsDirectory(const std::string& path) {
  return platform::OpenFolder(path) != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  zunzip::ParsedCommandLine parsed = zunzip::ParseCommandLine(args, IsDirectory);
  const zunzip::Options& o = parsed.options;
  if (o.help) {
    std::fputs(o.dos ? kDosHelp : zunzip::kUsage, stdout);
    return 0;
  }
  if (o.version) {
    std::fputs(zunzip::kVersion, stdout);
    return 0;
  }
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "zunzip: %s\n", parsed.error.c_str());
    if (args.empty())
      std::fputs(zunzip::kUsage, stderr);
    else
      std::fputs("Try 'zunzip --help' for the options.\n", stderr);
    return zunzip::kExitUsage;
  }
  if (o.dos) return RunDos(o, argv[0]);
  host::terminal::CatchInterrupts();
  StdioFront io;
  return host::RunProgram(
      argc, argv, {"zunzip", host::MakeTerminalHost, [&] {
                     int code = zunzip::RunZunzip(o, io);
                     if (int e = io.OutError()) {
                       // A listing cut short is a failure too.
                       std::fprintf(stderr, "zunzip: standard output: %s\n", std::strerror(e));
                       bool full = e == ENOSPC || e == EDQUOT || e == EFBIG;
                       int failed = full ? zunzip::kExitDiskFull : zunzip::kExitSevere;
                       if (o.old_form) failed = 2;
                       code = std::max(code, failed);
                     }
                     return code;
                   }});
}

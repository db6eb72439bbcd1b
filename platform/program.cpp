#include "platform/program.h"

#include <cstdio>
#include <filesystem>

#include "platform/console.h"
#include "platform/dos.h"

namespace platform {

namespace {
std::string& Name() {
  static std::string name = "zephyr";
  return name;
}
}  // namespace

void SetProgramName(std::string_view name) {
  Name() = name;
}

void ReportOnStandardError(std::string_view message) {
  std::fprintf(stderr, "%s: %.*s\n", Name().c_str(), static_cast<int>(message.size()),
               message.data());
}

std::string FullHostPath(const std::string& dosName) {
  std::string path = ResolveDosName(dosName);
  if (path.empty()) return dosName;
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(path, error);
  return error ? path : full.lexically_normal().string();
}

void EndProgram(int code) {
  throw ProgramEnd{code};
}

void RuntimeError(int code, const std::string& place) {
  char number[8];
  std::snprintf(number, sizeof number, "%03d", code);
  std::string message = std::string("Runtime error ") + number + " at " + place + ".";
  WriteLine(message);
  // The window closes with the program, so say it where the user started it too.
  std::fprintf(stderr, "%s\n", message.c_str());
  throw ProgramEnd{code};
}

}  // namespace platform

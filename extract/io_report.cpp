#include "extract/io_report.h"

#include "platform/console.h"
#include "platform/dos.h"
#include "platform/program.h"

namespace extract {
namespace {

int lastIoResult = 0;

}  // namespace

void FatalStop(const std::string& message) {
  platform::WriteLine();
  platform::WriteLine(message);
  platform::WriteLine("Returning to DOS");
  platform::WriteLine();
  platform::FlushOutput();
  platform::EndProgram(0);
}

void SetIoResult(int dosError) {
  lastIoResult = dosError;
}

std::string IoResultText(int dosError) {
  switch (dosError) {
    case platform::kErrFileNotFound:
      return "File Not Found";
    case platform::kErrPathNotFound:
      return "Path Not Found";
    case platform::kErrAccessDenied:
      return "Access Denied";
    case platform::kErrDiskWrite:
      return "Disk Full";
    default:
      return "I/O Error # " + std::to_string(dosError);
  }
}

bool ReportIoResult() {
  int result = lastIoResult;
  lastIoResult = 0;
  if (result == 0) return true;
  platform::WriteLine(IoResultText(result));
  return false;
}

int AllocateBlock(unsigned size, void** block) {
  return platform::AllocateMemory(size, block);
}

void ReleaseBlock(void** block) {
  if (*block == nullptr) return;
  platform::FreeMemory(*block);
  *block = nullptr;
}

}  // namespace extract

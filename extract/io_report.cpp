/*
 * Turns DOS error codes into console lines for the extractor's front ends. ReportIoResult lets the
 * caller carry on after a failure, while FatalStop flushes its text and ends the program, so
 * nothing after a call to it runs.
 */
#include "extract/io_report.h"

#include "platform/console.h"
#include "platform/dos.h"
#include "platform/program.h"

namespace extract {

void FatalStop(const std::string& message) {
  platform::WriteLine();
  platform::WriteLine(message);
  platform::WriteLine("Returning to DOS");
  platform::WriteLine();
  platform::FlushOutput();
  platform::EndProgram(0);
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
    // Codes without a text of their own are shown by number, so 5 or 3 never appears bare if it
    // has a name above.
    default:
      return "I/O Error # " + std::to_string(dosError);
  }
}

bool ReportIoResult(int dosError) {
  if (dosError == 0) return true;
  platform::WriteLine(IoResultText(dosError));
  return false;
}

}  // namespace extract

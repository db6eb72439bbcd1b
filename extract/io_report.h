// The console fronts' ways of saying that something went wrong.
#pragma once
#include <string>

namespace extract {

// Ends any line in progress, writes the message, "Returning to DOS" and an empty line, and
// ends the program with exit code 0.
[[noreturn]] void FatalStop(const std::string& message);

// The result of a file operation the extractor checks itself (open, seek, create, close): 0
// answers true and writes nothing; a failure writes its one line and answers false.
bool ReportIoResult(int dosError);
std::string IoResultText(int dosError);

}  // namespace extract

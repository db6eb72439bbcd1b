// The parts of a full DOS path, cut to the lengths DOS gives them, and the check that keeps a
// member's output inside the output directory.
#pragma once
#include <string>

namespace extract {

std::string DirPart(const std::string& path);   // up to the last backslash or colon (67)
std::string NamePart(const std::string& path);  // the rest up to its first dot (8)
std::string ExtPart(const std::string& path);   // after that dot (3)

// False for a stored name that would leave the output directory: an absolute path, a drive
// letter, or a ".." component, with either kind of slash.
bool StaysInOutputDirectory(const std::string& memberName);

// True for a stored name holding a control character (00h-1Fh or 7Fh): shown, such a name
// would not look as it is written ("EVIL.EXE", three backspaces, "TXT" shows as EVIL.TXT), so
// it is never written.
bool HoldsControlCharacters(const std::string& memberName);
// The name with each control character as \xNN ("EVIL.EXE\x08\x08\x08TXT"), to show it.
std::string EscapeControlCharacters(const std::string& memberName);

}  // namespace extract

// Whether a member name is selected by a mask: both become full paths, whose directories must
// be equal and whose names and extensions match by wildcards on either side.
#pragma once
#include <string>

namespace extract {

bool MatchMember(const std::string& mask, const std::string& name);
// "*" matches any run of characters, "?" exactly one; either string may hold them; letters
// compare without regard to case.
bool WildcardMatch(const std::string& pattern, const std::string& text);

}  // namespace extract

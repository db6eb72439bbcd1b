/*
 * Compares a mask with a member name, both expanded to full paths and split into directory, name
 * and extension. MatchFrom walks the two strings in step and treats them alike, so a wildcard in
 * either can match text in the other.
 */
#include "extract/name_match.h"

#include "extract/path_parts.h"
#include "platform/cp437.h"
#include "platform/dos.h"

namespace extract {
namespace {

// Matches the rest of p from i against the rest of t from j; recursion only at a "*".
bool MatchFrom(const std::string& p, size_t i, const std::string& t, size_t j) {
  bool flag = true;
  if (i >= p.size() && j >= t.size()) return true;
  // With one side used up, the other can still match only if a "*" comes next; the loop is then
  // passed over and the tail checks decide.
  if (i >= p.size()) flag = t[j] == '*';
  if (j >= t.size()) flag = p[i] == '*';
  while (flag && i < p.size() && j < t.size()) {
    if (p[i] == '?' || t[j] == '?') {
      ++i;
      ++j;
    } else if (p[i] == '*') {
      ++i;
      if (i == p.size()) {
        j = t.size();
      } else {
        bool matched = false;
        // Tries the rest of the pattern at each later place in the text. For "*B" against "ABB",
        // positions 0 and 1 fail and position 2 matches.
        for (size_t k = j; k < t.size() && !matched; ++k) matched = MatchFrom(p, i, t, k);
        if (matched) {
          i = p.size();
          j = t.size();
        } else {
          flag = false;
        }
      }
    } else if (t[j] == '*') {
      ++j;
      if (j == t.size()) {
        i = p.size();
      } else {
        bool matched = false;
        // The mirror case: the arguments change places, so the string holding the "*" is again the
        // first.
        for (size_t k = i; k < p.size() && !matched; ++k) matched = MatchFrom(t, j, p, k);
        if (matched) {
          i = p.size();
          j = t.size();
        } else {
          flag = false;
        }
      }
    } else if (platform::AsciiUpper(p[i]) == platform::AsciiUpper(t[j])) {
      ++i;
      ++j;
    } else {
      flag = false;
    }
  }
  // Stars left at the end match nothing at all, so "ABC*" accepts "ABC"; any other leftover is a
  // mismatch.
  if (i >= p.size()) {
    while (j < t.size() && t[j] == '*') ++j;
    if (j < t.size()) flag = false;
  }
  if (j >= t.size()) {
    while (i < p.size() && p[i] == '*') ++i;
    if (i < p.size()) flag = false;
  }
  return flag;
}

}  // namespace

bool WildcardMatch(const std::string& pattern, const std::string& text) {
  return MatchFrom(pattern, 0, text, 0);
}

bool MatchMember(const std::string& mask, const std::string& name) {
  std::string fullMask = platform::ExpandPath(mask);
  std::string fullName = platform::ExpandPath(name);
  // NamePart and ExtPart cut to eight and three characters, so longer names are compared by those
  // alone.
  return WildcardMatch(NamePart(fullMask), NamePart(fullName)) &&
         WildcardMatch(ExtPart(fullMask), ExtPart(fullName)) &&
         DirPart(fullMask) == DirPart(fullName);
}

}  // namespace extract

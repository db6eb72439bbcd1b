#include "extract/name_match.h"

#include <gtest/gtest.h>

#include "extract/path_parts.h"

namespace {

struct MatchCase {
  const char* mask;
  const char* name;
  bool selected;
};
// Shown in test listings and failures as words, never as the struct's bytes.
void PrintTo(const MatchCase& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.mask)) << (c.selected ? " selects " : " leaves ")
      << testing::PrintToString(std::string(c.name));
}

class MemberMatching : public testing::TestWithParam<MatchCase> {};

TEST_P(MemberMatching, SelectsByNameExtensionAndDirectory) {
  const MatchCase& c = GetParam();
  EXPECT_EQ(extract::MatchMember(c.mask, c.name), c.selected) << c.mask << " against " << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemberMatching,
    testing::Values(MatchCase{"*.*", "ART.ANS", true},
                    // The mask's extension part is a lone *, which matches an empty one.
                    MatchCase{"*.*", "README", true}, MatchCase{"*", "README", true},
                    // Here the mask's extension is empty and the member's is not.
                    MatchCase{"*", "ART.ANS", false}, MatchCase{"*.ans", "ART.ANS", true},
                    MatchCase{"*.ANS", "art.ans", true}, MatchCase{"FILE?.TXT", "FILE.TXT", false},
                    MatchCase{"FILE?.TXT", "FILE1.TXT", true},
                    // A backslash puts the member in another directory ...
                    MatchCase{"*.*", "SUB\\ART.ANS", false},
                    // ... a slash does not: the name part is SUB/ART.
                    MatchCase{"*.*", "SUB/ART.ANS", true},
                    MatchCase{"C:\\OTHER\\*.*", "ART.ANS", false},
                    MatchCase{"SUB\\*.ANS", "SUB\\ART.ANS", true},
                    // Names are cut to 8 characters and extensions to 3 before comparing.
                    MatchCase{"LONGNAME.TXT", "LONGNAMEXYZ.TXTX", true},
                    MatchCase{"*.TXT", "A.B.TXT", false}, MatchCase{"A.*", "A.B.TXT", true}));

struct WildcardCase {
  const char* pattern;
  const char* text;
  bool matches;
};
// Shown in test listings and failures as words, never as the struct's bytes.
void PrintTo(const WildcardCase& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.pattern))
      << (c.matches ? " matches " : " does not match ")
      << testing::PrintToString(std::string(c.text));
}

class Wildcards : public testing::TestWithParam<WildcardCase> {};

TEST_P(Wildcards, MatchEitherWay) {
  const WildcardCase& c = GetParam();
  EXPECT_EQ(extract::WildcardMatch(c.pattern, c.text), c.matches)
      << '"' << c.pattern << "\" against \"" << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Wildcards,
    testing::Values(WildcardCase{"", "", true}, WildcardCase{"", "*", true},
                    WildcardCase{"*", "", true}, WildcardCase{"", "A", false},
                    WildcardCase{"A", "", false}, WildcardCase{"", "*A", false},
                    WildcardCase{"?", "", false},  // "?" never matches nothing
                    WildcardCase{"?", "A", true}, WildcardCase{"??", "A", false},
                    WildcardCase{"A?C", "abc", true}, WildcardCase{"A*", "ABCDEF", true},
                    WildcardCase{"A*F", "ABCDEF", true}, WildcardCase{"A*X", "ABCDEF", false},
                    WildcardCase{"*D*", "ABCDEF", true}, WildcardCase{"**", "AB", true},
                    // The text side may hold the wildcards too.
                    WildcardCase{"ABC", "A*", true}, WildcardCase{"ABC", "A?C", true},
                    WildcardCase{"ABC", "*X", false}, WildcardCase{"A*", "*B", true},
                    WildcardCase{"ABC", "ABD", false}, WildcardCase{"ABC", "AB", false}));

struct PathCase {
  const char* path;
  const char* dir;
  const char* name;
  const char* ext;
};
// Shown in test listings and failures as words, never as the struct's bytes.
void PrintTo(const PathCase& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.path)) << " splits into "
      << testing::PrintToString(std::string(c.dir)) << " "
      << testing::PrintToString(std::string(c.name)) << " "
      << testing::PrintToString(std::string(c.ext));
}

class PathParts : public testing::TestWithParam<PathCase> {};

TEST_P(PathParts, SplitAtLastSeparatorAndFirstDot) {
  const PathCase& c = GetParam();
  EXPECT_EQ(extract::DirPart(c.path), c.dir);
  EXPECT_EQ(extract::NamePart(c.path), c.name);
  EXPECT_EQ(extract::ExtPart(c.path), c.ext);
}

INSTANTIATE_TEST_SUITE_P(Cases, PathParts,
                         testing::Values(PathCase{"C:\\ART.ANS", "C:\\", "ART", "ANS"},
                                         PathCase{"C:\\SUB\\README", "C:\\SUB\\", "README", ""},
                                         PathCase{"C:\\SUB/ART.ANS", "C:\\", "SUB/ART", "ANS"},
                                         PathCase{"C:\\A.B.C", "C:\\", "A", "B.C"},
                                         PathCase{"C:NAME.EXTENSION", "C:", "NAME", "EXT"},
                                         PathCase{"C:\\ABCDEFGHIJ.TXT", "C:\\", "ABCDEFGH",
                                                  "TXT"}));

struct SafetyCase {
  const char* name;
  bool safe;
};
// Shown in test listings and failures as words, never as the struct's bytes.
void PrintTo(const SafetyCase& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.name)) << (c.safe ? " is safe" : " is refused");
}

class OutputSafety : public testing::TestWithParam<SafetyCase> {};

TEST_P(OutputSafety, KeepsMembersInsideTheOutputDirectory) {
  EXPECT_EQ(extract::StaysInOutputDirectory(GetParam().name), GetParam().safe) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputSafety,
    testing::Values(SafetyCase{"ART.ANS", true}, SafetyCase{"SUB\\ART.ANS", true},
                    SafetyCase{"SUB/ART.ANS", true}, SafetyCase{"..A", true},
                    SafetyCase{"A..", true}, SafetyCase{"...", true},
                    SafetyCase{"../EVIL.TXT", false}, SafetyCase{"..\\EVIL.TXT", false},
                    SafetyCase{"SUB/../../EVIL", false}, SafetyCase{"SUB\\..", false},
                    SafetyCase{"..", false}, SafetyCase{"/etc/passwd", false},
                    SafetyCase{"\\EVIL.TXT", false}, SafetyCase{"C:EVIL.TXT", false},
                    SafetyCase{"c:\\EVIL.TXT", false}));

}  // namespace

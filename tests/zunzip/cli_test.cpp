// zunzip tried as Debian unzip's users try it: every option and exit code on small archives
// made here (by Debian's zip and 7zz where they make the case, byte by byte where a field must
// be set), and what hostile archives get.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <zstd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <tuple>

#include "cli_support.h"
#include "tools/zpack/implode.h"
#include "tools/zpack/reduce.h"
#include "tools/zpack/shrink.h"

namespace zunzip_test {
namespace {

using zip_test::BuildMember;
using zip_test::BuildOptions;
using zip_test::BuildZip;
using zip_test::ToBytes;

// Words picked by a linear congruential generator, so the same n and seed give the same bytes each
// time. Tests rely on this: they call Text again for the expected content instead of keeping a
// copy. Unsigned overflow wraps and is part of the sequence.
Bytes Text(size_t n, unsigned seed) {
  static const char* const kWords[] = {"the", "reader", "opens", "an",  "archive", "of",
                                       "old", "demos",  "and",   "art", "from",    "boards"};
  Bytes out;
  unsigned x = seed * 2654435761u + 1;
  while (out.size() < n) {
    x = x * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short periods, so the word comes from bits 16
    // and up, and the choice between newline and space from bits 8 and up.
    const char* w = kWords[(x >> 16) % 12];
    out.insert(out.end(), w, w + std::char_traits<char>::length(w));
    out.push_back((x >> 8) % 9 == 0 ? '\n' : ' ');
  }
  // The loop ends at or past n, so the last word may be cut in the middle to give exactly n bytes.
  out.resize(n);
  return out;
}

Bytes Binary(size_t n, unsigned seed) {
  Bytes out(n);
  unsigned x = seed;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1664525u + 1013904223u;
    // Blocks of 64 bytes: the first of each three is a counting ramp (bytes 0 to 63, then 192 to
    // 255 for block 3), the other two are noise. An encoder thus meets both regular and nearly
    // incompressible stretches.
    out[i] = (i / 64) % 3 == 0 ? static_cast<uint8_t>(i) : static_cast<uint8_t>(x >> 24);
  }
  return out;
}

BuildMember Stored(const std::string& name, const Bytes& plain) {
  BuildMember m;
  m.name = name;
  // `data` is what lies in the archive, `plain` what the sizes and the CRC are taken from. Keeping
  // them apart lets a test change one alone and so build a member that contradicts its own
  // headers.
  m.data = m.plain = plain;
  return m;
}

BuildMember Deflated(const std::string& name, const Bytes& plain) {
  BuildMember m;
  m.name = name;
  m.method = 8;
  m.plain = plain;
  // The deflated bytes are fixed here. Flipping a bit of `plain` afterwards leaves a stream that
  // decodes well but fails its CRC check; cutting `data` damages the stream itself.
  m.data = zip_test::Deflate(plain);
  return m;
}

// Read returns a std::string, so expected bytes are turned into one before they are compared.
std::string S(const Bytes& b) {
  return std::string(b.begin(), b.end());
}

// Each test gets a folder of its own, made before it and deleted after it. Archives, sources and
// output all live there, so relative names such as "out" in the arguments and Path("out") in the
// checks mean the same place.
class ZunzipCli : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = Scratch(); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string& rel) const { return dir_ + "/" + rel; }
  void Archive(const std::string& name, const std::vector<BuildMember>& members,
               const BuildOptions& options = {}) {
    // The archive lands in the top of dir_, so Tree(dir_) counts it: a size of 1 there means that
    // a run added no file.
    Write(Path(name), BuildZip(members, options));
  }
  std::string dir_;
};

// --- listing, testing, piping -------------------------------------------------------------

TEST_F(ZunzipCli, ListShowsSizesRatioMethodDateCrcNameAndTotals) {
  // The two sizes add up to the total looked for below: 20000 + 300 = 20300. One member is
  // deflated and one stored, so both method names must appear.
  Archive("a.zip", {Deflated("DOCS/READ.ME", Text(20000, 1)), Stored("BIN.DAT", Binary(300, 2))});
  RunResult r = Zunzip(dir_, {"-l", "a.zip"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("Archive:  a.zip"), std::string::npos);
  char crc[16];
  // Eight digits with leading zeros, in lower case, as the listing has to print it.
  std::snprintf(crc, sizeof crc, "%08x", zip_test::Crc(Text(20000, 1)));
  for (const std::string& want :
       {std::string("20000"), std::string("deflate"), std::string("stored"), std::string(crc),
        std::string("DOCS/READ.ME"), std::string("1994-03-01"), std::string("20300"),
        std::string("2 members")})
    EXPECT_NE(r.out.find(want), std::string::npos) << want << " missing from\n" << r.out;
  EXPECT_TRUE(Tree(dir_).size() == 1) << "a listing writes nothing";
  RunResult v = Zunzip(dir_, {"-v", "a.zip"});  // -v alone lists too, with more
  EXPECT_EQ(v.code, 0);
  EXPECT_NE(v.out.find("DOS"), std::string::npos) << v.out;
}

TEST_F(ZunzipCli, TestDecodesEveryMemberAndWritesNothing) {
  struct Case {
    const char* what;
    int code;
  };
  BuildMember good = Deflated("GOOD.TXT", Text(5000, 3));
  BuildMember bad_crc = Deflated("BADCRC.TXT", Text(5000, 4));
  bad_crc.plain.back() ^= 1;  // the stored CRC is of other bytes
  BuildMember cut = Deflated("CUT.TXT", Text(5000, 5));
  cut.data.resize(cut.data.size() / 2);
  const std::vector<std::pair<BuildMember, int>> cases = {{good, 0}, {bad_crc, 2}, {cut, 2}};
  // Each case writes over the same t.zip, so the one file counted below is always that archive. A
  // CRC that does not match and a stream that ends early both give exit code 2.
  for (const auto& [m, code] : cases) {
    Archive("t.zip", {m});
    RunResult r = Zunzip(dir_, {"-t", "t.zip"});
    EXPECT_EQ(r.code, code) << m.name << "\n" << r.out << r.err;
    EXPECT_EQ(Tree(dir_).size(), 1u) << m.name;
    if (code == 0) {
      EXPECT_NE(r.out.find("OK"), std::string::npos);
    }
    if (code != 0) {
      // An error line names the program, the archive and the member, in this order.
      EXPECT_NE(r.err.find("zunzip: t.zip: " + m.name), std::string::npos) << r.err;
    }
  }
}

TEST_F(ZunzipCli, PipeWritesTheMembersBytesAndNothingElse) {
  Bytes a = Text(70000, 6), b = Binary(1000, 7);
  Archive("p.zip", {Deflated("A.TXT", a), Stored("B.BIN", b), Deflated("C.TXT", Text(10, 8))});
  // The masks are in lower case and the members in upper case, so this also needs matching without
  // regard to case. C.TXT matches neither mask and must not show up in the output.
  RunResult r = Zunzip(dir_, {"-p", "p.zip", "a.txt", "b.bin"});
  EXPECT_EQ(r.code, 0) << r.err;
  // One member follows the other directly: a header, a name or a separator between them would
  // break the equality.
  EXPECT_EQ(r.out, S(a) + S(b));
  EXPECT_EQ(Tree(dir_).size(), 1u);
  // A full disk under standard output is exit 50, as for files.
  if (Exists("/dev/full")) {
    // Zunzip() sends standard output to a file of its own, so this run builds its command by hand.
    // Each write to /dev/full fails as on a full disk.
    std::string command =
        std::string("cd '") + dir_ + "' && '" + ZUNZIP + "' -p p.zip a.txt >/dev/full 2>/dev/null";
    int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 50) << status;
  }
}

TEST_F(ZunzipCli, CommentOnlyWithZ) {
  BuildOptions o;
  o.comment = "\xC9\xCD\xBB The Outpost BBS\r\n\x1B[1mnode 2\x1B[0m\r\n";  // CP437 box, ANSI
  Archive("c.zip", {Stored("A.TXT", ToBytes("a"))}, o);
  RunResult r = Zunzip(dir_, {"-z", "c.zip"});
  EXPECT_EQ(r.code, 0) << r.err;
  // Three things happen to the stored comment: the CP437 bytes C9 CD BB come out as the UTF-8 box
  // characters, each CR LF becomes a plain LF, and the escape byte is printed as the four
  // characters \x1b, so a terminal does not obey it.
  EXPECT_EQ(r.out,
            "Archive:  c.zip\n\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 The Outpost BBS\n"
            "\\x1b[1mnode 2\\x1b[0m\n");
  EXPECT_FALSE(Exists(Path("A.TXT")));
  // With -q the "Archive:" line is gone, so the output begins with the first character of the
  // comment.
  RunResult q = Zunzip(dir_, {"-qz", "c.zip"});
  EXPECT_EQ(q.out.rfind("\xE2\x95\x94", 0), 0u) << q.out;
  // Showing the comment and listing are two modes; asking for both is a usage error, exit code 10.
  EXPECT_EQ(Zunzip(dir_, {"-z", "-l", "c.zip"}).code, 10);
  Archive("none.zip", {Stored("A.TXT", ToBytes("a"))});
  EXPECT_EQ(Zunzip(dir_, {"-z", "none.zip"}).out, "Archive:  none.zip\n");
}

TEST_F(ZunzipCli, AnEmptyArchiveIsAWarning) {
  Archive("empty.zip", {});
  // "-o" stands for plain extraction here, so the warning is checked in four modes: listing,
  // testing, comment and extracting.
  for (const char* mode : {"-l", "-t", "-z", "-o"}) {
    RunResult r = Zunzip(dir_, {mode, "empty.zip"});
    EXPECT_EQ(r.code, 1) << mode << r.err;
    EXPECT_NE(r.err.find("warning: the archive is empty"), std::string::npos) << mode << r.err;
  }
}

TEST_F(ZunzipCli, QuietLeavesOnlyTheErrors) {
  BuildMember bad = Deflated("BAD.TXT", Text(100, 1));
  bad.plain[0] ^= 1;
  Archive("q.zip", {Stored("A.TXT", ToBytes("a")), bad});
  for (const char* q : {"-q", "-qq"}) {
    // Without this the second round would find A.TXT in place and would have to deal with the
    // existing file instead of writing it afresh.
    std::filesystem::remove_all(Path("out"));
    RunResult r = Zunzip(dir_, {q, "-d", "out", "q.zip"});
    EXPECT_EQ(r.code, 2) << q;
    EXPECT_EQ(r.out, "") << q;
    EXPECT_NE(r.err.find("BAD.TXT"), std::string::npos) << q << r.err;
    EXPECT_EQ(Read(Path("out/A.TXT")), "a") << q;
  }
  // The loop's last round left out/A.TXT behind, so -o is needed to write it again without a
  // question. The summary then counts one member extracted and one failed.
  RunResult loud = Zunzip(dir_, {"-o", "-d", "out", "q.zip"});
  EXPECT_NE(loud.out.find(" extracting: A.TXT"), std::string::npos) << loud.out;
  EXPECT_NE(loud.out.find("q.zip: 1 extracted, 1 failed"), std::string::npos) << loud.out;
}

// --- where files go, and when they replace others -----------------------------------------

TEST_F(ZunzipCli, OutputFolderIsMadeWhenMissing) {
  Archive("a.zip", {Stored("X/Y.TXT", ToBytes("y"))});
  // Both levels of "new/deeper" are missing, and so is the member's own folder X; all three have
  // to be made.
  RunResult r = Zunzip(dir_, {"-d", "new/deeper", "a.zip"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Read(Path("new/deeper/X/Y.TXT")), "y");
}

TEST_F(ZunzipCli, OverwriteRulesAndTheQuestion) {
  struct Case {
    std::vector<std::string> options;
    std::string answers;
    std::string one, two;  // ONE.TXT and TWO.TXT afterwards
    int code;
    std::string renamed;  // a file the answers named
  };
  // The answers reach zunzip as standard input, one on a line. y and n settle one file, A and N
  // settle that file and those after it, and r takes a new name from the next line. In the "r" row
  // ONE.TXT keeps its old content, its new content goes to third.txt, and the n answers for
  // TWO.TXT. In the last row "what" is no answer, so the question is asked again.
  const std::vector<Case> cases = {
      {{"-o"}, "", "new1", "new2", 0, ""},
      {{"-n"}, "", "old1", "old2", 0, ""},
      {{}, "y\nn\n", "new1", "old2", 0, ""},
      {{}, "A\n", "new1", "new2", 0, ""},
      {{}, "N\n", "old1", "old2", 0, ""},
      {{}, "", "old1", "old2", 1, ""},  // no answer at all: nothing replaced, a warning
      {{}, "r\nthird.txt\nn\n", "old1", "old2", 0, "third.txt"},
      {{}, "what\ny\ny\n", "new1", "new2", 0, ""},
  };
  for (const Case& c : cases) {
    // Answers change the files, so each case starts again from the same two old ones.
    std::filesystem::remove_all(Path("out"));
    std::filesystem::create_directories(Path("out"));
    Write(Path("out/ONE.TXT"), std::string("old1"));
    Write(Path("out/TWO.TXT"), std::string("old2"));
    Archive("o.zip", {Stored("ONE.TXT", ToBytes("new1")), Stored("TWO.TXT", ToBytes("new2"))});
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"-d", "out", "o.zip"});
    RunResult r = Zunzip(dir_, args, c.answers);
    std::string label = "answers '" + c.answers + "'";
    EXPECT_EQ(r.code, c.code) << label << r.err;
    EXPECT_EQ(Read(Path("out/ONE.TXT")), c.one) << label;
    EXPECT_EQ(Read(Path("out/TWO.TXT")), c.two) << label;
    if (!c.renamed.empty()) {
      EXPECT_EQ(Read(Path("out/" + c.renamed)), "new1") << label;
    }
    // A finished run must not leave any temporary file in the folder, whether files were replaced,
    // kept or renamed.
    for (const auto& [name, content] : Tree(Path("out")))
      EXPECT_EQ(name.find(".zunzip-"), std::string::npos) << "left behind: " << name;
  }
}

TEST_F(ZunzipCli, FreshenAndUpdateCompareTimes) {
  // Members dated 1992-03-01; one file on disk older, one newer, one missing.
  Archive("f.zip", {Stored("OLD.TXT", ToBytes("a")), Stored("NEW.TXT", ToBytes("b")),
                    Stored("MISSING.TXT", ToBytes("c"))});
  struct Case {
    const char* option;
    bool old_replaced, new_replaced, missing_made;
  };
  // Both options replace the older file and keep the newer one. They differ for a member with no
  // file on disk: -f leaves it out, -u makes it. -o is added so that the replacement needs no
  // answer.
  for (const Case& c : {Case{"-f", true, false, false}, Case{"-u", true, false, true}}) {
    std::filesystem::remove_all(Path("out"));
    std::filesystem::create_directories(Path("out"));
    Write(Path("out/OLD.TXT"), std::string("disk"));
    Write(Path("out/NEW.TXT"), std::string("disk"));
    // The two dates lie years away from the members' date on either side, so a time zone cannot
    // change which one is newer.
    ASSERT_TRUE(Shell(dir_, "touch -d 1990-01-01 out/OLD.TXT && touch -d 2020-01-01 out/NEW.TXT"));
    RunResult r = Zunzip(dir_, {c.option, "-o", "-d", "out", "f.zip"});
    EXPECT_EQ(r.code, 0) << c.option << r.err;
    EXPECT_EQ(Read(Path("out/OLD.TXT")), c.old_replaced ? "a" : "disk") << c.option;
    EXPECT_EQ(Read(Path("out/NEW.TXT")), c.new_replaced ? "b" : "disk") << c.option;
    EXPECT_EQ(Exists(Path("out/MISSING.TXT")), c.missing_made) << c.option;
  }
}

TEST_F(ZunzipCli, MasksExcludesAndJunkedPaths) {
  Archive("m.zip", {Stored("README", ToBytes("r")), Stored("a.txt", ToBytes("a")),
                    Stored("DIR/B.TXT", ToBytes("b")), Stored("DIR/c.doc", ToBytes("c"))});
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> files;
    int code;
  };
  const std::vector<Case> cases = {
      {{}, {"DIR/B.TXT", "DIR/c.doc", "README", "a.txt"}, 0},
      {{"*.*"}, {"DIR/B.TXT", "DIR/c.doc", "README", "a.txt"}, 0},  // every name, as on DOS
      {{"*.TXT"}, {"DIR/B.TXT", "a.txt"}, 0},                       // any case; '*' crosses folders
      {{"?.txt"}, {"a.txt"}, 0},
      {{"-x", "*.txt"}, {"DIR/c.doc", "README"}, 0},
      {{"*", "-x", "dir/*", "readme"}, {"a.txt"}, 0},
      {{"-j", "dir/*"}, {"B.TXT", "c.doc"}, 0},
      {{"nothing*"}, {}, 11},
      {{"a.txt", "nothing*"}, {"a.txt"}, 11},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(Path("out"));
    // The cases' arguments come after the archive name, so masks and options such as -x and -j are
    // also read from that position.
    std::vector<std::string> args = {"-d", "out", "m.zip"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = Zunzip(dir_, args);
    std::string label = ::testing::PrintToString(c.args);
    EXPECT_EQ(r.code, c.code) << label << r.err;
    std::vector<std::string> got;
    for (const auto& [name, content] : Tree(Path("out"))) got.push_back(name);
    // Tree is a sorted map, so the expected names stand in byte order, with capitals before small
    // letters, and not in the order of the archive.
    EXPECT_EQ(got, c.files) << label;
  }
}

// --- passwords ------------------------------------------------------------------------------

TEST_F(ZunzipCli, TraditionalEncryptionRightWrongAndNoPassword) {
  if (!Have("zip")) GTEST_SKIP() << "needs Debian's zip";
  Write(Path("secret.txt"), Text(30000, 9));
  Write(Path("other.txt"), std::string("plain"));
  // The first zip call makes the archive with secret.txt encrypted; the second adds other.txt
  // without a password. One archive then holds both kinds, which shows that a member that cannot
  // be decrypted does not stop its neighbour.
  ASSERT_TRUE(Shell(dir_, "zip -q -P 'open sesame' e.zip secret.txt && zip -q e.zip other.txt"));
  // The sources are removed once they are packed, so that what the checks read can have come from
  // the archive alone.
  std::filesystem::remove(Path("secret.txt"));
  std::filesystem::remove(Path("other.txt"));
  struct Case {
    std::vector<std::string> args;
    int code;
    bool secret_written;
  };
  // A wrong password is an error with its own code, 82. With no password the member is skipped,
  // which is a warning, 1. In both cases secret.txt must be named on standard error.
  for (const Case& c : {Case{{"-P", "open sesame"}, 0, true}, Case{{"-P", "wrong"}, 82, false},
                        Case{{}, 1, false}}) {
    std::filesystem::remove_all(Path("out"));
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-d", "out", "e.zip"});
    RunResult r = Zunzip(dir_, args);
    std::string label = ::testing::PrintToString(c.args);
    EXPECT_EQ(r.code, c.code) << label << r.err;
    EXPECT_EQ(Exists(Path("out/secret.txt")), c.secret_written) << label;
    if (c.secret_written) {
      EXPECT_EQ(Read(Path("out/secret.txt")), S(Text(30000, 9)));
    }
    EXPECT_EQ(Read(Path("out/other.txt")), "plain") << "the plain member is written anyway";
    if (!c.secret_written) {
      EXPECT_NE(r.err.find("secret.txt"), std::string::npos) << r.err;
    }
  }
}

// 7zz's AES members, AES-128 and AES-256, stored, deflated and PPMd: decrypted and decoded
// byte for byte with the right password; a wrong one writes nothing (82), none skips them (1).
TEST_F(ZunzipCli, AesEncryptionBy7zzRightWrongAndNoPassword) {
  if (!Have("7zz")) GTEST_SKIP() << "needs 7zz";
  const Bytes text = Text(70000, 21), bin = Binary(50000, 22);
  Write(Path("t.txt"), text);
  Write(Path("b.bin"), bin);
  struct Made {
    std::string archive, encryption, method;
  };
  std::vector<Made> made;
  for (int bits : {128, 256}) {
    for (const char* method : {"Copy", "Deflate", "PPMd"}) {
      std::string name = "aes" + std::to_string(bits) + method + ".zip";
      ASSERT_TRUE(Shell(dir_, "7zz a -tzip -mem=AES" + std::to_string(bits) + " -mm=" + method +
                                  " -p'open sesame' " + name + " t.txt b.bin >/dev/null"));
      // Keeps beside each archive what the listing has to say about it. The first letter is enough
      // to tell the three methods apart: C, D and P.
      made.push_back({name, "AES-" + std::to_string(bits),
                      method[0] == 'C'   ? "stored"
                      : method[0] == 'D' ? "deflate"
                                         : "PPMd"});
    }
  }
  std::filesystem::remove(Path("t.txt"));
  std::filesystem::remove(Path("b.bin"));
  for (const Made& m : made) {
    bool ok = false;
    std::vector<JsonObject> list =
        ParseJsonLines(Zunzip(dir_, {"-l", "--json", m.archive}).out, &ok);
    ASSERT_TRUE(ok) << m.archive;
    // Two members and the summary line that follows them.
    ASSERT_EQ(list.size(), 3u) << m.archive;
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_TRUE(list[i].booleans["encrypted"]) << m.archive;
      EXPECT_EQ(list[i].strings["encryption"], m.encryption) << m.archive;
      // The method is compared for the text alone: 7zz may store a file that its method does not
      // shrink, and b.bin is mostly noise.
      if (list[i].strings["name"] == "t.txt") {
        EXPECT_EQ(list[i].strings["method"], m.method) << m.archive;
      }
    }
    std::string verbose = Zunzip(dir_, {"-lv", m.archive}).out;
    EXPECT_NE(verbose.find("t.txt  (" + m.encryption + " encrypted)"), std::string::npos)
        << verbose;
    EXPECT_NE(verbose.find(m.method), std::string::npos) << verbose;

    struct Case {
      std::vector<std::string> args;
      int code;
      bool written;
      std::string message;
    };
    // The wrong password differs from the right one in the case of its last letter. Neither file
    // may appear unless the password is right, since both members are encrypted.
    for (const Case& c : {Case{{"-P", "open sesame"}, 0, true, ""},
                          Case{{"-P", "open sesamE"}, 82, false, "incorrect password"},
                          Case{{}, 1, false, "no password"}}) {
      std::filesystem::remove_all(Path("out"));
      std::vector<std::string> args = c.args;
      args.insert(args.end(), {"-d", "out", m.archive});
      RunResult r = Zunzip(dir_, args);
      std::string label = m.archive + " " + ::testing::PrintToString(c.args);
      EXPECT_EQ(r.code, c.code) << label << r.err;
      EXPECT_EQ(Exists(Path("out/t.txt")), c.written) << label;
      EXPECT_EQ(Exists(Path("out/b.bin")), c.written) << label;
      if (c.written) {
        EXPECT_EQ(Read(Path("out/t.txt")), S(text)) << label;
        EXPECT_EQ(Read(Path("out/b.bin")), S(bin)) << label;
      } else {
        EXPECT_NE(r.err.find(c.message), std::string::npos) << label << r.err;
      }
    }
    RunResult t = Zunzip(dir_, {"-t", "-P", "open sesame", m.archive});
    EXPECT_EQ(t.code, 0) << m.archive << t.out << t.err;
  }
}

// Where a member's data starts in an archive's bytes (after its local header), and its
// compressed size there.
size_t LocalDataOf(const std::string& zip, const std::string& name, size_t* size) {
  // Reads a little-endian number: the bytes 34 12 give 0x1234. The cast through uint8_t keeps a
  // byte of 0x80 or more from turning negative and filling the upper bits.
  auto le = [&](size_t i, size_t bytes) {
    size_t v = 0;
    for (size_t k = 0; k < bytes; ++k)
      v |= static_cast<size_t>(static_cast<uint8_t>(zip[i + k])) << (8 * k);
    return v;
  };
  // Looks at each place where the local header signature stands; the fixed part of the header is
  // 30 bytes long, so `at + 30` must still lie within the archive. Searching on from at + 1 also
  // finds signatures that happen to lie within data, which the name check then passes over.
  for (size_t at = zip.find("PK\x03\x04"); at != std::string::npos && at + 30 <= zip.size();
       at = zip.find("PK\x03\x04", at + 1)) {
    // Offsets within the local header: 18 is the compressed size, 26 the length of the name and 28
    // that of the extra field. The data starts after all three parts, at 30 + n + e. `*size` is
    // also set for headers that do not match, so it means something only when a position is
    // returned.
    size_t n = le(at + 26, 2), e = le(at + 28, 2);
    *size = le(at + 18, 4);
    if (zip.compare(at + 30, n, name) == 0) return at + 30 + n + e;
  }
  return std::string::npos;
}

// What the authentication code and the CRC catch: a flipped bit anywhere in the encrypted data
// or the code is damage (2) and the member is not written, its neighbour is. AE-1 members (the
// CRC kept beside the code) have their CRC checked; AE-2's stored 0 is not one.
TEST_F(ZunzipCli, AesDamageAndTheCrcOfAe1) {
  if (!Have("7zz")) GTEST_SKIP() << "needs 7zz";
  const Bytes text = Text(40000, 23);
  Write(Path("t.txt"), text);
  Write(Path("n.txt"), std::string("neighbour"));
  for (const char* method : {"Copy", "Deflate"})
    ASSERT_TRUE(Shell(dir_, std::string("7zz a -tzip -mem=AES256 -mm=") + method + " -ppw " +
                                method + ".zip t.txt n.txt >/dev/null"));
  std::filesystem::remove(Path("t.txt"));
  std::filesystem::remove(Path("n.txt"));
  const uint32_t crc = zip_test::Crc(text);
  // t.txt as AE-1: the version in its AES fields 1, its CRC in both headers `crc_xor` from
  // the right one.
  const std::string field = std::string("\x01\x99\x07\x00\x02\x00", 6) + "AE";
  // Works on a copy, so the caller's archive stays as 7zz wrote it. The encrypted data is not
  // touched, and its authentication code therefore still matches; what changes is the version and
  // the CRC in the headers.
  auto ae1 = [&](std::string zip, uint32_t crc_xor) {
    // For each header kind: its signature, where its CRC stands and where its name begins. That is
    // 14 and 30 in the local header, 16 and 46 in the central one. Both copies have to change
    // together, or the archive would contradict itself.
    for (const auto& [signature, crc_at, header] :
         {std::tuple<std::string, size_t, size_t>{"PK\x03\x04", 14, 30}, {"PK\x01\x02", 16, 46}}) {
      for (size_t at = zip.find(signature); at != std::string::npos;
           at = zip.find(signature, at + 1)) {
        if (zip.compare(at + header, 5, "t.txt") != 0) continue;
        for (size_t i = 0; i < 4; ++i)
          zip[at + crc_at + i] = static_cast<char>((crc ^ crc_xor) >> (8 * i));
        size_t f = zip.find(field, at + header);  // its extra field follows its name
        // The field is 01 99 (its id), 07 00 (its length), then 02 00 (the version), so the
        // version's low byte is at f + 4.
        if (f != std::string::npos) zip[f + 4] = 1;
      }
    }
    return zip;
  };
  struct Case {
    std::string what;
    std::string archive;  // bytes
    int code;
    std::string message;
  };
  std::vector<Case> cases;
  for (const char* method : {"Copy", "Deflate"}) {
    std::string zip = Read(Path(std::string(method) + ".zip"));
    size_t size = 0, data = LocalDataOf(zip, "t.txt", &size);
    ASSERT_NE(data, std::string::npos);
    // AES-256 data is a salt of 16 bytes, a verifier of 2, the encrypted bytes and a code of 10.
    // The flip at 16 + 2 + 3000 must fall among the encrypted bytes, so the member has to be
    // longer than 3028.
    ASSERT_GT(size, 16u + 2 + 3000 + 10);
    ASSERT_LE(data + size, zip.size());
    // Two copies, so that each case carries just one flipped place: one in the encrypted bytes,
    // one in the code itself.
    std::string flipped = zip, code = zip;
    flipped[data + 16 + 2 + 3000] ^= 0x10;  // past the salt and the verifier
    code[data + size - 1] ^= 1;             // the last byte of its authentication code
    cases.push_back({std::string(method) + " data flipped", flipped, 2, "authentication code"});
    cases.push_back({std::string(method) + " code flipped", code, 2, "authentication code"});
    cases.push_back({std::string(method) + " AE-1", ae1(zip, 0), 0, ""});
    // One bit of the CRC is wrong while the authentication code is right, so the CRC check alone
    // can find this one.
    cases.push_back({std::string(method) + " AE-1 wrong CRC", ae1(zip, 1), 2, "CRC"});
  }
  for (const Case& c : cases) {
    Write(Path("c.zip"), c.archive);
    std::filesystem::remove_all(Path("out"));
    // n.txt is encrypted with the same password and undamaged; it must come out in all of the
    // cases.
    RunResult r = Zunzip(dir_, {"-P", "pw", "-d", "out", "c.zip"});
    EXPECT_EQ(r.code, c.code) << c.what << r.err;
    EXPECT_EQ(Read(Path("out/n.txt")), "neighbour") << c.what;
    EXPECT_EQ(Exists(Path("out/t.txt")), c.code == 0) << c.what;
    if (c.code == 0) {
      EXPECT_EQ(Read(Path("out/t.txt")), S(text)) << c.what;
    } else {
      EXPECT_NE(r.err.find("t.txt: not written: "), std::string::npos) << c.what << r.err;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << r.err;
    }
  }
}

// AES fields and data that cannot be: refused before any key is made, or as damage.
TEST_F(ZunzipCli, HostileAesMembers) {
  // Builds the 7-byte body of the AES field: version, the letters AE, key strength and the method
  // the data had before encryption. The member's own method is 99, so the real one stands here.
  auto field = [](uint16_t version, uint8_t strength, uint16_t method) {
    Bytes body;
    zip_test::Put16(body, version);
    body.push_back('A');
    body.push_back('E');
    body.push_back(strength);
    zip_test::Put16(body, method);
    return zip_test::Extra(0x9901, body);
  };
  struct Case {
    std::string what;
    Bytes extra;
    size_t data_size;
    int code;
    std::string message;
  };
  // The 40 bytes would be enough for the longest salt, the verifier and the code (16 + 2 + 10 =
  // 28), so those cases fail for their field and not for their length. The last three have a good
  // field and too little data: with strength 1 the salt is 8 bytes and the least is 8 + 2 + 10 =
  // 20, so 19 is one short. Fields that cannot be used give 81, data that is too short gives 2.
  for (const Case& c : {
           Case{"strength 4", field(2, 4, 0), 40, 81, "AES key strength 4"},
           Case{"strength 0", field(2, 0, 8), 40, 81, "AES key strength 0"},
           Case{"format AE-3", field(3, 1, 0), 40, 81, "AES format AE-3"},
           Case{"no AES field", {}, 40, 81, "without its AES extra field"},
           Case{"a cut AES field", zip_test::Extra(0x9901, {2, 0, 'A', 'E'}), 40, 81,
                "without its AES extra field"},
           Case{"AES under AES", field(2, 3, 99), 40, 81, "method 99 again"},
           Case{"an undecoded method under AES", field(2, 1, 97), 40, 81, "WavPack"},
           Case{"zero-length data", field(2, 1, 0), 0, 2, "too short"},
           Case{"a cut salt", field(2, 3, 0), 9, 2, "too short"},
           Case{"no room for the code", field(2, 1, 0), 8 + 2 + 9, 2, "too short"},
       }) {
    BuildMember m = Stored("m.txt", ToBytes("abc"));
    m.method = 99;
    // Bit 0 of the flags marks the member as encrypted.
    m.flags = 1;
    m.data = Bytes(c.data_size, 0x5A);
    // The same field goes into the local and the central header, so the two do not disagree and
    // the case tests the field's content.
    m.local_extra = m.central_extra = c.extra;
    Archive("h.zip", {m, Stored("ok.txt", ToBytes("fine"))});
    std::filesystem::remove_all(Path("out"));
    RunResult r = Zunzip(dir_, {"-P", "pw", "-d", "out", "h.zip"});
    EXPECT_EQ(r.code, c.code) << c.what << r.err;
    EXPECT_FALSE(Exists(Path("out/m.txt"))) << c.what;
    EXPECT_EQ(Read(Path("out/ok.txt")), "fine") << c.what;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << r.err;
  }
}

// --- JSON -----------------------------------------------------------------------------------

TEST_F(ZunzipCli, JsonLinesForListAndTest) {
  BuildMember odd = Stored("caf\xE9.txt", ToBytes("x"));  // Latin-1 from a Unix host: not UTF-8
  odd.host = 3;
  BuildMember bad = Deflated("BAD.TXT", Text(100, 1));
  bad.plain[0] ^= 1;
  Archive("j.zip", {Deflated("GOOD.TXT", Text(1000, 2)), odd, bad});
  bool ok = false;
  std::vector<JsonObject> list = ParseJsonLines(Zunzip(dir_, {"-l", "--json", "j.zip"}).out, &ok);
  ASSERT_TRUE(ok);
  // One line for each of the three members and the summary as the fourth, at index 3.
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].strings["name"], "GOOD.TXT");
  EXPECT_EQ(list[0].numbers["size"], 1000);
  EXPECT_EQ(list[0].strings["method"], "deflate");
  // The byte E9 is not valid UTF-8 by itself, so the name shows it as %E9. raw_name gives the
  // stored bytes in hex, and there e9 stands between 66 (f) and 2e (the dot).
  EXPECT_EQ(list[1].strings["name"], "caf%E9.txt");
  EXPECT_EQ(list[1].strings["raw_name"], "636166e92e747874");
  EXPECT_TRUE(list[3].booleans["summary"]);
  EXPECT_EQ(list[3].numbers["members"], 3);
  RunResult t = Zunzip(dir_, {"-t", "--json", "j.zip"});
  EXPECT_EQ(t.code, 2);
  std::vector<JsonObject> test = ParseJsonLines(t.out, &ok);
  ASSERT_TRUE(ok) << t.out;
  ASSERT_EQ(test.size(), 4u);
  EXPECT_EQ(test[0].strings["result"], "ok");
  EXPECT_EQ(test[2].strings["result"], "crc_mismatch");
  // One failing member sets the exit code of the whole run, and the summary must repeat that code.
  EXPECT_EQ(test[3].numbers["failed"], 1);
  EXPECT_EQ(test[3].numbers["exit"], 2);
}

// --- exit codes -----------------------------------------------------------------------------

TEST_F(ZunzipCli, ExitCodes) {
  BuildMember wavpack = Stored("P.WAV", ToBytes("wavpack data"));
  wavpack.method = 97;
  BuildMember sizes = Stored("S.TXT", ToBytes("12345"));
  // The data is 5 bytes long and the header says 9. For a stored member the two sizes have to be
  // equal, so this is damage, 2.
  sizes.stored_size = 9;  // a stored member whose sizes differ
  Archive("wavpack.zip", {wavpack});
  Archive("sizes.zip", {sizes});
  Archive("ok.zip", {Stored("OK.TXT", ToBytes("ok"))});
  // The end record says that it lies on disk 1, as in a set of several disks. The member's local
  // header is spoiled below, so that it is not found in this file.
  BuildOptions disk;
  disk.this_disk = 1;
  Bytes span = BuildZip({Stored("OK.TXT", ToBytes("ok"))}, disk);
  span[0] = 'X';  // the member is on another disk
  Write(Path("span.zip"), span);
  Write(Path("junk.zip"), Text(3000, 1));
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* message;  // on standard error
  };
  const std::vector<Case> cases = {
      {{"ok.zip"}, 0, ""},
      {{"ok"}, 0, ""},  // ".zip" added, as unzip does
      {{"missing.zip"}, 9, "missing.zip"},
      {{"junk.zip"}, 9, "not a ZIP archive"},
      {{"-l", "-t", "ok.zip"}, 10, "exclude"},
      {{"-Z", "ok.zip"}, 10, "unknown option"},
      {{}, 10, "no archive"},
      {{"ok.zip", "nope"}, 11, "nothing matches nope"},
      {{"wavpack.zip"}, 81, "WavPack"},
      {{"sizes.zip"}, 2, "sizes differ"},
      {{"span.zip"}, 3, "multi-disk"},
      {{"--jobs", "0", "ok.zip"}, 10, "--jobs"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(Path("out"));
    // The folder comes first, so that each case's own arguments, an empty list included, follow it
    // unchanged.
    std::vector<std::string> args = {"-d", "out"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = Zunzip(dir_, args);
    std::string label = ::testing::PrintToString(c.args);
    EXPECT_EQ(r.code, c.code) << label << "\n" << r.err;
    // Cases that succeed have an empty message, which is found in any text; for them the exit code
    // is what counts.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << label << "\n" << r.err;
    // From 2 up the run failed, and in these cases no file may have been written at all.
    if (c.code >= 2) {
      for (const auto& [name, content] : Tree(Path("out")))
        ADD_FAILURE() << label << " left " << name;
    }
    if (c.code != 0) {
      EXPECT_EQ(r.err.rfind("zunzip: ", 0), 0u) << label << r.err;
    }
  }
  RunResult help = Zunzip(dir_, {"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("82 a wrong password"), std::string::npos);
  EXPECT_EQ(Zunzip(dir_, {"--version"}).code, 0);
}

TEST_F(ZunzipCli, OldFormKeepsItsDirAndItsThreeCodes) {
  std::filesystem::create_directories(Path("out"));
  BuildMember bad = Deflated("BAD.TXT", Text(100, 1));
  bad.plain[0] ^= 1;
  Archive("a.zip", {Stored("A.TXT", ToBytes("a")), Stored("B.DOC", ToBytes("b"))});
  Archive("bad.zip", {bad});
  // The form without -d: archive, folder, then masks. "*.txt" picks A.TXT and leaves B.DOC, so one
  // file is expected.
  RunResult r = Zunzip(dir_, {"a.zip", "out", "*.txt"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Tree(Path("out")).size(), 1u);
  EXPECT_EQ(Read(Path("out/A.TXT")), "a");
  // This form has a numbering of its own. A failed check gives 1 and a missing archive 2, where
  // the runs with options in the other tests give 2 and 9.
  EXPECT_EQ(Zunzip(dir_, {"bad.zip", "out"}).code, 1) << "a failed check";
  EXPECT_EQ(Zunzip(dir_, {"missing.zip", "out"}).code, 2) << "the extraction stopped";
}

// --- what archives hold ---------------------------------------------------------------------

TEST_F(ZunzipCli, FoldersAndNames) {
  // A name that ends in a slash is a folder; it has no data.
  BuildMember folder = Stored("DATA/", {});
  BuildMember dos_sep = Stored("DATA\\SUB\\F.TXT", ToBytes("f"));  // DOS: '\' is a separator
  BuildMember cp437 = Stored("\x80\x82\x94.TXT", ToBytes("c"));    // CP437: Çéö
  BuildMember utf8 = Stored("\xC3\xBC.txt", ToBytes("u"));         // bit 11
  utf8.flags = 0x800;
  BuildMember unix_raw = Stored("caf\xC3\xA9.txt", ToBytes("z"));  // Debian zip: host 3
  unix_raw.host = 3;
  BuildMember unicode = Stored("OLDNAME.TXT", ToBytes("p"));  // a 0x7075 field
  {
    // The field's body is a version byte of 1, the CRC of the name in the header and the UTF-8
    // name. The CRC ties the field to that name: were it for another one, the field would be out
    // of date and not to be used.
    Bytes body = {1};
    uint32_t crc = zip_test::Crc(ToBytes("OLDNAME.TXT"));
    zip_test::Put32(body, crc);
    for (char ch : std::string("n\xC3\xA9w.txt")) body.push_back(static_cast<uint8_t>(ch));
    unicode.central_extra = zip_test::Extra(0x7075, body);
  }
  BuildMember in_data = Stored("DATA/INSIDE.TXT", ToBytes("i"));
  Archive("n.zip", {folder, in_data, dos_sep, cp437, utf8, unix_raw, unicode});
  RunResult r = Zunzip(dir_, {"-d", "out", "n.zip"});
  EXPECT_EQ(r.code, 0) << r.err;
  // The bytes 80 82 94 are Ç, é and ö in CP437 and are written as UTF-8. The folder member has no
  // entry of its own here, since Tree lists files and links.
  std::map<std::string, std::string> want = {
      {"DATA/INSIDE.TXT", "i"}, {"DATA/SUB/F.TXT", "f"},  {"\xC3\x87\xC3\xA9\xC3\xB6.TXT", "c"},
      {"\xC3\xBC.txt", "u"},    {"caf\xC3\xA9.txt", "z"}, {"n\xC3\xA9w.txt", "p"}};
  EXPECT_EQ(Tree(Path("out")), want);
  // Exact names: "abc" is not "ABC".
  Archive("case.zip", {Stored("ABC", ToBytes("1")), Stored("abc", ToBytes("2"))});
  RunResult c = Zunzip(dir_, {"-d", "case", "case.zip"});
  EXPECT_EQ(c.code, 0) << c.err;
  EXPECT_EQ(Read(Path("case/ABC")), "1");
  EXPECT_EQ(Read(Path("case/abc")), "2");
}

TEST_F(ZunzipCli, CodePageOfOtherCountries) {
  Archive("ru.zip", {Stored("\x8F\xE0\xA8\xA2\xA5\xE2.TXT", ToBytes("r"))});  // CP866: Привет
  RunResult r = Zunzip(dir_, {"-O", "CP866", "-d", "out", "ru.zip"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Read(Path("out/\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.TXT")), "r");
  // A code page that does not exist is a usage error, found before it matters whether the archive
  // is readable.
  EXPECT_EQ(Zunzip(dir_, {"-O", "NO-SUCH-CODE-PAGE", "ru.zip"}).code, 10);
}

TEST_F(ZunzipCli, HostileNamesStayInsideTheFolder) {
  std::filesystem::create_directories(Path("out"));
  std::filesystem::create_directories(Path("elsewhere"));
  // Link targets count from the folder the link is in, so this one leads out of "out" and into its
  // neighbour "elsewhere".
  std::filesystem::create_directory_symlink("../elsewhere", Path("out/link"));
  Write(Path("elsewhere/target.txt"), std::string("keep"));
  std::filesystem::create_symlink("../elsewhere/target.txt", Path("out/replace.txt"));
  // "../evil.txt" would land beside "out", and "link/through.txt" would pass through a link
  // already on disk. The deep names test separate limits: 20,000 times "a/" and an "f" make 40,001
  // bytes, over the 4095 for a path, while 200 times "b/" and an "f" are 401 bytes and fail for
  // their 200 folders, over 128.
  const std::vector<BuildMember> hostile = {
      Stored("../evil.txt", ToBytes("e")), Stored("/abs/root.txt", ToBytes("r")),
      Stored("link/through.txt", ToBytes("t")), Stored("replace.txt", ToBytes("new")),
      Stored("esc\x1B[2J.txt", ToBytes("x")), Stored("h.zip", ToBytes("not the archive")),
      // 20,000 folders deep, and one name longer than a file name may be: refused at once.
      Stored(
          [] {
            std::string n;
            for (int i = 0; i < 20000; ++i) n += "a/";
            return n + "f";
          }(),
          ToBytes("d")),
      Stored(std::string(300, 'n'), ToBytes("l")),
      Stored(
          [] {
            std::string n;
            for (int i = 0; i < 200; ++i) n += "b/";
            return n + "f";
          }(),
          ToBytes("d"))};
  Archive("h.zip", hostile);
  // Kept for the second run below, which asks for a member with the name of the archive itself.
  const std::string archive = Read(Path("h.zip"));
  RunResult r = Zunzip(dir_, {"-o", "-d", "out", "h.zip"});
  // Names that are refused are skipped with a warning, and the members that can be written still
  // are.
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_FALSE(Exists(Path("evil.txt")));
  EXPECT_FALSE(Exists(Path("elsewhere/through.txt")));
  EXPECT_EQ(Read(Path("elsewhere/target.txt")), "keep") << "written through a link";
  EXPECT_EQ(Read(Path("out/replace.txt")), "new") << "the link is replaced by the file";
  // The leading slash is dropped, so the absolute name ends up below the folder.
  EXPECT_EQ(Read(Path("out/abs/root.txt")), "r");
  EXPECT_FALSE(Exists(Path("out/esc\x1B[2J.txt")));
  EXPECT_FALSE(Exists(Path("out/a")));
  EXPECT_NE(r.err.find("longer than 4095 bytes"), std::string::npos);
  EXPECT_NE(r.err.find("longer than 255 bytes"), std::string::npos);
  EXPECT_NE(r.err.find("more than 128 folders deep"), std::string::npos);
  EXPECT_FALSE(Exists(Path("out/b")));
  EXPECT_EQ(r.err.find('\x1B'), std::string::npos) << "an escape reached the terminal";
  // The archive itself is never the file written over.
  RunResult self = Zunzip(dir_, {"-o", "h.zip", "h.zip"});
  EXPECT_EQ(self.code, 1) << self.err;
  EXPECT_EQ(Read(Path("h.zip")), archive);
  EXPECT_NE(self.err.find("archive being read"), std::string::npos) << self.err;
}

// A member made on Unix as a symbolic link: its bytes are the target.
BuildMember Link(const std::string& name, const std::string& target) {
  BuildMember m = Stored(name, ToBytes(target));
  // Host 3 is Unix. It makes the upper 16 bits of the external attributes a Unix mode, here
  // 0120777: a symbolic link with all permission bits set.
  m.host = 3;
  m.external = 0120777u << 16;
  return m;
}

TEST_F(ZunzipCli, LinksAreMadeWhereTheyStayInsideTheFolder) {
  std::filesystem::create_directories(Path("elsewhere"));
  BuildMember file = Stored("in/a.txt", ToBytes("A"));
  file.host = 3;
  // The same place holds 0100644 for a regular file, so it is the mode that tells this member from
  // the links.
  file.external = 0100644u << 16;
  Archive("l.zip", {file, Link("in/same", "a.txt"), Link("in/up", "../in/a.txt"),
                    Link("top", "in/./a.txt"), Link("abs", "/etc/passwd"),
                    Link("in/out", "../../elsewhere"), Link("in/dodge", "x/../../../elsewhere"),
                    Link("dir", "in"), Stored("dir/through.txt", ToBytes("t"))});
  RunResult r = Zunzip(dir_, {"-d", "out", "l.zip"});
  EXPECT_EQ(r.code, 1) << r.err;
  // "in/up" goes up and comes back, so it stays inside. "in/dodge" spends its first ".." on
  // leaving x, the second on leaving "in" and the third on leaving "out", so it ends outside
  // although it starts with a plain name.
  std::map<std::string, std::string> want = {{"in/a.txt", "A"},
                                             {"in/same", "-> a.txt"},
                                             {"in/up", "-> ../in/a.txt"},
                                             {"top", "-> in/./a.txt"},
                                             {"dir/through.txt", "t"}};
  EXPECT_EQ(Tree(Path("out")), want) << r.out << r.err;
  EXPECT_EQ(Read(Path("out/in/up")), "A") << "followed by the host, it finds its file";
  for (const char* refused : {"abs", "in/out", "in/dodge"})
    EXPECT_NE(r.err.find(std::string(refused) + ": skipped: the link leads outside the folder"),
              std::string::npos)
        << refused << r.err;
  // "dir" is made as a folder for the member inside it, so the link is not put over it.
  EXPECT_NE(r.err.find("dir: not written"), std::string::npos) << r.err;
  // Neither the refused links nor a member written by way of them may have put anything here.
  EXPECT_TRUE(std::filesystem::is_empty(Path("elsewhere")));
  EXPECT_NE(r.out.find("linking: in/same -> a.txt"), std::string::npos) << r.out;
  // Listed, tested and piped, a link is the bytes it holds.
  RunResult p = Zunzip(dir_, {"-p", "l.zip", "in/same"});
  EXPECT_EQ(p.code, 0) << p.err;
  EXPECT_EQ(p.out, "a.txt");
  // Testing decodes the bytes and does not make a link, so targets that lead outside are no error
  // here.
  EXPECT_EQ(Zunzip(dir_, {"-tq", "l.zip"}).code, 0);
}

TEST_F(ZunzipCli, FoldersKeepTheirRecordedTimes) {
  BuildMember folder = Stored("OLD/", {});
  // A DOS date packs the years since 1980 from bit 9 up, the month from bit 5 and the day below:
  // 14 << 9 | 3 << 5 | 17 = 7281. In the time the hour starts at bit 11.
  folder.date = (1994 - 1980) << 9 | 3 << 5 | 17;  // 17 March 1994, 12:00
  folder.time = 12 << 11;
  BuildMember inner = Stored("OLD/DEEP/", {});
  inner.date = (1995 - 1980) << 9 | 1 << 5 | 2;
  inner.time = 0;
  // The files come after their folders. Writing a file changes the modification time of the folder
  // it goes into, so the recorded times hold only if they are set once the content is in place.
  Archive("t.zip", {folder, inner, Stored("OLD/DEEP/F.TXT", ToBytes("f")),
                    Stored("OLD/G.TXT", ToBytes("g"))});
  RunResult r = Zunzip(dir_, {"-d", "out", "t.zip"});
  ASSERT_EQ(r.code, 0) << r.err;
  // Expected and found times are compared as whole seconds; the check inside names the path if it
  // is missing.
  auto modified = [&](const std::string& rel) {
    struct stat st {};
    EXPECT_EQ(::lstat(Path(rel).c_str(), &st), 0) << rel;
    return static_cast<int64_t>(st.st_mtime);
  };
  auto local = [](int year, int month, int day, int hour) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    // DOS times have no zone and count as local time. With -1 the library decides whether summer
    // time applied on that day, so the test holds in any time zone.
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t));
  };
  EXPECT_EQ(modified("out/OLD"), local(1994, 3, 17, 12));
  EXPECT_EQ(modified("out/OLD/DEEP"), local(1995, 1, 2, 0));
}

TEST_F(ZunzipCli, OverlappingEntriesAreRefused) {
  // Two directory entries pointing at one member's data: the shape of the overlap bomb.
  Bytes plain(100000, 'A');
  BuildMember m = Deflated("ONE.TXT", plain);
  // The archive has no comment, so the end record is its last 22 bytes, which the steps below
  // count on.
  Bytes zip = BuildZip({m});
  // Copy the central header with another name and one more entry in the end record.
  size_t cd = 0;
  // Goes backwards from the end record to the nearest central header signature, 50 4B 01 02. There
  // is one member, so from here up to the end record is its whole header.
  for (size_t i = zip.size() - 22; i-- > 0;)
    if (zip[i] == 0x50 && zip[i + 1] == 0x4B && zip[i + 2] == 1 && zip[i + 3] == 2) {
      cd = i;
      break;
    }
  Bytes header(zip.begin() + static_cast<long>(cd), zip.end() - 22);
  // The name starts after the 46 fixed bytes. The copied offset of the local header is left alone,
  // so both entries point at the same data.
  header[46] = 'T';  // "TNE.TXT"
  Bytes end(zip.end() - 22, zip.end());
  Bytes out(zip.begin(), zip.end() - 22);
  out.insert(out.end(), header.begin(), header.end());
  // The number of entries stands twice in the end record, for this disk at 8 and in total at 10.
  // Both must be 2, or the second entry might not be read.
  end[8] = end[10] = 2;
  uint32_t size = static_cast<uint32_t>(header.size() * 2);
  // The directory's size starts at 12 with its lowest byte. Two short headers fit into 16 bits, so
  // the upper two bytes stay 0. The directory still starts where it did, so its offset needs no
  // change.
  end[12] = size & 255;
  end[13] = size >> 8;
  out.insert(out.end(), end.begin(), end.end());
  Write(Path("bomb.zip"), out);
  RunResult r = Zunzip(dir_, {"-d", "out", "bomb.zip"});
  EXPECT_EQ(r.code, 2) << r.err;
  EXPECT_NE(r.err.find("overlap"), std::string::npos) << r.err;
  // Not even the first of the two entries may be written: the overlap has to be found before any
  // output.
  EXPECT_TRUE(Tree(Path("out")).empty());
}

TEST_F(ZunzipCli, ArchivesThatNeedTheCentralDirectoryOrNone) {
  Bytes one = Text(40000, 11), two = Binary(20000, 12);
  BuildMember a = Deflated("A.TXT", one), b = Stored("B.BIN", two);
  // The central directory says where B.BIN starts; without it, the reader has to get past these
  // bytes to reach the next local header.
  a.after = ToBytes("junk between members");
  b.flags = 8;  // sizes after the data
  struct Case {
    const char* what;
    BuildOptions options;
    int code;
  };
  BuildOptions sfx;
  sfx.prefix = Binary(5000, 13);
  BuildOptions sfx_adjusted = sfx;
  // The same 5000 leading bytes, now counted in the offsets, so there is nothing to correct and
  // the exit code is 0 and not 1.
  sfx_adjusted.adjust_offsets = true;
  BuildOptions cut;
  // With no directory the members have to be found by their local headers. B.BIN makes this
  // harder, since its sizes follow its data. Both files must still come out whole, with a warning.
  cut.central_directory = false;
  // Leading bytes that the offsets do not count are corrected, and said with a warning.
  for (const Case& c : {Case{"plain", {}, 0}, Case{"self-extractor", sfx, 1},
                        Case{"self-extractor, offsets adjusted", sfx_adjusted, 0},
                        Case{"no central directory", cut, 1}}) {
    std::filesystem::remove_all(Path("out"));
    Archive("c.zip", {a, b}, c.options);
    RunResult r = Zunzip(dir_, {"-d", "out", "c.zip"});
    EXPECT_EQ(r.code, c.code) << c.what << r.err;
    EXPECT_EQ(Read(Path("out/A.TXT")), S(one)) << c.what;
    EXPECT_EQ(Read(Path("out/B.BIN")), S(two)) << c.what;
  }
}

TEST_F(ZunzipCli, ArchivesFromDebiansZip) {
  if (!Have("zip")) GTEST_SKIP() << "needs Debian's zip";
  Write(Path("t.txt"), Text(50000, 14));
  Write(Path("b.bin"), Binary(30000, 15));
  // Any program will do as the front part of the self-extractor; it is copied so that the command
  // below can name it within the folder.
  ASSERT_TRUE(std::system(("cp /bin/true '" + Path("sfx.bin") + "'").c_str()) == 0);
  struct Case {
    const char* what;
    const char* command;
  };
  // Writing into a pipe, zip cannot go back to fill in the sizes, so it sets bit 3 and puts them
  // after the data. -fz forces zip64 records even for small files. -A corrects the offsets for the
  // program in front, which is why this self-extractor gives 0.
  for (const Case& c : {
           Case{"bit 3, deflated", "zip -q - t.txt b.bin | cat > x.zip"},
           Case{"bit 3, stored", "zip -q -0 - t.txt b.bin | cat > x.zip"},
           Case{"zip64", "zip -q -fz x.zip t.txt b.bin"},
           Case{"self-extractor",
                "zip -q y.zip t.txt b.bin && cat sfx.bin y.zip > x.zip && zip -q -A x.zip"},
       }) {
    std::filesystem::remove_all(Path("out"));
    // zip adds to an archive that already exists, so an old x.zip or y.zip would carry over into
    // the next case.
    std::filesystem::remove(Path("x.zip"));
    std::filesystem::remove(Path("y.zip"));
    ASSERT_TRUE(Shell(dir_, c.command)) << c.what;
    RunResult r = Zunzip(dir_, {"-d", "out", "x.zip"});
    EXPECT_EQ(r.code, 0) << c.what << r.err;
    EXPECT_EQ(Read(Path("out/t.txt")), S(Text(50000, 14))) << c.what;
    EXPECT_EQ(Read(Path("out/b.bin")), S(Binary(30000, 15))) << c.what;
  }
}

// --- every method -------------------------------------------------------------------------

TEST_F(ZunzipCli, OtherEncodersLegacyMembers) {
  // Shrink, reduce and implode as other authors' encoders made them (../shared/fixtures).
  const std::string fixtures = ZEPHYR_FIXTURES_DIR;
  // One file stands for the whole set: when it is missing, the test is skipped and does not fail.
  if (!Exists(fixtures + "/HWIMPODE.ZIP")) GTEST_SKIP() << "no fixtures at " << fixtures;
  // The order matters. Each round empties "out" first, so after the loop it holds the files of the
  // last archive, and the CRC check below reads TESTDAT3.TXT from there.
  for (const char* archive : {"example-r.zip", "example-s.zip", "example-i.zip", "HWIMPODE.ZIP"}) {
    std::filesystem::remove_all(Path("out"));
    RunResult t = Zunzip(dir_, {"-t", fixtures + "/" + archive});
    EXPECT_EQ(t.code, 0) << archive << t.err;
    RunResult x = Zunzip(dir_, {"-d", "out", fixtures + "/" + archive});
    EXPECT_EQ(x.code, 0) << archive << x.err;
    EXPECT_FALSE(Tree(Path("out")).empty()) << archive;
  }
  EXPECT_EQ(zip_test::Crc(ToBytes(Read(Path("out/TESTDAT3.TXT")))), 0xC065E9C4u);
}

TEST_F(ZunzipCli, EveryMethod) {
  Bytes text = Text(60000, 16), bin = Binary(40000, 17);
  std::vector<std::pair<std::string, std::string>> made;  // what, archive
  // Without 7zz these methods are left out and the rest of the test still runs, since the other
  // archives are built here.
  if (Have("7zz")) {
    Write(Path("t.txt"), text);
    Write(Path("b.bin"), bin);
    for (const char* m : {"Deflate", "Deflate64", "BZip2", "LZMA", "XZ", "PPMd", "Copy"}) {
      std::string name = std::string("7") + m + ".zip";
      ASSERT_TRUE(Shell(dir_, "7zz a -tzip -mm=" + std::string(m) + " " + name + " t.txt b.bin"));
      made.push_back({m, name});
    }
    std::filesystem::remove(Path("t.txt"));
    std::filesystem::remove(Path("b.bin"));
  }
  // zstd (93), which 7zz does not write, and implode (6) by zpack's encoder.
  auto zstd = [](const Bytes& plain) {
    Bytes out(ZSTD_compressBound(plain.size()));
    // The buffer is first made as large as the worst case needs and then cut to the length that
    // was written.
    out.resize(ZSTD_compress(out.data(), out.size(), plain.data(), plain.size(), 9));
    return out;
  };
  BuildMember zt = Stored("t.txt", text), zb = Stored("b.bin", bin);
  zt.method = zb.method = 93;
  zt.data = zstd(text);
  zb.data = zstd(bin);
  Archive("zstd.zip", {zt, zb});
  made.push_back({"zstd", "zstd.zip"});
  BuildMember it = Stored("t.txt", text), ib = Stored("b.bin", bin);
  it.method = ib.method = 6;
  // The decoder learns from these two flag bits which dictionary size and how many trees were
  // used, so the header and the encoder must get the same value. b.bin is packed with neither
  // option, which covers the other setting.
  it.flags = zpack::kImplodeLargeDictionary | zpack::kImplodeLiteralTree;
  it.data = zpack::Implode(text, it.flags);
  ib.data = zpack::Implode(bin, 0);
  Archive("implode.zip", {it, ib});
  made.push_back({"implode", "implode.zip"});
  // Shrink (1) and reduce (2-5), by zpack's encoders with the era's rules.
  for (int method = 1; method <= 5; ++method) {
    BuildMember t = Stored("t.txt", text), b = Stored("b.bin", bin);
    t.method = b.method = static_cast<uint16_t>(method);
    // Methods 2 to 5 are reduce with factors 1 to 4, so the factor is the method less 1; method 3,
    // for example, uses factor 2.
    t.data = method == 1 ? zpack::Shrink(text) : zpack::Reduce(text, method - 1);
    b.data = method == 1 ? zpack::Shrink(bin) : zpack::Reduce(bin, method - 1);
    std::string name = "legacy" + std::to_string(method) + ".zip";
    Archive(name, {t, b});
    made.push_back({"method " + std::to_string(method), name});
  }
  for (const auto& [what, archive] : made) {
    std::filesystem::remove_all(Path("out"));
    RunResult r = Zunzip(dir_, {"-d", "out", archive});
    EXPECT_EQ(r.code, 0) << what << r.err;
    EXPECT_EQ(Read(Path("out/t.txt")), S(text)) << what;
    EXPECT_EQ(Read(Path("out/b.bin")), S(bin)) << what;
  }
}

// The compressed data of an archive's first member, where its local header puts it.
Bytes FirstMemberData(const std::string& archive) {
  std::string z = Read(archive);
  auto u16 = [&z](size_t at) {
    return static_cast<size_t>(static_cast<uint8_t>(z[at]) | static_cast<uint8_t>(z[at + 1]) << 8);
  };
  // The compressed size is read as two 16-bit halves from 18 and 20; the shift binds more tightly
  // than the OR. The data starts after the 30 fixed bytes, the name and the extra field. This
  // needs an archive whose first local header holds the real size.
  size_t size = u16(18) | u16(20) << 16, at = 30 + u16(26) + u16(28);
  return Bytes(z.begin() + static_cast<std::ptrdiff_t>(at),
               z.begin() + static_cast<std::ptrdiff_t>(at + size));
}

TEST_F(ZunzipCli, PpmdMembersAsSevenZipWritesThemPlainAndEncryptedBothWays) {
  if (!Have("7zz")) GTEST_SKIP() << "no 7zz";
  struct Member {
    const char* name;
    Bytes plain;
  };
  // From 700 bytes up to 3 MiB, of text and of mostly noise, so that both short members and ones
  // that put far more through the model are decoded.
  const std::vector<Member> members = {{"small.txt", Text(700, 3)},
                                       {"t.txt", Text(60000, 16)},
                                       {"b.bin", Binary(40000, 17)},
                                       {"big.txt", Text(3 << 20, 5)},
                                       {"big.bin", Binary(2 << 20, 6)}};
  std::string names;
  for (const Member& m : members) {
    Write(Path(m.name), m.plain);
    names += std::string(" ") + m.name;
  }
  ASSERT_TRUE(Shell(dir_, "7zz a -tzip -mm=PPMd p.zip" + names + " >/dev/null"));
  // Each string carries two things, the rest of the -mem= option and the name of the archive, so
  // that one loop makes both encrypted archives.
  for (const char* crypt : {"ZipCrypto pe.zip", "AES256 pa.zip"})
    ASSERT_TRUE(Shell(
        dir_, std::string("7zz a -tzip -mm=PPMd -psecret -mem=") + crypt + names + " >/dev/null"));
  for (const Member& m : members) std::filesystem::remove(Path(m.name));
  // 7zz stores what PPMd would not shrink: each of these must really be PPMd.
  bool ok = false;
  std::vector<JsonObject> list = ParseJsonLines(Zunzip(dir_, {"-l", "--json", "p.zip"}).out, &ok);
  ASSERT_TRUE(ok);
  // One line for each member and one for the summary.
  ASSERT_EQ(list.size(), members.size() + 1);
  for (size_t i = 0; i < members.size(); ++i)
    EXPECT_EQ(list[i].strings["method"], "PPMd") << list[i].strings["name"];
  struct Case {
    const char* archive;
    std::vector<std::string> password;
    int code;
  };
  for (const Case& c : {Case{"p.zip", {}, 0}, Case{"pe.zip", {"-P", "secret"}, 0},
                        Case{"pe.zip", {"-P", "wrong"}, 82}, Case{"pa.zip", {"-P", "secret"}, 0},
                        Case{"pa.zip", {"-P", "wrong"}, 82}}) {
    std::string label = std::string(c.archive) + " " + ::testing::PrintToString(c.password);
    // Both command lines start with the password options, which are an empty list for the plain
    // archive.
    std::vector<std::string> test = c.password, unpack = c.password;
    test.insert(test.end(), {"-t", c.archive});
    unpack.insert(unpack.end(), {"-d", "out", c.archive});
    std::filesystem::remove_all(Path("out"));
    RunResult t = Zunzip(dir_, test);
    EXPECT_EQ(t.code, c.code) << label << t.err;
    RunResult x = Zunzip(dir_, unpack);
    EXPECT_EQ(x.code, c.code) << label << x.err;
    if (c.code != 0) {
      EXPECT_TRUE(Tree(Path("out")).empty()) << label;
      continue;
    }
    for (const Member& m : members) EXPECT_EQ(Read(Path("out/") + m.name), S(m.plain)) << m.name;
    std::filesystem::remove_all(Path("sevn"));
    ASSERT_TRUE(Shell(dir_, std::string("7zz x -osevn -psecret ") + c.archive + " >/dev/null"));
    // The same archive unpacked by 7zz must give the same names and contents, so the result does
    // not rest on this test's own idea of it alone.
    EXPECT_EQ(Tree(Path("out")), Tree(Path("sevn"))) << label;
    std::filesystem::remove_all(Path("sevn"));
  }
}

TEST_F(ZunzipCli, DamagedPpmdMembersAreNamedAndNotWritten) {
  if (!Have("7zz")) GTEST_SKIP() << "no 7zz";
  Bytes text = Text(60000, 21);
  Write(Path("t.txt"), text);
  ASSERT_TRUE(Shell(dir_, "7zz a -tzip -mm=PPMd p.zip t.txt >/dev/null"));
  // The compressed bytes are taken out of 7zz's archive so that they can be altered and put into a
  // member whose CRC and sizes are built here.
  const Bytes data = FirstMemberData(Path("p.zip"));
  ASSERT_GT(data.size(), 100u);
  struct Case {
    const char* what;
    Bytes data, plain;
    int code;
  };
  // Writes the given bytes over a copy and keeps its length, so that such a case differs in those
  // bytes and not in size.
  auto changed = [&data](size_t at, Bytes with) {
    Bytes d = data;
    std::copy(with.begin(), with.end(), d.begin() + static_cast<std::ptrdiff_t>(at));
    return d;
  };
  // `shorter` lacks the last byte of the text while the data is left whole: the headers then
  // promise 59,999 bytes and the data holds 60,000.
  Bytes cut(data.begin(), data.end() - 5), shorter(text.begin(), text.end() - 1);
  // The first two bytes are the model's settings, low byte first: four bits of order less 1, eight
  // of memory size, four of restore method. 00 00 therefore means order 1. F7 30 is 0x30F7: order
  // 8 from the 7, and 3 as the restore method.
  const std::vector<Case> cases = {
      {"as made", data, text, 0},
      {"empty", {}, {}, 0},  // no data at all, as an empty member's
      {"bytes changed in the middle", changed(data.size() / 2, {0xDE, 0xAD, 0xBE, 0xEF}), text, 2},
      {"its end cut", cut, text, 2},
      {"model order 1", changed(0, {0x00, 0x00}), text, 2},
      {"restore method 3", changed(0, {0xF7, 0x30}), text, 2},
      {"a byte more than the archive gives", data, shorter, 2},
  };
  for (const Case& c : cases) {
    BuildMember m = Stored("t.txt", c.plain);
    m.method = 98;
    m.data = c.data;
    Archive("d.zip", {m});
    std::filesystem::remove_all(Path("out"));
    RunResult t = Zunzip(dir_, {"-t", "d.zip"});
    EXPECT_EQ(t.code, c.code) << c.what << t.err;
    RunResult x = Zunzip(dir_, {"-d", "out", "d.zip"});
    EXPECT_EQ(x.code, c.code) << c.what << x.err;
    if (c.code == 0) {
      EXPECT_EQ(Read(Path("out/t.txt")), S(c.plain)) << c.what;
    } else {
      EXPECT_TRUE(Tree(Path("out")).empty()) << c.what;
      EXPECT_NE(x.err.find("t.txt"), std::string::npos) << c.what << x.err;
    }
  }
}

// --- many threads, many archives -------------------------------------------------------------

TEST_F(ZunzipCli, ParallelRunsGiveTheSameFilesAndLines) {
  std::vector<BuildMember> members;
  for (int i = 0; i < 24; ++i) {
    // Indexes that divide by 3 get a folder of their own, as in M3/X.BIN, and the others lie at
    // the top, as in M1.TXT. The threads thus also have folders to make. Odd indexes are deflated
    // and even ones stored.
    std::string name = "M" + std::to_string(i) + (i % 3 ? ".TXT" : "/X.BIN");
    members.push_back(i % 2 ? Deflated(name, Text(20000 + i * 997, i))
                            : Stored(name, Binary(9000, i)));
  }
  members[5].plain[0] ^= 1;  // one member fails its check, in the middle
  Archive("p.zip", members);
  RunResult one = Zunzip(dir_, {"--jobs", "1", "-d", "one", "p.zip"});
  RunResult many = Zunzip(dir_, {"--jobs", "8", "-d", "many", "p.zip"});
  EXPECT_EQ(one.code, 2);
  EXPECT_EQ(many.code, one.code);
  // Equal text means equal order: the lines have to come out in one fixed order even if a later
  // member is done first.
  EXPECT_EQ(many.out, one.out);
  EXPECT_EQ(many.err, one.err);
  EXPECT_EQ(Tree(Path("many")), Tree(Path("one")));
  // 24 members less the one that fails its check.
  EXPECT_EQ(Tree(Path("one")).size(), 23u);
  RunResult test1 = Zunzip(dir_, {"--jobs=1", "-t", "--json", "p.zip"});
  RunResult test8 = Zunzip(dir_, {"--jobs=8", "-t", "--json", "p.zip"});
  EXPECT_EQ(test8.out, test1.out);
}

TEST_F(ZunzipCli, BatchOfArchivesEachIntoItsFolder) {
  Archive("a.zip", {Stored("SAME.TXT", ToBytes("from a"))});
  Archive("b.zip", {Stored("SAME.TXT", ToBytes("from b"))});
  Write(Path("c.zip"), Text(500, 3));  // not an archive at all
  BuildMember bad = Deflated("BAD.TXT", Text(100, 1));
  bad.plain[0] ^= 1;
  Archive("d.zip", {bad, Stored("FINE.TXT", ToBytes("d"))});
  // The pattern is quoted on its way through the shell, so it is zunzip that has to find the
  // archives. Each goes into a folder named after it without ".zip".
  RunResult r = Zunzip(dir_, {"--each", "-d", "out", "*.zip"});
  EXPECT_EQ(r.code, 9) << r.err;  // the worst: an archive that is not one
  EXPECT_EQ(Read(Path("out/a/SAME.TXT")), "from a");
  EXPECT_EQ(Read(Path("out/b/SAME.TXT")), "from b");
  EXPECT_EQ(Read(Path("out/d/FINE.TXT")), "d");
  EXPECT_FALSE(Exists(Path("out/d/BAD.TXT")));
  // The two are c.zip, which is no archive, and d.zip with its damaged member. The rest of d.zip
  // is still written, as FINE.TXT above shows.
  EXPECT_NE(r.err.find("2 of 4 archives had errors"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("c.zip"), std::string::npos);
  EXPECT_EQ(Zunzip(dir_, {"-l", "none*.zip"}).code, 9);
}

TEST_F(ZunzipCli, EachFolderIsNeverFollowedThroughALink) {
  // DIR itself may be a link the user gave; the archive's folder below it may not.
  std::filesystem::create_directories(Path("elsewhere"));
  std::filesystem::create_directories(Path("real"));
  std::filesystem::create_directory_symlink("real", Path("out"));
  // The folder that a.zip would use is a link out of the tree, and the one for c.zip is taken by a
  // plain file, set up next. b.zip has nothing in its way and must be unpacked all the same.
  std::filesystem::create_directory_symlink("../elsewhere", Path("real/a"));
  Write(Path("real/c"), std::string("a file"));
  Archive("a.zip", {Stored("A.TXT", ToBytes("a"))});
  Archive("b.zip", {Stored("B.TXT", ToBytes("b"))});
  Archive("c.zip", {Stored("C.TXT", ToBytes("c"))});
  Archive("..zip", {Stored("DOT.TXT", ToBytes("d"))});
  // "..zip" would name the folder "." (DIR itself): refused.
  RunResult dots = Zunzip(dir_, {"--each", "-d", "out", "..zip"});
  EXPECT_EQ(dots.code, 3) << dots.err;
  EXPECT_FALSE(Exists(Path("real/DOT.TXT")));
  RunResult r = Zunzip(dir_, {"--each", "-d", "out", "*.zip"});
  // The run goes on after an archive whose folder cannot be used, and 3 is reported at the end.
  EXPECT_EQ(r.code, 3) << r.err;
  EXPECT_TRUE(std::filesystem::is_empty(Path("elsewhere"))) << "written through the link";
  EXPECT_NE(r.err.find("symbolic link"), std::string::npos) << r.err;
  EXPECT_EQ(Read(Path("real/b/B.TXT")), "b");
  EXPECT_EQ(Read(Path("real/c")), "a file");
  EXPECT_FALSE(Exists(Path("real/DOT.TXT")));
}

TEST_F(ZunzipCli, FileSizeLimitIsADiskFullNotAKill) {
  Archive("big.zip", {Stored("SMALL.TXT", ToBytes("s")), Deflated("BIG.TXT", Text(300000, 4))});
  for (const char* jobs : {"--jobs=1", "--jobs=4"}) {
    std::filesystem::remove_all(Path("x"));
    // The inner parentheses keep the limit within one subshell. The blocks are 512 or 1024 bytes,
    // depending on the shell, so the limit is 102,400 bytes at most, and BIG.TXT with 300,000 goes
    // over it either way. The code is saved in rc, because Shell tells only whether a command gave
    // 0.
    ASSERT_TRUE(Shell(dir_, std::string("(ulimit -f 100; '") + ZUNZIP + "' " + jobs +
                                " -q big.zip -d x 2>err; echo $? >rc)"));
    // The system's default answer to passing this limit is a signal that ends the program. 50
    // shows that zunzip met it as a failed write and could still clean up and report.
    EXPECT_EQ(Read(Path("rc")), "50\n") << jobs << " " << Read(Path("err"));
    EXPECT_EQ(Read(Path("x/SMALL.TXT")), "s");
    std::map<std::string, std::string> left = Tree(Path("x"));
    EXPECT_EQ(left.size(), 1u) << jobs << ": a temporary or a cut file stays";
  }
}

TEST_F(ZunzipCli, FullDiskLeavesWhatOneThreadLeaves) {
  // A small disk of its own: a tmpfs in a mount namespace of the test's own.
  if (!Have("unshare") || !Shell(dir_,
                                 "unshare -rm sh -c 'mkdir -p m && mount -t tmpfs "
                                 "-o size=200k tmpfs m' 2>/dev/null"))
    GTEST_SKIP() << "no mount namespace to make a small disk in";
  std::vector<BuildMember> members;
  // The disk has 200k, or 204,800 bytes. Three files of 60,000 fit, and a fourth would need
  // 240,000 in all, so the run stops at M3.BIN.
  for (int i = 0; i < 10; ++i)
    members.push_back(Stored("M" + std::to_string(i) + ".BIN", Binary(60000, i)));
  Archive("many.zip", members);
  auto run = [&](const char* jobs) {
    // The mount is gone once its namespace ends, so mounting, unpacking and listing happen in one
    // command. rc and list are written outside m and can be read afterwards. The folder m itself
    // was made by the trial run above.
    Shell(dir_, std::string("unshare -rm sh -c 'mount -t tmpfs -o size=200k tmpfs m && '") +
                    ZUNZIP + "' -q " + jobs + " many.zip -d m/out 2>/dev/null; echo $? >rc; " +
                    "ls -A m/out >list'");
    return Read(Path("rc")) + Read(Path("list"));
  };
  const std::string one = run("--jobs=1");
  EXPECT_EQ(one, "50\nM0.BIN\nM1.BIN\nM2.BIN\n");
  // The order in which threads finish differs from run to run, so the comparison is made three
  // times. Files after M3.BIN must not be left behind, even if a thread had them ready.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(run("--jobs=6"), one) << "run " << k;
}

TEST_F(ZunzipCli, ListingToAFullOutputFails) {
  Archive("a.zip", {Stored("A.TXT", ToBytes("a"))});
  // Each string goes into the command unquoted, so "--json -l" becomes two arguments. The output
  // is a few bytes and may sit in a buffer until the end, so the last flush has to be checked as
  // well.
  for (const char* args : {"-l", "-v", "--json -l", "-t", "-p"}) {
    ASSERT_TRUE(Shell(
        dir_, std::string("'") + ZUNZIP + "' " + args + " a.zip >/dev/full 2>err; echo $? >rc"));
    EXPECT_EQ(Read(Path("rc")), "50\n") << args << ": " << Read(Path("err"));
  }
}

TEST_F(ZunzipCli, UnknownMethodIsNamedOnce) {
  BuildMember odd = Stored("ODD.TXT", ToBytes("odd"));
  odd.method = 77;
  Archive("m.zip", {odd});
  RunResult r = Zunzip(dir_, {"-t", "m.zip"});
  EXPECT_EQ(r.code, 81) << r.err;
  // The newline straight after 77 makes sure that the message ends with the number.
  EXPECT_NE(r.err.find("unsupported compression method 77\n"), std::string::npos) << r.err;
}

TEST_F(ZunzipCli, NamesWithControlCharactersAreSkipped) {
  // Checked on the stored bytes: a NUL is not first made "%00", a backspace is not first
  // made a CP437 glyph.
  Archive("c.zip", {Stored("EVIL.EXE\x08\x08\x08TXT", ToBytes("b")),
                    Stored(std::string("README.TXT\0.EXE", 15), ToBytes("n")),
                    Stored("esc\x1B[31m", ToBytes("e")), Stored("del\x7F", ToBytes("d")),
                    Stored("DIR\x01/", {}), Stored("ok.txt", ToBytes("ok"))});
  RunResult r = Zunzip(dir_, {"-d", "out", "c.zip"});
  EXPECT_EQ(r.code, 1) << r.err;
  std::vector<std::string> left;
  // Read entry by entry and not with Tree, which leaves out empty folders and so would not show
  // one made for "DIR\x01/".
  for (const auto& entry : std::filesystem::directory_iterator(Path("out")))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"ok.txt"});
  // The messages show each control byte as the text \x and two digits, so the names can be read
  // while the bytes themselves do not reach the terminal, as the last check confirms for the
  // escape.
  for (const char* shown : {"EVIL.EXE\\x08\\x08\\x08TXT", "README.TXT\\x00.EXE", "esc\\x1B[31m",
                            "del\\x7F", "DIR\\x01/"})
    EXPECT_NE(r.err.find(std::string("control characters: ") + shown), std::string::npos)
        << shown << "\n"
        << r.err;
  EXPECT_EQ(r.err.find('\x1B'), std::string::npos) << "an escape reached the terminal";
}

TEST_F(ZunzipCli, RunsOfSmallMembersAmongLargeOnesGiveWhatOneThreadGives) {
  // Small members are handed to the threads in runs, large ones one by one: the order of
  // the results and what is written stay those of one thread, a damaged member included.
  std::vector<BuildMember> members;
  for (int i = 0; i < 300; ++i) {
    std::string name = "S" + std::to_string(i) + ".TXT";
    // True for 7, 57, 107, 157, 207 and 257: six members of 200,000 bytes among small ones of 100
    // to 399, so runs of small members are broken up by large ones.
    if (i % 50 == 7)
      members.push_back(Deflated("BIG" + std::to_string(i) + ".TXT", Text(200000, i)));
    else
      members.push_back(Deflated(name, Text(100 + i, i)));
  }
  // 123 leaves 23 when divided by 50, so this is a small member in the middle of a run. Its
  // failure must be reported at its own place among the lines.
  members[123].plain[0] ^= 1;  // fails its check
  Archive("mix.zip", members);
  RunResult one = Zunzip(dir_, {"--jobs=1", "--json", "-d", "one", "mix.zip"});
  EXPECT_EQ(one.code, 2) << one.err;
  for (const char* jobs : {"--jobs=3", "--jobs=8"}) {
    std::filesystem::remove_all(Path("many"));
    RunResult many = Zunzip(dir_, {jobs, "--json", "-d", "many", "mix.zip"});
    EXPECT_EQ(many.code, one.code) << jobs;
    // The JSON lines hold the result of each member, so equal text shows that results and their
    // order do not depend on the number of threads.
    EXPECT_EQ(many.out, one.out) << jobs;
    EXPECT_EQ(Tree(Path("many")), Tree(Path("one"))) << jobs;
  }
}

TEST_F(ZunzipCli, DosRunsTheMagazinesExtractor) {
  Archive("MAG.ZIP", {Stored("ART.ANS", ToBytes("art")), Stored("REVIEW.TXT", ToBytes("r"))});
  std::filesystem::create_directories(Path("out"));
  // Archive, folder and mask follow --dos in the same order as in the form without options. The
  // mask picks ART.ANS, and REVIEW.TXT must stay unwritten.
  RunResult r = Zunzip(dir_, {"--dos", "MAG.ZIP", "out", "*.ANS"});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(Read(Path("out/ART.ANS")), "art");
  EXPECT_FALSE(Exists(Path("out/REVIEW.TXT")));
}

}  // namespace
}  // namespace zunzip_test

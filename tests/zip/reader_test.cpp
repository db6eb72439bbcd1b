// The archive reader on archives built by hand: the central directory as the index, leading
// data corrected, the local-header walk of a cut archive, data descriptors, zip64, overlaps,
// multi-disk archives, and names.
#include <gtest/gtest.h>

#include "extract/zip/archive_index.h"
#include "extract/zip/member_decoder.h"
#include "zip_builder.h"

namespace {

using namespace zip_test;
using extract::zip::ArchiveIndex;
using extract::zip::EntryProblem;

ArchiveIndex Read(const Bytes& archive) {
  extract::zip::MemoryArchive file(archive);
  extract::zip::ReadOptions options;
  options.find_stream_end = extract::zip::FindStreamEnd;
  return extract::zip::ReadArchive(file, options);
}

BuildMember Stored(const std::string& name, const std::string& text) {
  BuildMember m;
  m.name = name;
  m.plain = ToBytes(text);
  m.data = m.plain;
  return m;
}

BuildMember Deflated(const std::string& name, const std::string& text) {
  BuildMember m = Stored(name, text);
  m.method = 8;
  m.data = Deflate(m.plain);
  return m;
}

// The decoded data of entry i, read from the archive through the member's decoder.
Bytes Decode(const Bytes& archive, const extract::zip::Entry& e) {
  auto d = extract::zip::MakeDecoder(e.method, e.flags, e.uncompressed_size);
  Bytes out(e.uncompressed_size + 16);
  extract::StreamBuffers s;
  s.next_in = archive.data() + e.data_offset;
  s.avail_in = e.compressed_size;
  s.final_in = true;
  s.next_out = out.data();
  s.avail_out = out.size();
  EXPECT_EQ(d->Run(s), extract::Status::kDone) << e.name;
  out.resize(s.total_out);
  return out;
}

std::string Text(const Bytes& b) {
  return std::string(b.begin(), b.end());
}

TEST(CentralDirectory, IsTheIndexAndGivesEachMembersData) {
  Bytes zip = BuildZip({Stored("A.TXT", "first"), Deflated("B.TXT", std::string(5000, 'b'))},
                       {.comment = "Call our BBS"});
  ArchiveIndex index = Read(zip);
  ASSERT_EQ(index.source, ArchiveIndex::Source::kCentralDirectory);
  ASSERT_EQ(index.entries.size(), 2u);
  EXPECT_EQ(index.comment, "Call our BBS");
  EXPECT_EQ(Text(Decode(zip, index.entries[0])), "first");
  EXPECT_EQ(Text(Decode(zip, index.entries[1])), std::string(5000, 'b'));
  EXPECT_EQ(index.entries[1].problem, EntryProblem::kNone);
}

TEST(CentralDirectory, ASelfExtractorPrefixIsCorrected) {
  Bytes prefix = ToBytes("MZ");
  prefix.resize(7000, 0x90);  // code before the archive, offsets not counting it
  Bytes zip = BuildZip({Stored("README.TXT", "read me"), Deflated("GAME.EXE", "MZ game")},
                       {.prefix = prefix});
  ArchiveIndex index = Read(zip);
  ASSERT_EQ(index.source, ArchiveIndex::Source::kCentralDirectory);
  EXPECT_EQ(index.leading_bytes, 7000u);
  ASSERT_EQ(index.entries.size(), 2u);
  EXPECT_EQ(Text(Decode(zip, index.entries[1])), "MZ game");
  // Offsets that already count the prefix (zip -A) need no correction.
  Bytes adjusted =
      BuildZip({Stored("README.TXT", "read me")}, {.prefix = prefix, .adjust_offsets = true});
  ArchiveIndex a = Read(adjusted);
  EXPECT_EQ(a.leading_bytes, 0u);
  EXPECT_EQ(Text(Decode(adjusted, a.entries[0])), "read me");
}

TEST(CentralDirectory, Zip64SizesAndOffsetsComeFromTheExtraField) {
  BuildMember m = Deflated("BIG.DAT", std::string(3000, 'z'));
  m.zip64 = true;
  Bytes zip = BuildZip({Stored("SMALL.TXT", "small"), m});
  ArchiveIndex index = Read(zip);
  ASSERT_EQ(index.entries.size(), 2u);
  EXPECT_EQ(index.entries[1].uncompressed_size, 3000u);
  EXPECT_EQ(Text(Decode(zip, index.entries[1])), std::string(3000, 'z'));
}

TEST(CentralDirectory, OverlappingMembersAreRefused) {
  // Two directory entries for one local header: the cheapest overlap.
  Bytes zip = BuildZip({Deflated("A.TXT", std::string(4000, 'a'))});
  ArchiveIndex one = Read(zip);
  ASSERT_EQ(one.entries.size(), 1u);
  // Duplicate the central header and fix the counts and the directory size.
  size_t end = zip.size() - 22;
  size_t cd = end - 46 - 5;
  Bytes header(zip.begin() + static_cast<long>(cd), zip.begin() + static_cast<long>(end));
  zip.insert(zip.begin() + static_cast<long>(end), header.begin(), header.end());
  end += header.size();
  zip[end + 8] = zip[end + 10] = 2;
  zip[end + 12] = static_cast<uint8_t>(header.size() * 2);
  ArchiveIndex index = Read(zip);
  ASSERT_EQ(index.entries.size(), 2u);
  EXPECT_EQ(index.entries[0].problem, EntryProblem::kOverlap);
  EXPECT_EQ(index.entries[1].problem, EntryProblem::kOverlap);
}

// The end record's own fields, counted from its signature at the end of the archive.
void PatchEnd32(Bytes& zip, size_t field, uint32_t v) {
  size_t at = zip.size() - 22 + field;
  for (int i = 0; i < 4; ++i) zip[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(CentralDirectory, AnOverstatedSizeRefusesNoNeighbour) {
  std::string text(1200, 'a');
  Bytes zip = BuildZip({Deflated("A.TXT", text), Stored("B.TXT", "second")});
  size_t cd = zip.size() - 22 - 2 * (46 + 5);
  Bytes csize(zip.begin() + cd + 20, zip.begin() + cd + 24);
  uint32_t told = csize[0] | csize[1] << 8 | csize[2] << 16 | static_cast<uint32_t>(csize[3]) << 24;
  told += 50;  // the directory says A's data runs 50 bytes into B's header
  for (int i = 0; i < 4; ++i) zip[cd + 20 + i] = static_cast<uint8_t>(told >> (8 * i));
  ArchiveIndex index = Read(zip);
  ASSERT_EQ(index.entries.size(), 2u);
  EXPECT_EQ(index.entries[0].problem, EntryProblem::kNone);
  EXPECT_EQ(index.entries[1].problem, EntryProblem::kNone);
  EXPECT_EQ(Text(Decode(zip, index.entries[0])), text);
  EXPECT_EQ(Text(Decode(zip, index.entries[1])), "second");
}

TEST(CentralDirectory, MultiDiskArchivesAreNamedAsSuch) {
  // Members not in this file: an end record naming another disk is believed.
  Bytes zip = BuildZip({Stored("A.TXT", "a")}, {.this_disk = 2});
  zip[0] = 'X';
  EXPECT_TRUE(Read(zip).multi_disk);
}

TEST(CentralDirectory, AFlippedDiskNumberDoesNotHideAWholeArchive) {
  for (uint16_t disk : {1, 2, 64}) {
    ArchiveIndex index =
        Read(BuildZip({Stored("A.TXT", "a"), Deflated("B.TXT", "bb")}, {.this_disk = disk}));
    EXPECT_FALSE(index.multi_disk) << disk;
    ASSERT_EQ(index.entries.size(), 2u) << disk;
    for (const auto& e : index.entries) EXPECT_EQ(e.problem, EntryProblem::kNone) << e.name;
  }
}

// zip64 through a pipe: data descriptors, and an end record whose directory offset is left
// unknown (all ones) with no zip64 end record; the members' own offsets are right.
TEST(CentralDirectory, AnUnknownDirectoryOffsetMovesNoMember) {
  BuildMember a = Deflated("A.TXT", std::string(3000, 'a'));
  a.flags = 8;
  a.zip64 = true;
  BuildMember b = Stored("B.TXT", "bee");
  b.flags = 8;
  Bytes zip = BuildZip({a, b});
  PatchEnd32(zip, 16, 0xFFFFFFFF);
  ArchiveIndex index = Read(zip);
  EXPECT_EQ(index.source, ArchiveIndex::Source::kCentralDirectory);
  EXPECT_EQ(index.leading_bytes, 0u);
  EXPECT_TRUE(index.warnings.empty());
  ASSERT_EQ(index.entries.size(), 2u);
  EXPECT_EQ(index.entries[0].problem, EntryProblem::kNone);
  EXPECT_EQ(Text(Decode(zip, index.entries[0])), std::string(3000, 'a'));
  EXPECT_EQ(Text(Decode(zip, index.entries[1])), "bee");
}

// Offsets no move can make right: a huge recorded directory offset (no signed overflow in
// the move), and a directory none of whose members is where it says (the walk finds them).
TEST(CentralDirectory, ImpossibleOffsetsAreDamageNotAMove) {
  for (uint32_t offset : {0xFFFFFFF0u, 0x80000000u, 0x7FFFFFFFu}) {
    Bytes zip = BuildZip({Stored("A.TXT", "a"), Stored("B.TXT", "b")});
    PatchEnd32(zip, 16, offset);
    ArchiveIndex index = Read(zip);
    ASSERT_EQ(index.entries.size(), 2u) << offset;
    EXPECT_EQ(index.entries[1].problem, EntryProblem::kNone) << offset;
  }
  Bytes zip = BuildZip({Stored("A.TXT", "a"), Stored("B.TXT", "b")},
                       {.prefix = ToBytes("PK junk"), .adjust_offsets = false});
  // Every member's offset is 768 off its header: nothing is found, so the walk reads them.
  size_t cd = zip.size() - 22 - 2 * (46 + 5);
  for (size_t at : {cd + 42, cd + 51 + 42}) zip[at + 1] ^= 0x03;
  ArchiveIndex index = Read(zip);
  EXPECT_EQ(index.source, ArchiveIndex::Source::kLocalHeaders);
  ASSERT_EQ(index.entries.size(), 2u);
  EXPECT_EQ(index.entries[1].name, "B.TXT");
  EXPECT_EQ(index.entries[1].problem, EntryProblem::kNone);
}

TEST(CentralDirectory, StoredSizesThatDifferAreDamage) {
  BuildMember m = Stored("A.TXT", "abcdef");
  m.stored_size = 3;
  ArchiveIndex index = Read(BuildZip({m}));
  EXPECT_EQ(index.entries[0].problem, EntryProblem::kStoredSizesDiffer);
}

TEST(CentralDirectory, AMissingLocalHeaderIsNamed) {
  Bytes zip = BuildZip({Stored("A.TXT", "a"), Stored("B.TXT", "b")});
  zip[0] = 'X';  // A's local header signature
  ArchiveIndex index = Read(zip);
  EXPECT_EQ(index.entries[0].problem, EntryProblem::kNoLocalHeader);
  EXPECT_EQ(index.entries[1].problem, EntryProblem::kNone);
}

TEST(CentralDirectory, FoldersTimesAndPermissions) {
  BuildMember dir = Stored("DATA\\", "");
  BuildMember dos_dir = Stored("GAMES", "");
  dos_dir.external = 0x10;  // DOS's directory attribute
  BuildMember script = Stored("run.sh", "#!/bin/sh\n");
  script.host = 3;
  script.external = 0100755u << 16;
  Bytes ut = {1};
  Put32(ut, 1000000000);  // 2001-09-09 01:46:40 UTC
  script.central_extra = Extra(0x5455, ut);
  ArchiveIndex index = Read(BuildZip({dir, dos_dir, script}));
  ASSERT_EQ(index.entries.size(), 3u);
  EXPECT_EQ(index.entries[0].name, "DATA/");
  EXPECT_TRUE(index.entries[0].IsDirectory());
  EXPECT_EQ(index.entries[1].name, "GAMES/");
  EXPECT_FALSE(index.entries[2].IsDirectory());
  EXPECT_EQ(index.entries[2].unix_mode.value_or(0) & 07777, 0755u);
  EXPECT_EQ(index.entries[2].unix_mtime.value_or(0), 1000000000);
}

TEST(LocalWalk, AHeaderRefusedForItsSizesSwallowsNoMember) {
  // Leading bytes that look like a local header whose name and data would cover the real
  // first member; the walk searches them again and no real member is lost.
  Bytes fake;
  Put32(fake, 0x04034B50);
  Put16(fake, 20);
  for (int i = 0; i < 5; ++i) Put16(fake, 0);  // flags, method, time, date, crc low
  Put16(fake, 0);
  Put32(fake, 0x7FFFFFF0);  // compressed size: past the end
  Put32(fake, 0x7FFFFFF0);
  Put16(fake, 12);  // name length: into the next header
  Put16(fake, 0);
  Bytes zip = BuildZip({Stored("ONE.TXT", "one"), Stored("TWO.TXT", "two")},
                       {.prefix = fake, .central_directory = false});
  ArchiveIndex index = Read(zip);
  ASSERT_EQ(index.source, ArchiveIndex::Source::kLocalHeaders);
  std::vector<std::string> good;
  for (const auto& e : index.entries)
    if (e.problem == EntryProblem::kNone) good.push_back(e.name);
  EXPECT_EQ(good, (std::vector<std::string>{"ONE.TXT", "TWO.TXT"}));
}

TEST(LocalWalk, ACutArchiveSaysWhyItIsWalked) {
  ArchiveIndex index = Read(BuildZip({Stored("A.TXT", "a")}, {.central_directory = false}));
  ASSERT_EQ(index.source, ArchiveIndex::Source::kLocalHeaders);
  ASSERT_FALSE(index.warnings.empty());
  EXPECT_NE(index.warnings[0].find("no end of central directory record"), std::string::npos);
}

TEST(LocalWalk, ACutArchiveIsReadThroughItsLocalHeadersPastJunk) {
  BuildMember a = Stored("A.TXT", "alpha");
  a.after = ToBytes("junk between members PK\x03 almost a header");
  Bytes zip = BuildZip({a, Deflated("B.TXT", "beta beta beta")}, {.central_directory = false});
  zip.insert(zip.begin(), 300, 0x1A);  // padding before the first member
  ArchiveIndex index = Read(zip);
  ASSERT_EQ(index.source, ArchiveIndex::Source::kLocalHeaders);
  ASSERT_EQ(index.entries.size(), 2u);
  EXPECT_EQ(Text(Decode(zip, index.entries[0])), "alpha");
  EXPECT_EQ(Text(Decode(zip, index.entries[1])), "beta beta beta");
}

struct DescriptorCase {
  const char* name;
  uint16_t method;
  bool signature;
  bool zip64;
};

void PrintTo(const DescriptorCase& c, std::ostream* os) {
  *os << c.name;
}

class DataDescriptor : public testing::TestWithParam<DescriptorCase> {};

TEST_P(DataDescriptor, EndsTheMemberInAWalk) {
  const DescriptorCase& c = GetParam();
  // A stored member that holds what looks like a descriptor for a shorter member: only the
  // one whose CRC-32 and sizes match the bytes before it ends it.
  std::string text = "head";
  text += std::string("PK\x07\x08", 4) + std::string(12, '\x04') + " tail of the member";
  BuildMember m = c.method == 0 ? Stored("NESTED.BIN", text) : Deflated("NESTED.BIN", text);
  m.flags = 8;
  m.descriptor_signature = c.signature;
  m.zip64 = c.zip64;
  Bytes zip = BuildZip({m, Stored("NEXT.TXT", "next")}, {.central_directory = false});
  ArchiveIndex index = Read(zip);
  ASSERT_EQ(index.entries.size(), 2u);
  EXPECT_EQ(index.entries[0].uncompressed_size, text.size());
  EXPECT_EQ(Text(Decode(zip, index.entries[0])), text);
  EXPECT_EQ(Text(Decode(zip, index.entries[1])), "next");
}

INSTANTIATE_TEST_SUITE_P(Forms, DataDescriptor,
                         testing::Values(DescriptorCase{"StoredSigned", 0, true, false},
                                         DescriptorCase{"StoredUnsigned", 0, false, false},
                                         DescriptorCase{"StoredZip64", 0, true, true},
                                         DescriptorCase{"DeflatedSigned", 8, true, false},
                                         DescriptorCase{"DeflatedUnsigned", 8, false, false},
                                         DescriptorCase{"DeflatedZip64", 8, false, true}),
                         [](const testing::TestParamInfo<DescriptorCase>& i) {
                           return std::string(i.param.name);
                         });

struct NameCase {
  const char* label;
  std::string stored;
  uint16_t flags;
  uint8_t host;
  bool central;
  std::string expected;
};

void PrintTo(const NameCase& c, std::ostream* os) {
  *os << c.label;
}

class MemberNames : public testing::TestWithParam<NameCase> {};

TEST_P(MemberNames, ComeOutAsALinuxUserExpects) {
  const NameCase& c = GetParam();
  BuildMember m = Stored(c.stored, "x");
  m.flags = c.flags;
  m.host = c.host;
  ArchiveIndex index = Read(BuildZip({m}, {.central_directory = c.central}));
  ASSERT_EQ(index.entries.size(), 1u);
  EXPECT_EQ(index.entries[0].name, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, MemberNames,
    testing::Values(NameCase{"DosCp437", "CAF\x82\\\x90T\x90.TXT", 0, 0, true, "CAFé/ÉTÉ.TXT"},
                    NameCase{"DosBoxDrawing", "\xC9\xCD\xBB.ANS", 0, 0, true, "╔═╗.ANS"},
                    NameCase{"NtfsCp437", "na\x8Fve", 0, 11, true, "naÅve"},
                    NameCase{"UnixRawUtf8", "caf\xC3\xA9.txt", 0, 3, true, "café.txt"},
                    NameCase{"UnixBackslashKept", "a\\b", 0, 3, true, "a\\b"},
                    NameCase{"UnixInvalidEscaped", "caf\xE9.txt", 0, 3, true, "caf%E9.txt"},
                    NameCase{"FlaggedUtf8", "\xC3\xA9t\xC3\xA9", 0x800, 0, true, "été"},
                    NameCase{"FlaggedInvalidEscaped", "\xFF", 0x800, 0, true, "%FF"},
                    NameCase{"NoDirectoryMeansDos", "CAF\x82.TXT", 0, 0, false, "CAFé.TXT"}),
    [](const testing::TestParamInfo<NameCase>& i) { return std::string(i.param.label); });

TEST(MemberNames, AUnicodePathFieldWithAMatchingCrcComesFirst) {
  auto with_path = [](const std::string& stored, uint32_t crc) {
    BuildMember m = Stored(stored, "x");
    Bytes body = {1};
    Put32(body, crc);
    std::string utf8 = "Übung.txt";
    body.insert(body.end(), utf8.begin(), utf8.end());
    m.central_extra = Extra(0x7075, body);
    return Read(BuildZip({m})).entries[0].name;
  };
  std::string stored =
      "\x9A"
      "bung.txt";
  EXPECT_EQ(with_path(stored, Crc(ToBytes(stored))), "Übung.txt");
  // A CRC of another name: the field is stale (the name was changed) and is ignored.
  EXPECT_EQ(with_path(stored, 12345), "Übung.txt");  // CP437 9A is Ü as well
  EXPECT_EQ(with_path("Other.txt", 12345), "Other.txt");
}

}  // namespace

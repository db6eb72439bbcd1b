// zephyr-export on the built disk: the folder it writes (every screen a reader reaches, the
// texts, the gallery's files, the tunes, the manifest), the same bytes on every run, and what
// it does with a folder in the way or a damaged disk.
#include <FLAC/stream_decoder.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>
#include <ogg/ogg.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "articles/catalogue.h"
#include "export/issue.h"
#include "export/manifest.h"
#include "export_support.h"
#include "platform/cp437.h"

namespace export_test {
namespace {
namespace fs = std::filesystem;

// Pads to two digits as the screen ids do: 7 gives "07", 10 gives "10".
std::string Two(int n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

std::string Lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, and char may be signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The gallery's pieces as the build packed them into Zephr1.dat.
std::vector<std::string> GallerySources(const std::string& extension) {
  std::vector<std::string> names;
  // The extension is compared with its case, so ".ANS" does not match a file ending in ".ans".
  for (const auto& entry : fs::directory_iterator(GALLERY_SOURCES))
    if (entry.path().extension() == extension) names.push_back(entry.path().filename().string());
  // A directory is read in no particular order; sorting makes the list the same on each machine.
  std::sort(names.begin(), names.end());
  return names;
}

// What a reader can reach, found from the catalogue and the gallery's sources.
std::set<std::string> ReachableScreens() {
  // The screens that belong to neither the menu, an article nor a gallery file have no source to
  // be derived from, so a new one must be added here by hand.
  std::set<std::string> ids = {
      "setup", "advert", "greets", "signoff", "gallery-05-question", "gallery-07-question"};
  for (int entry = 1; entry <= 10; ++entry) ids.insert("menu-" + Two(entry));
  int count = 0;
  const articles::Article* const* all = articles::AllArticles(&count);
  for (int i = 0; i < count; ++i)
    for (int page = 1; page <= all[i]->pageCount; ++page)
      ids.insert(exporter::ArticleSlug(*all[i]) + "-p" + Two(page));
  // Cuts the four characters of the extension and puts it back as a suffix: NAME.ANS becomes
  // ansi-name-ans.
  for (const std::string& name : GallerySources(".ANS"))
    ids.insert("ansi-" + Lower(name.substr(0, name.size() - 4)) + "-ans");
  for (const std::string& name : GallerySources(".TXT"))
    ids.insert("review-" + Lower(name.substr(0, name.size() - 4)) + "-txt");
  return ids;
}

// The page's twelve slots as the catalogue holds them, in UTF-8, without the blank slots at
// the end.
std::string CatalogueText(const articles::Article& article, int page) {
  std::vector<std::string> slots(12);
  // Pages count from 1 and the array from 0. A line's y gives its slot, ten pixels apart from 20
  // on: y 20 is slot 0, y 50 slot 3, y 130 slot 11, the last.
  const articles::ArticlePage& p = article.pages[page - 1];
  for (int i = 0; i < p.lineCount; ++i)
    slots[(p.lines[i].y - 20) / 10] = platform::Cp437ToUtf8(p.lines[i].text);
  while (!slots.empty() && slots.back().empty()) slots.pop_back();
  // Blank slots between lines stay as empty lines, so the spacing of the page is kept; a page with
  // no words gives an empty string.
  std::string text;
  for (const std::string& s : slots) text += s + "\n";
  return text;
}

// Reads the IHDR chunk, which comes first in a PNG: 8 bytes of signature, 4 of length and 4 of
// type put the width at 16 and the height at 20. Anything too short or not a PNG gives 0 by 0,
// which fails the callers' checks.
void PngSize(const std::string& bytes, int& width, int& height) {
  width = height = 0;
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return;
  // PNG numbers are big-endian. Each byte goes through uint8_t so that one above 7F is not
  // sign-extended: 00 00 06 40 gives 1600.
  auto be = [&](size_t at) {
    return static_cast<int>(
        static_cast<uint8_t>(bytes[at]) << 24 | static_cast<uint8_t>(bytes[at + 1]) << 16 |
        static_cast<uint8_t>(bytes[at + 2]) << 8 | static_cast<uint8_t>(bytes[at + 3]));
  };
  width = be(16);
  height = be(20);
}

TEST(Export, TwoRunsWriteTheSameBytes) {
  const auto first = ReadTree(SharedExport());
  TempFolder other;
  // The relative name is resolved against the folder passed second, so this run also covers a
  // target given without a full path.
  Outcome run = RunExport({"second"}, other.path());
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const auto second = ReadTree(other.path() + "/second");
  std::vector<std::string> a, b;
  for (const auto& [path, bytes] : first) a.push_back(path);
  for (const auto& [path, bytes] : second) b.push_back(path);
  // The lists of paths must agree before the contents are compared, because at() throws for a path
  // the second run lacks.
  ASSERT_EQ(a, b);
  for (const auto& [path, bytes] : first)
    EXPECT_TRUE(bytes == second.at(path)) << path << " differs between two runs";
}

TEST(Export, TheManifestListsEveryScreenAReaderCanReachInTheIssuesOrder) {
  const Json& screens = SharedManifest()["screens"];
  std::vector<std::string> ids;
  for (const Json& s : screens.items) ids.push_back(s["id"].text);
  const std::set<std::string> expected = ReachableScreens();
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()), expected);
  // The set above hides repeats, so the plain count is what reveals an id listed twice.
  EXPECT_EQ(ids.size(), expected.size()) << "a screen listed twice";
  ASSERT_FALSE(ids.empty());
  EXPECT_EQ(ids.front(), "setup");
  EXPECT_EQ(ids.back(), "signoff");
  // Each article's pages one after another, in order.
  int count = 0;
  const articles::Article* const* all = articles::AllArticles(&count);
  for (int i = 0; i < count; ++i) {
    const std::string first = exporter::ArticleSlug(*all[i]) + "-p01";
    auto at = std::find(ids.begin(), ids.end(), first);
    ASSERT_NE(at, ids.end()) << first;
    // The iterator moves on with the page number, so a page out of order or another screen between
    // two pages fails here.
    for (int page = 1; page <= all[i]->pageCount; ++page, ++at)
      EXPECT_EQ(*at, exporter::ArticleSlug(*all[i]) + "-p" + Two(page));
  }
}

TEST(Export, EveryScreenHasBothPicturesAtTheirSizes) {
  for (const Json& s : SharedManifest()["screens"].items) {
    SCOPED_TRACE(s["id"].text);
    int w = 0, h = 0;
    PngSize(ReadFile(SharedExport() + "/" + s["png"].text), w, h);
    // Mode 03h is the 80 by 25 text screen: cells of 9 by 16 pixels make 720 by 400. The other
    // screens are 320 by 200 graphics.
    const bool text = s["mode"].text == "03h";
    EXPECT_EQ(w, text ? 720 : 320);
    EXPECT_EQ(h, text ? 400 : 200);
    PngSize(ReadFile(SharedExport() + "/" + s["png_4x3"].text), w, h);
    // 1600 by 1200 is a true 4:3 picture and a whole multiple of the graphics screen each way: 320
    // times 5 and 200 times 6.
    EXPECT_EQ(w, 1600);
    EXPECT_EQ(h, 1200);
  }
  int w = 0, h = 0;
  PngSize(ReadFile(SharedExport() + "/contact-sheet.png"), w, h);
  // PngSize gives 0 for a missing or broken file, so this asks for a readable PNG without fixing
  // the sheet's layout.
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);
}

TEST(Export, TheManifestGivesEveryFileWithItsSizeAndChecksum) {
  auto tree = ReadTree(SharedExport());
  // The manifest can't hold its own checksum, so it is taken out before the comparison; the 1 also
  // proves that it was written.
  ASSERT_EQ(tree.erase("manifest.json"), 1u);
  // Holds pointers into the shared manifest, which must stay in place while the map is used.
  std::map<std::string, const Json*> listed;
  for (const Json& f : SharedManifest()["files"].items) listed[f["path"].text] = &f;
  std::vector<std::string> onDisk, inManifest;
  for (const auto& [path, bytes] : tree) onDisk.push_back(path);
  for (const auto& [path, file] : listed) inManifest.push_back(path);
  EXPECT_EQ(onDisk, inManifest);
  for (const auto& [path, bytes] : tree) {
    // A file missing from the manifest was reported by the comparison above. Going on would make
    // operator[] insert a null pointer and then follow it.
    if (!listed.count(path)) continue;
    EXPECT_EQ(listed[path]->operator[]("size").number, static_cast<double>(bytes.size())) << path;
    EXPECT_EQ(listed[path]->operator[]("sha256").text, exporter::Sha256Hex(bytes)) << path;
  }
  for (const char* needed : {"index.html", "contact-sheet.png"}) EXPECT_TRUE(listed.count(needed));
}

TEST(Export, EveryArticlePagesTextIsTheCataloguesTextForThatPage) {
  int count = 0;
  const articles::Article* const* all = articles::AllArticles(&count);
  for (int i = 0; i < count; ++i) {
    for (int page = 1; page <= all[i]->pageCount; ++page) {
      const std::string id = exporter::ArticleSlug(*all[i]) + "-p" + Two(page);
      const std::string text = ReadFile(SharedExport() + "/text/" + id + ".txt");
      const std::string expected = CatalogueText(*all[i], page);
      // On the last page of such an article the export holds more than the catalogue does, so the
      // page's words are checked as a prefix and not as the whole text.
      if (all[i]->copiesSavedGame && page == all[i]->pageCount) {
        // The command interpreter's line follows the page's own words.
        EXPECT_EQ(text.substr(0, expected.size()), expected) << id;
        // The search starts behind the page's own words, so they can't satisfy it themselves.
        EXPECT_NE(text.find("1 file(s) copied", expected.size()), std::string::npos) << text;
      } else {
        EXPECT_EQ(text, expected) << id;
      }
    }
  }
}

TEST(Export, TextScreensAreTheirTextShotsAndTheGreetsTheirLines) {
  const std::string setup = ReadFile(SharedExport() + "/text/setup.txt");
  EXPECT_EQ(setup.rfind("mode 03h\n", 0), 0u);
  // One line for the mode and one for each of the 25 rows of the screen.
  EXPECT_EQ(std::count(setup.begin(), setup.end(), '\n'), 26);
  EXPECT_NE(setup.find("Sound Blaster"), std::string::npos);
  const std::string greets = ReadFile(SharedExport() + "/text/greets.txt");
  for (const std::string_view line : articles::kGreetsLines)
    if (!line.empty()) {
      // Blank lines are passed over because an empty string is found in any text and would prove
      // nothing.
      EXPECT_NE(greets.find(std::string(line)), std::string::npos) << line;
    }
}

TEST(Export, TheGallerysFilesAreTheArchivesBytesWithTheirSauce) {
  const Json& gallery = SharedManifest()["gallery"];
  std::vector<std::string> names;
  for (const Json& f : gallery.items) names.push_back(f["name"].text);
  std::vector<std::string> sources = GallerySources(".ANS");
  for (const std::string& t : GallerySources(".TXT")) sources.push_back(t);
  // The manifest has its own order and the sources come as .ANS then .TXT, so both lists are
  // sorted before they are compared.
  std::sort(names.begin(), names.end());
  std::sort(sources.begin(), sources.end());
  EXPECT_EQ(names, sources);
  for (const Json& f : gallery.items) {
    SCOPED_TRACE(f["name"].text);
    const std::string source = ReadFile(std::string(GALLERY_SOURCES) + "/" + f["name"].text);
    EXPECT_TRUE(ReadFile(SharedExport() + "/" + f["path"].text) == source);
    if (f["kind"].text == "ansi-art") {
      const Json& sauce = f["sauce"];
      ASSERT_EQ(sauce.kind, Json::kObject);
      // The record's own fields, read here from the last 128 bytes.
      const std::string record = source.substr(source.size() - 128);
      auto field = [&](size_t at, size_t n) {
        // Drops the padding, spaces or NULs. The set is built with its length because a NUL would
        // otherwise end it. For a field of padding alone the search gives npos, and npos + 1 is 0,
        // so the result is empty.
        std::string s = record.substr(at, n);
        return s.substr(0, s.find_last_not_of(std::string(" \0", 2)) + 1);
      };
      EXPECT_EQ(sauce["title"].text, field(7, 35));
      EXPECT_EQ(sauce["author"].text, field(42, 20));
      EXPECT_EQ(sauce["group"].text, field(62, 20));
      // The record stores YYYYMMDD; the manifest must give it as YYYY-MM-DD.
      const std::string date = field(82, 8);
      EXPECT_EQ(sauce["date"].text,
                date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2));
    } else {
      const std::string text = ReadFile(SharedExport() + "/" + f["text"].text);
      EXPECT_EQ(text.find('\r'), std::string::npos);
      // Line ends are counted up to the first 1A byte, the DOS end-of-file mark, so what follows
      // it, such as a SAUCE record, does not count. Without a mark find gives npos, and min falls
      // back to the whole file.
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'),
                std::count(source.begin(),
                           source.begin() + std::min(source.find('\x1a'), source.size()), '\n'));
    }
  }
}

// Filled by the three FLAC callbacks, which get it as their context pointer.
struct Decoded {
  std::vector<int16_t> samples;
  // Doubles as the sign of failure: it stays 0 without stream info, and OnError sets it back to 0.
  unsigned rate = 0;
  std::map<std::string, std::string> tags;
};

FLAC__StreamDecoderWriteStatus OnFrame(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                       const FLAC__int32* const buffer[], void* context) {
  auto* d = static_cast<Decoded*>(context);
  // The block size counts samples for one channel. Channel 0 alone is kept, so the decoder serves
  // mono files of at most 16 bits.
  for (unsigned i = 0; i < frame->header.blocksize; ++i)
    d->samples.push_back(static_cast<int16_t>(buffer[0][i]));
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void OnMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* m, void* context) {
  auto* d = static_cast<Decoded*>(context);
  if (m->type == FLAC__METADATA_TYPE_STREAMINFO) d->rate = m->data.stream_info.sample_rate;
  if (m->type == FLAC__METADATA_TYPE_VORBIS_COMMENT)
    for (unsigned i = 0; i < m->data.vorbis_comment.num_comments; ++i) {
      // An entry is built from its counted length and not from a closing NUL.
      std::string c(reinterpret_cast<const char*>(m->data.vorbis_comment.comments[i].entry),
                    m->data.vorbis_comment.comments[i].length);
      // Splits NAME=value at the first equals sign, so a value may hold further ones. A name that
      // comes twice keeps its last value.
      d->tags[c.substr(0, c.find('='))] = c.substr(c.find('=') + 1);
    }
}

void OnError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* context) {
  // libFLAC can find its place again after a bad frame and carry on to the end, so the error is
  // recorded here for DecodeFlac to refuse.
  static_cast<Decoded*>(context)->rate = 0;
}

bool DecodeFlac(const std::string& path, Decoded& out) {
  FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
  // Checking is off by default and must be set before init; the sum is then compared in finish.
  FLAC__stream_decoder_set_md5_checking(decoder, true);
  // Stream info is delivered without asking, but comment blocks have to be requested or the tags
  // stay empty.
  FLAC__stream_decoder_set_metadata_respond(decoder, FLAC__METADATA_TYPE_VORBIS_COMMENT);
  bool ok = FLAC__stream_decoder_init_file(decoder, path.c_str(), OnFrame, OnMetadata, OnError,
                                           &out) == FLAC__STREAM_DECODER_INIT_STATUS_OK &&
            FLAC__stream_decoder_process_until_end_of_stream(decoder);
  // finish stands first so that it runs even when decoding has already failed.
  ok = FLAC__stream_decoder_finish(decoder) && ok;  // false when the MD5 does not match
  FLAC__stream_decoder_delete(decoder);
  return ok && out.rate > 0;
}

// The module's own length for one pass, from the library that plays it.
double ModuleSeconds(const std::string& module) {
  const std::string bytes = ReadFile(std::string(ZEPHYR_DISK) + "/" + module);
  openmpt_module* m = openmpt_module_create_from_memory2(
      bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
      nullptr, nullptr, nullptr, nullptr);
  // A module that can't be loaded counts as 0 seconds, which fails the caller's comparison of
  // lengths.
  double seconds = m ? openmpt_module_get_duration_seconds(m) : 0.0;
  if (m) openmpt_module_destroy(m);
  return seconds;
}

TEST(Export, EachTuneIsOnePassForEachDeviceAtAHealthyLevel) {
  const Json& tunes = SharedManifest()["tunes"];
  ASSERT_EQ(tunes.items.size(), 4u);
  std::set<std::string> renditions;
  for (const Json& t : tunes.items) {
    SCOPED_TRACE(t["path"].text);
    renditions.insert(t["module"].text + " " + t["device"].text);
    Decoded d;
    ASSERT_TRUE(DecodeFlac(SharedExport() + "/" + t["path"].text, d));
    EXPECT_EQ(d.rate, 10000u);
    EXPECT_EQ(static_cast<double>(d.samples.size()), t["samples"].number);
    // Samples divided by the 10000 Hz rate give seconds; the 0.01 allowed is 100 samples.
    EXPECT_NEAR(d.samples.size() / 10000.0, ModuleSeconds(t["module"].text), 0.01);
    // The title the module carries in its first 20 bytes.
    const std::string head =
        ReadFile(std::string(ZEPHYR_DISK) + "/" + t["module"].text).substr(0, 20);
    // Cuts at the first NUL. The one-character set needs its explicit length, because "\0" alone
    // would make an empty set; a title filling all 20 bytes has no NUL and is kept whole.
    const std::string title = head.substr(0, head.find_first_of(std::string("\0", 1)));
    EXPECT_EQ(t["title"].text, title.substr(0, title.find_last_not_of(' ') + 1));
    EXPECT_NE(d.tags["TITLE"].find(t["title"].text), std::string::npos);
    double sum = 0;
    int peak = 0, railed = 0, lowBits = 0;
    for (int16_t s : d.samples) {
      sum += double(s) * s;
      peak = std::max(peak, std::abs(int(s)));
      // Counts samples at either end of the 16-bit range, the mark of clipping.
      railed += s == 32767 || s == -32768;
      lowBits += (s & 0xFF) != 0;
    }
    // Root mean square against full scale, in decibels: an RMS of 3276.8 is a tenth of 32768, so
    // -20 dB. The limits below, -30 and -8, stand for about 1036 and 13045.
    const double rmsDb = 20 * std::log10(std::sqrt(sum / d.samples.size()) / 32768);
    EXPECT_EQ(railed, 0) << "clipped";
    EXPECT_LT(peak, 32000);
    EXPECT_GT(rmsDb, -30.0);
    EXPECT_LT(rmsDb, -8.0);
    EXPECT_NEAR(t["rms_dbfs"].number, rmsDb, 0.01);
    // The card is an 8-bit one: nothing below the top byte.
    if (t["device"].text == "Sound Blaster") {
      // An 8-bit sample sits in the high byte of the 16-bit one, as in 3400 hex, so a low byte
      // other than zero would mean finer steps than the card has.
      EXPECT_EQ(lowBits, 0);
    }
    // A pass is sound from its start to its end.
    for (double at : {0.0, d.samples.size() / 10000.0 - 2.0}) {
      // Sums the squares over two seconds, 20000 samples, at the start and again at the end. One
      // sample other than zero is enough, so this catches dead silence and not a quiet passage.
      double part = 0;
      for (size_t i = size_t(at * 10000); i < size_t((at + 2) * 10000); ++i)
        part += double(d.samples[i]) * d.samples[i];
      EXPECT_GT(part, 0) << "silence at " << at << " s";
    }
  }
  // The Ogg Vorbis copies: as long, as loud, each its own stream serial number.
  std::set<long> serials;
  for (const Json& t : tunes.items) {
    SCOPED_TRACE(t["ogg"].text);
    OggVorbis_File vf;
    ASSERT_EQ(ov_fopen((SharedExport() + "/" + t["ogg"].text).c_str(), &vf), 0);
    EXPECT_EQ(ov_info(&vf, -1)->rate, 10000);
    EXPECT_EQ(ov_info(&vf, -1)->channels, 1);
    EXPECT_EQ(static_cast<double>(ov_pcm_total(&vf, -1)), t["samples"].number);
    serials.insert(ov_serialnumber(&vf, -1));
    double sum = 0;
    long count = 0;
    float** pcm = nullptr;
    int section = 0;
    // ov_read_float returns how many samples it gave, 0 at the end and a negative number on error.
    // Both stop the loop, and the count checked below tells a broken stream from a finished one.
    for (long n; (n = ov_read_float(&vf, &pcm, 4096, &section)) > 0; count += n)
      for (long i = 0; i < n; ++i) sum += double(pcm[0][i]) * pcm[0][i];
    ov_clear(&vf);
    EXPECT_EQ(static_cast<double>(count), t["samples"].number);
    // These samples run from -1 to 1, so sum / count is already the mean square relative to full
    // scale, and 10 times its logarithm equals 20 times that of the RMS: 0.01 gives -20 dB. Vorbis
    // is lossy, hence the wider tolerance of 0.5.
    EXPECT_NEAR(10 * std::log10(sum / count), t["rms_dbfs"].number, 0.5);
  }
  EXPECT_EQ(serials.size(), tunes.items.size());
  // With four tunes in the manifest and four different pairs here, each module must appear once
  // for each device.
  EXPECT_EQ(renditions,
            (std::set<std::string>{"MUSIC.mod Sound Blaster", "MUSIC.mod PC speaker",
                                   "MUSIC2.mod Sound Blaster", "MUSIC2.mod PC speaker"}));
}

// Nothing of an export that failed may stand beside the folder it was asked for.
void ExpectNothingLeft(const std::string& parent) {
  // Matching any name that contains the target's catches both the folder itself and working names
  // built from it, such as those starting with "issue.".
  for (const std::string& name : Listing(parent))
    EXPECT_EQ(name.find("issue"), std::string::npos) << name << " was left in " << parent;
}

struct DamagedDisk {
  const char* what;
  const char* file;
  bool remove;          // else spoilt in its middle
  const char* message;  // what the magazine (or the export) says
};

TEST(ExportRefuses, ADamagedOrIncompleteDiskWithItsOwnMessageAndLeavesNothing) {
  // Each row has a single flaw, and the message is searched for with its case, so ZEPHR2.DAT must
  // appear in capitals although the file is Zephr2.dat.
  const DamagedDisk cases[] = {
      {"no gallery archive", "Zephr1.dat", true, "File Not Found"},
      {"a spoilt gallery archive", "Zephr1.dat", false, "Zephr1.dat"},
      {"no saved game", "Zephr2.dat", true, "File not found - ZEPHR2.DAT"},
      {"no main tune", "MUSIC.mod", true, "ERROR IN MUSIC FILE"},
      {"no advertisement tune", "MUSIC2.mod", true, "MUSIC2.mod: ERROR IN MUSIC FILE"},
      {"no palette", "picture.pal", true, "Runtime error 002"},
  };
  for (const DamagedDisk& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder disk, out;
    // A fresh copy for each row keeps one row's damage out of the next and leaves the built disk
    // untouched.
    CopyDisk(disk.path());
    const std::string file = disk.path() + "/" + c.file;
    if (c.remove) {
      fs::remove(file);
    } else {
      std::string bytes = ReadFile(file);
      // Inverts some bits in each of 64 bytes from a third of the way in, leaving the size as it
      // was: in a file of 3000 bytes, 1000 to 1063. The file needs at least 96 bytes for the range
      // to fit.
      for (size_t i = bytes.size() / 3; i < bytes.size() / 3 + 64; ++i) bytes[i] ^= 0x5A;
      WriteFile(file, bytes);
    }
    Outcome run = RunExport({"--disk", disk.path(), out.path() + "/issue"}, out.path());
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    ExpectNothingLeft(out.path());
  }
}

TEST(ExportRefuses, AFolderThatIsNotEmptyUnlessForced) {
  TempFolder out;
  const std::string target = out.path() + "/issue";
  fs::create_directory(target);
  WriteFile(target + "/notes.txt", "mine");
  Outcome run = RunExport({target}, out.path());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.errors.find("not empty"), std::string::npos) << run.errors;
  // The listing must match exactly: a refused run may neither remove the reader's file nor add one
  // of its own.
  EXPECT_EQ(Listing(target), std::vector<std::string>{"notes.txt"});
  EXPECT_EQ(ReadFile(target + "/notes.txt"), "mine");

  run = RunExport({"--force", target}, out.path());
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  // Forcing replaces the folder and does not merge into it, so the old file has to be gone.
  EXPECT_FALSE(fs::exists(target + "/notes.txt"));
  EXPECT_TRUE(fs::exists(target + "/index.html"));
  // Looks at the parent, where a working folder left over from the replacement would show.
  EXPECT_EQ(Listing(out.path()), std::vector<std::string>{"issue"});
}

TEST(ExportRefuses, AFileOrALinkWhereTheFolderShouldBe) {
  TempFolder out;
  WriteFile(out.path() + "/file", "x");
  fs::create_directory(out.path() + "/real");
  // The link leads to an empty folder, so a refusal here is due to the link itself and not to
  // anything inside its target.
  fs::create_directory_symlink(out.path() + "/real", out.path() + "/link");
  for (const char* name : {"file", "link"}) {
    Outcome run = RunExport({"--force", out.path() + "/" + name}, out.path());
    EXPECT_EQ(run.exitCode, 2) << name;
  }
  EXPECT_EQ(ReadFile(out.path() + "/file"), "x");
  // Shows that nothing was written through the link.
  EXPECT_TRUE(fs::is_empty(out.path() + "/real"));
}

TEST(ExportRefuses, ToLeaveAnythingWhenStoppedHalfWay) {
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    TempFolder out, scratch;
    const std::string target = out.path() + "/issue";
    const pid_t pid = fork();
    if (pid == 0) {
      // The scratch folder goes where TMPDIR says, so that it can be looked for.
      setenv("TMPDIR", scratch.path().c_str(), 1);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      const std::string program = std::string(ZEPHYR_DISK) + "/zephyr-export";
      execl(program.c_str(), program.c_str(), target.c_str(), static_cast<char*>(nullptr));
      // Reached when execl fails; _exit ends the child at once, without running the test program's
      // own exit handlers.
      _exit(127);
    }
    // Stopped once it has begun writing.
    bool begun = false;
    for (int i = 0; i < 2000 && !begun; ++i) {
      // While it works, the export keeps a name beginning with "issue." beside the target. The dot
      // matters: the finished folder is plain "issue" and does not count as begun.
      for (const std::string& name : Listing(out.path())) begun |= name.rfind("issue.", 0) == 0;
      // A pause of a millisecond between looks, up to 2000 of them, so a child that never starts
      // writing holds the test up for seconds and not for ever.
      if (!begun) usleep(1000);
    }
    EXPECT_TRUE(begun);
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    // The program has to catch the signal and exit by itself after clearing up; being killed by
    // the signal would fail here.
    ASSERT_TRUE(WIFEXITED(status));
    // Had it finished first, there would be the whole issue and exit code 0.
    if (WEXITSTATUS(status) == 0) {
      EXPECT_EQ(Listing(out.path()), std::vector<std::string>{"issue"});
      // The export can finish between the last look and the signal. That run is judged as a
      // complete one, and the checks for a stopped run are passed over.
      continue;
    }
    // The shell's convention for a signal: 130 for SIGINT, which is 2, and 143 for SIGTERM, which
    // is 15.
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    EXPECT_TRUE(Listing(out.path()).empty());
    EXPECT_TRUE(Listing(scratch.path()).empty());
  }
}

}  // namespace
}  // namespace export_test

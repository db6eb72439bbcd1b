/*
 * Packs a fixed set of sample contents with 7zz and zip into archives in a scratch folder. The
 * samples stay in memory as the very bytes written to disk, so decoded output can be compared with
 * them. Samples and folder are each made once per process, and a failed packing run is remembered,
 * not retried.
 */
#include "made_archives.h"

namespace codec_test {

const char* const kPassword = "Zephyr 4 rules!";

const std::vector<SampleFile>& SampleFiles() {
  static const std::vector<SampleFile> files = [] {
    std::vector<SampleFile> f;
    f.push_back({"TEXT.TXT", SampleText(300000, 1)});
    f.push_back({"BINARY.BIN", SampleBinary(200000)});
    f.push_back({"NOISE.BIN", SampleNoise(70000, 2)});
    f.push_back({"RUNS.BIN", Bytes(300000, 0)});
    Bytes far = SampleNoise(50000, 3);
    // Copied first, since a vector may not insert a range of itself. A repeat 50,000 back is
    // beyond deflate's 32K window but within Deflate64's 64K.
    Bytes block = far;
    far.insert(far.end(), block.begin(), block.end());  // repeated 50,000 back
    f.push_back({"FAR.BIN", far});
    f.push_back({"ONE.TXT", Bytes{'a'}});
    return f;
  }();
  return files;
}

// Null for an unknown name; otherwise points into the static list, so callers must not free it.
const Bytes* SampleBytes(const std::string& name) {
  for (const SampleFile& f : SampleFiles())
    if (f.name == name) return &f.bytes;
  return nullptr;
}

std::string MadeArchives(std::string* why) {
  static std::string reason;
  static const std::string dir = []() -> std::string {
    if (!HaveProgram("7zz") || !HaveProgram("zip")) {
      reason = "needs Debian's 7zz (package 7zip) and zip";
      return "";
    }
    std::string d = MakeScratchDir();
    std::string names;
    for (const SampleFile& f : SampleFiles()) {
      WriteFile(d + "/" + f.name, f.bytes);
      names += " " + f.name;
    }
    std::string pw = std::string("'") + kPassword + "'";
    std::string cd = "cd '" + d + "' && ";
    // Piped output cannot be rewound, so in encpipe.zip sizes and CRC follow the data.
    bool ok = RunCommand(cd + "7zz a -tzip -mm=Deflate64 -mx=9 d64.zip" + names + " >/dev/null") &&
              RunCommand(cd + "7zz a -tzip -mm=Copy -mem=ZipCrypto -p" + pw +
                         " enc0.zip TEXT.TXT BINARY.BIN ONE.TXT >/dev/null") &&
              RunCommand(cd + "zip -q -0 -P " + pw + " zip0.zip TEXT.TXT BINARY.BIN ONE.TXT") &&
              RunCommand(cd + "zip -q -P " + pw + " encd.zip TEXT.TXT BINARY.BIN") &&
              RunCommand(cd + "zip -q -0 -P " + pw + " - TEXT.TXT ONE.TXT | cat > encpipe.zip") &&
              RunCommand(cd + "7zz a -tzip -mm=Deflate64 -mem=ZipCrypto -p" + pw +
                         " d64enc.zip TEXT.TXT FAR.BIN >/dev/null");
    if (!ok) {
      reason = "a packer failed in " + d;
      return "";
    }
    return d;
  }();
  // Later calls skip the packing yet still receive the first run's reason, empty on success.
  if (why) *why = reason;
  return dir;
}

}  // namespace codec_test

/*
 * Produces the tunes, texts, index page and manifest through the shared Output. WriteTunes appends
 * to issue.tunes as it goes, so it has to run before WritePageAndManifest, which builds both of
 * its files from the issue. Each function stops at the first failure and returns false; files
 * already written and tunes already added stay as they are.
 */
#include "export/write_issue.h"

#include "export/audio.h"
#include "export/index_page.h"
#include "export/issue_json.h"
#include "export/manifest.h"
#include "export/page_text.h"
#include "platform/music.h"

namespace exporter {
namespace {

struct TunePlan {
  const char* module;
  const char* stem;
  const char* role;
};
constexpr TunePlan kTunes[] = {
    {"MUSIC.mod", "music", "The main tune: from the set-up screen on, all through the issue"},
    {"MUSIC2.mod", "music2", "The advertisement's tune"},
};

struct DevicePlan {
  uint8_t code;
  const char* name;
  const char* stem;
};
constexpr DevicePlan kDevices[] = {
    {platform::kDeviceSoundBlaster, "Sound Blaster", "sound-blaster"},
    {platform::kDevicePcSpeaker, "PC speaker", "pc-speaker"},
};

}  // namespace

bool WriteTunes(Issue& issue, Output& output, Progress& progress, std::string& error) {
  int track = 0;
  // Two modules on two devices give 4 renditions.
  const int total = static_cast<int>(std::size(kTunes) * std::size(kDevices));
  for (const TunePlan& plan : kTunes) {
    for (const DevicePlan& device : kDevices) {
      // `track` still counts the finished renditions here, so the first note reads 0/4 and the
      // last 3/4.
      progress.Update("tunes", track, total, std::string(plan.module) + ", " + device.name);
      Rendition rendition;
      if (!RenderTune(plan.module, device.code, rendition, error)) return false;
      Tune tune;
      tune.module = plan.module;
      tune.title = rendition.title;
      tune.role = plan.role;
      tune.device = device.name;
      const std::string stem = std::string("audio/") + plan.stem + "-" + device.stem;
      tune.path = stem + ".flac";
      tune.oggPath = stem + ".ogg";
      tune.rate = rendition.rate;
      tune.samples = rendition.samples.size();
      // The cast keeps the fraction: 66150 samples at a rate of 44100 give 1.5 seconds.
      tune.seconds = static_cast<double>(tune.samples) / tune.rate;
      tune.peakDb = rendition.peakDb;
      tune.rmsDb = rendition.rmsDb;
      tune.clipped = rendition.clipped;
      // From here on the number is the current track, counted from 1, as the tags and the Vorbis
      // encoder receive it.
      ++track;
      std::string flac, ogg;
      // A module without a title is tagged with its file name, while tune.title itself stays
      // empty.
      const std::string title = tune.title.empty() ? tune.module : tune.title;
      const std::vector<std::pair<std::string, std::string>> tags = {
          {"TITLE", title + " (" + device.name + ")"},
          {"ALBUM", "Zephyr #4"},
          {"ARTIST", "Zephyr"},
          {"DATE", "1995"},
          {"TRACKNUMBER", std::to_string(track)},
          {"DESCRIPTION",
           tune.role + "; " + tune.module + " as the " + device.name + " plays it, once through"}};
      // Both encodings are made before either is written, so an encoder failure leaves no FLAC
      // without its Ogg partner.
      if (!EncodeFlac(rendition, tags, flac) || !EncodeVorbis(rendition, tags, track, ogg)) {
        error = "cannot encode " + stem;
        return false;
      }
      if (!output.Write(tune.path, flac, error) || !output.Write(tune.oggPath, ogg, error))
        return false;
      issue.tunes.push_back(tune);
    }
  }
  progress.Finish("tunes", std::to_string(total) + " renditions as FLAC and Ogg Vorbis");
  return true;
}

// An empty path means there is no text to write: a screen that gave no words, or an art file,
// which is stored only as its original bytes.
bool WriteTexts(const Issue& issue, Output& output, std::string& error) {
  for (const Screen& s : issue.screens)
    if (!ScreenTextPath(s).empty() && !output.Write(ScreenTextPath(s), s.screenText, error))
      return false;
  for (const GalleryFile& f : issue.files) {
    if (!output.Write(GalleryFilePath(f), f.bytes, error)) return false;
    if (!GalleryTextPath(f).empty() &&
        !output.Write(GalleryTextPath(f), DosTextToUtf8(f.bytes), error))
      return false;
  }
  return true;
}

// Call this last, since the manifest covers what has been written by then. The && keeps the order
// and skips the manifest when the page cannot be written.
bool WritePageAndManifest(const Issue& issue, Output& output, std::string& error) {
  return output.Write("index.html", IndexPage(issue), error) &&
         WriteManifest(output, DescribeIssue(issue), error);
}

}  // namespace exporter

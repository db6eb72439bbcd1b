/*
 * Turns an Issue into the JSON members that WriteManifest takes as its contents. DescribeIssue is
 * the entry point: it calls Screens, Gallery and Tunes, each of which walks one list of the issue
 * and returns a finished array as text. Member joins a name to a value that is already JSON, so
 * strings must pass through JsonString first, while numbers, booleans and nested arrays go in
 * bare.
 */
#include "export/issue_json.h"

#include <cstdio>

#include "export/manifest.h"
#include "export/pictures.h"

namespace exporter {
namespace {

// There is no default case, so a compiler can warn when a new ScreenKind has no name here. A value
// outside the cases gives "screen".
const char* KindName(ScreenKind kind) {
  switch (kind) {
    case ScreenKind::kSetup:
      return "setup";
    case ScreenKind::kAdvert:
      return "advertisement";
    case ScreenKind::kMenu:
      return "menu";
    case ScreenKind::kArticlePage:
      return "article-page";
    case ScreenKind::kGalleryQuestion:
      return "gallery-question";
    case ScreenKind::kGalleryFile:
      return "gallery-file";
    case ScreenKind::kGreets:
      return "greets";
    case ScreenKind::kSignOff:
      return "sign-off";
  }
  return "screen";
}

// Fixes the number of decimals: 1.5 with "%.3f" gives 1.500. The buffer holds 31 characters and
// the terminator; snprintf cuts off the rest.
std::string Number(double value, const char* format) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

// The name goes in unescaped, so it must hold no quote or backslash.
std::string Member(const char* name, const std::string& json) {
  return std::string("\"") + name + "\": " + json;
}

std::string Screens(const Issue& issue) {
  std::string out;
  for (const Screen& s : issue.screens) {
    std::string item = "    {" + Member("id", JsonString(s.id)) + ", " +
                       Member("kind", JsonString(KindName(s.kind))) + ", " +
                       Member("caption", JsonString(s.caption)) + ", " +
                       Member("mode", JsonString(s.textMode ? "03h" : "13h")) + ", " +
                       Member("png", JsonString(ScreenPicture(s))) + ", " +
                       Member("png_4x3", JsonString(WideScreenPicture(s)));
    // From here on, members that do not apply are left out, not written as null. A menuEntry of 0
    // counts as none.
    if (!ScreenTextPath(s).empty()) item += ", " + Member("text", JsonString(ScreenTextPath(s)));
    if (s.menuEntry) item += ", " + Member("menu_entry", std::to_string(s.menuEntry));
    if (s.article)
      item += ", " + Member("article", JsonString(s.article->title)) + ", " +
              Member("page", std::to_string(s.page)) + ", " +
              Member("pages", std::to_string(s.article->pageCount));
    // A negative index means no gallery file. Others are used unchecked, so the index must lie
    // within issue.files.
    if (s.galleryFile >= 0)
      item += ", " + Member("file", JsonString(GalleryFilePath(issue.files[s.galleryFile])));
    // The separator goes before each item but the first, so no comma trails; an empty list still
    // gives a valid empty array.
    out += (out.empty() ? "" : ",\n") + item + "}";
  }
  return "[\n" + out + "\n  ]";
}

std::string SauceJson(const Sauce& sauce) {
  // Gallery asks for this only for art, so art without SAUCE says null and a review has no sauce
  // member at all.
  if (!sauce.present) return "null";
  std::string comments;
  for (const std::string& c : sauce.comments)
    comments += (comments.empty() ? "" : ", ") + JsonString(c);
  return "{" + Member("title", JsonString(sauce.title)) + ", " +
         Member("author", JsonString(sauce.author)) + ", " +
         Member("group", JsonString(sauce.group)) + ", " + Member("date", JsonString(sauce.date)) +
         ", " + Member("columns", std::to_string(sauce.width)) + ", " +
         Member("rows", std::to_string(sauce.height)) + ", " +
         Member("font", JsonString(sauce.font)) + ", " +
         Member("ice_colours", sauce.iceColours ? "true" : "false") + ", " +
         Member("comments", "[" + comments + "]") + "}";
}

std::string Gallery(const Issue& issue) {
  std::string out;
  for (const GalleryFile& f : issue.files) {
    std::string item = "    {" + Member("name", JsonString(f.name)) + ", " +
                       Member("path", JsonString(GalleryFilePath(f))) + ", " +
                       Member("kind", JsonString(f.art ? "ansi-art" : "review")) + ", " +
                       Member("menu_entry", std::to_string(f.menuEntry));
    if (!GalleryTextPath(f).empty()) item += ", " + Member("text", JsonString(GalleryTextPath(f)));
    if (f.art) item += ", " + Member("sauce", SauceJson(f.sauce));
    out += (out.empty() ? "" : ",\n") + item + "}";
  }
  return "[\n" + out + "\n  ]";
}

std::string Tunes(const Issue& issue) {
  std::string out;
  for (const Tune& t : issue.tunes) {
    std::string item =
        "    {" + Member("path", JsonString(t.path)) + ", " +
        Member("module", JsonString(t.module)) + ", " + Member("title", JsonString(t.title)) +
        ", " + Member("role", JsonString(t.role)) + ", " + Member("device", JsonString(t.device)) +
        ", " + Member("format", JsonString("FLAC, mono, 16 bits")) + ", " +
        Member("ogg", JsonString(t.oggPath)) + ", " + Member("rate", std::to_string(t.rate)) +
        ", " + Member("samples", std::to_string(t.samples)) + ", " +
        Member("seconds", Number(t.seconds, "%.3f")) + ", " +
        Member("peak_dbfs", Number(t.peakDb, "%.2f")) + ", " +
        Member("rms_dbfs", Number(t.rmsDb, "%.2f")) + ", " +
        Member("clipped_samples", std::to_string(t.clipped)) + "}";
    // Here the item already has its closing brace, unlike in Screens and Gallery.
    out += (out.empty() ? "" : ",\n") + item;
  }
  return "[\n" + out + "\n  ]";
}

}  // namespace

std::string DescribeIssue(const Issue& issue) {
  // No outer braces and no comma at the end: WriteManifest adds both around these members.
  return "  " + Member("title", JsonString("Zephyr #4")) + ",\n  " +
         Member("generator", JsonString("zephyr-export")) + ",\n  " +
         Member("index", JsonString("index.html")) + ",\n  " +
         Member("contact_sheet", JsonString("contact-sheet.png")) + ",\n  " +
         Member("screens", Screens(issue)) + ",\n  " + Member("gallery", Gallery(issue)) + ",\n  " +
         Member("tunes", Tunes(issue));
}

}  // namespace exporter

// The export's files besides the pictures: the texts, the gallery's own files, the tunes,
// index.html and manifest.json.
#pragma once
#include <string>

#include "export/issue.h"
#include "export/output.h"
#include "export/progress.h"

namespace exporter {

// Renders the two tunes for both devices into issue.tunes and writes them as FLAC. Runs in
// the folder that holds the disk's modules; false with the reason in `error`.
bool WriteTunes(Issue& issue, Output& output, Progress& progress, std::string& error);

// Each screen's text, and each gallery file as its bytes and (a review) as UTF-8.
bool WriteTexts(const Issue& issue, Output& output, std::string& error);

// index.html, then manifest.json over everything written.
bool WritePageAndManifest(const Issue& issue, Output& output, std::string& error);

}  // namespace exporter

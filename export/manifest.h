// manifest.json: every file of the export with its size and SHA-256, and what the issue holds
// (screens, art, reviews, tunes) as data for programs that read archives.
#pragma once
#include <string>
#include <string_view>

#include "export/output.h"

namespace exporter {

// A JSON string literal, quotes included.
std::string JsonString(std::string_view text);

// The SHA-256 of `bytes` in lower-case hex.
std::string Sha256Hex(std::string_view bytes);

// Writes manifest.json: `contents` (JSON members, without the outer braces) and a "files"
// array of every file already in the output's folder, in byte order of their paths.
bool WriteManifest(Output& output, const std::string& contents, std::string& error);

}  // namespace exporter

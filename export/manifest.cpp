/*
 * Builds manifest.json by listing the output folder, reading each file whole and recording its
 * size and hash after the issue's own members. The code that builds those members uses JsonString
 * too, so both halves escape alike. WriteManifest has to run after all other writing: a file added
 * later is not listed, and manifest.json is absent from its own list because it is created at the
 * end.
 */
#include "export/manifest.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace exporter {
namespace fs = std::filesystem;

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    // char may be signed: without the cast a UTF-8 byte such as 0xC3 would be negative and pass
    // for a control code.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += c;  // UTF-8 as it is
    }
  }
  return out + "\"";
}

std::string Sha256Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr)) return "";
  std::string hex;
  for (unsigned i = 0; i < size; ++i) {
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02x", digest[i]);
    hex += buf;
  }
  return hex;
}

bool WriteManifest(Output& output, const std::string& contents, std::string& error) {
  const std::string& folder = output.Folder();
  std::error_code ec;
  std::vector<std::string> paths;
  for (auto it = fs::recursive_directory_iterator(folder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec))
      paths.push_back(fs::path(it->path()).lexically_relative(folder).generic_string());
  }
  if (ec) {
    error = "cannot list " + folder + ": " + ec.message();
    return false;
  }
  // The order of a directory walk is unspecified; sorting gives the same list for the same files.
  std::sort(paths.begin(), paths.end());
  std::string files;
  for (const std::string& path : paths) {
    std::ifstream in(fs::path(folder) / path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that did not open has its fail bit set without end of file, so it stops the manifest.
    if (!in.good() && !in.eof()) {
      error = "cannot read " + path;
      return false;
    }
    files += std::string(files.empty() ? "" : ",\n") + "    {\"path\": " + JsonString(path) +
             ", \"size\": " + std::to_string(bytes.size()) + ", \"sha256\": \"" + Sha256Hex(bytes) +
             "\"}";
  }
  std::string json = "{\n" + contents + (contents.empty() ? "" : ",\n") + "  \"files\": [\n" +
                     files + "\n  ]\n}\n";
  return output.Write("manifest.json", json, error);
}

}  // namespace exporter

/*
 * Prints the selected members of one indexed archive, as JSON lines or as a text table, and ends
 * either form with totals. ListArchive walks job.selected, whose numbers index job.index.entries,
 * so members come in the order the selection recorded. The JSON form takes its common fields from
 * JsonMemberFields and keeps comments as escaped strings, while the table passes them through
 * CommentText. The job is only read here: problems with the archive and the exit code are left to
 * the caller.
 */
#include "extract/zunzip/listing.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "extract/zip/methods.h"
#include "extract/zip/names.h"
#include "extract/zunzip/json.h"
#include "extract/zunzip/member_decode.h"
#include "extract/zunzip/member_names.h"
#include "platform/cp437.h"

namespace zunzip {

using extract::zip::Entry;

namespace {

// Codes without a case, 4 among them, give "other", so the result is never null and can go
// straight to %s.
const char* HostName(uint8_t host) {
  switch (host) {
    case 0:
      return "DOS";
    case 1:
      return "Amiga";
    case 2:
      return "VMS";
    case 3:
      return "Unix";
    case 5:
      return "Atari";
    case 6:
      return "OS/2";
    case 7:
      return "Mac";
    case 10:
      return "TOPS-20";
    case 11:
      return "NTFS";
    case 13:
      return "Acorn";
    case 14:
      return "VFAT";
    case 18:
      return "AS/400";
    case 19:
      return "OS X";
    default:
      return "other";
  }
}

// A member of 200 bytes packed to 50 gives 75%, and one of 100 packed to 112 gives -12%. Size 0
// returns early because it would be the divisor.
std::string Ratio(uint64_t size, uint64_t packed) {
  if (size == 0) return "0%";
  // Space saved, as the DOS packers showed it; negative when the data grew.
  double saved = 100.0 * (1.0 - static_cast<double>(packed) / static_cast<double>(size));
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.0f%%", saved);
  return buf;
}

// The attribute makes the compiler check the arguments against the format. Text past 511
// characters is cut, so member names and comments, which can be long, are appended outside this
// function.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return buf;
}

}  // namespace

std::string CommentText(const std::string& raw) {
  // DOS comments are in the code page; a comment that is UTF-8 already stays so. Control
  // bytes are not the code page's glyphs here: line ends end lines, the rest is escaped.
  std::string text = raw;
  // Something had to be escaped, so the bytes are not UTF-8 and the raw text is converted as CP437
  // instead.
  if (extract::zip::EscapeInvalidUtf8(raw).escaped) {
    text.clear();
    size_t run = 0;
    // Runs between control bytes are converted whole, and the control bytes are copied as they
    // are. The loop goes one step past the end to flush the last run: for A, 0x81, line feed, B,
    // it converts the first two bytes at i = 2 and B at i = 4.
    for (size_t i = 0; i <= raw.size(); ++i) {
      bool control =
          i < raw.size() && (static_cast<unsigned char>(raw[i]) < 0x20 || raw[i] == 0x7F);
      if (i < raw.size() && !control) continue;
      text += platform::Cp437ToUtf8(raw.substr(run, i - run));
      if (control) text += raw[i];
      run = i + 1;
    }
  }
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // The CR of a CR LF pair is dropped and a lone CR becomes a line feed, so either ends one
    // line.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\r') c = '\n';
    if (c == '\n' || c == '\t')
      out += c;
    else
      out += Printable(std::string_view(&c, 1));
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  // Trailing line ends have been removed because ListArchive adds its own; a comment made only of
  // them comes back empty.
  return out;
}

// Returns the fields without braces, so that a caller can add its own before closing the object.
std::string JsonMemberFields(const ArchiveJob& job, const Entry& e) {
  std::string s = "\"archive\":" + JsonString(job.path) + ",\"name\":" + JsonString(e.name);
  // Hex digits need no JSON escaping, so the quotes are added directly. The field appears only
  // when the shown name differs from the stored bytes through escaping.
  if (e.name_escaped) s += ",\"raw_name\":\"" + Hex(e.raw_name) + "\"";
  s += Format(",\"size\":%" PRIu64 ",\"compressed_size\":%" PRIu64 ",\"method\":",
              e.uncompressed_size, e.compressed_size) +
       JsonString(extract::zip::MethodName(e.DataMethod())) +
       Format(",\"method_id\":%u,\"crc32\":\"%08" PRIx32 "\",\"modified\":\"%s\"", e.DataMethod(),
              e.crc, DosDateTimeText(e.dos_date, e.dos_time, true).c_str()) +
       ",\"encrypted\":" + (e.Encrypted() ? "true" : "false") +
       (e.Encrypted() ? ",\"encryption\":" + JsonString(EncryptionName(e)) : std::string()) +
       ",\"directory\":" + (e.IsDirectory() ? "true" : "false");
  return s;
}

void ListArchive(const ArchiveJob& job, const Options& options, FrontIo& io) {
  const std::vector<Entry>& entries = job.index.entries;
  uint64_t size = 0, packed = 0;
  if (options.json) {
    for (size_t i : job.selected) {
      const Entry& e = entries[i];
      size += e.uncompressed_size;
      packed += e.compressed_size;
      std::string line = "{" + JsonMemberFields(job, e);
      if (options.verbose)
        line += Format(",\"host\":\"%s\",\"version_needed\":%u,\"flags\":%u,\"offset\":%" PRIu64,
                       HostName(e.made_by_host), e.version_needed, e.flags, e.header_offset) +
                ",\"comment\":" + JsonString(e.comment);
      io.Out(line + "}\n");
    }
    // The "summary" field tells this line from the member lines. It is written even when nothing
    // was selected, with zero totals.
    io.Out("{\"archive\":" + JsonString(job.path) + ",\"summary\":true" +
           Format(",\"members\":%zu,\"size\":%" PRIu64 ",\"compressed_size\":%" PRIu64,
                  job.selected.size(), size, packed) +
           ",\"comment\":" + JsonString(job.index.comment) + "}\n");
    return;
  }
  io.Out("Archive:  " + Printable(job.path) + "\n");
  // Quiet drops only the archive's comment; the heading, the table and the totals still come.
  if (!job.index.comment.empty() && options.quiet == 0)
    io.Out(CommentText(job.index.comment) + "\n");
  if (options.verbose) {
    io.Out(
        "    Length       Size  Cmpr  Method      Date       Time   CRC-32    Host  Ver Flag     "
        "Offset  Name\n"
        "----------  ---------  ----  ----------  ---------- -----  --------  ----- --- ---- "
        "---------  ----\n");
  } else {
    io.Out(
        "    Length       Size  Cmpr  Method      Date       Time   CRC-32    Name\n"
        "----------  ---------  ----  ----------  ---------- -----  --------  ----\n");
  }
  for (size_t i : job.selected) {
    const Entry& e = entries[i];
    size += e.uncompressed_size;
    packed += e.compressed_size;
    std::string method = extract::zip::MethodName(e.DataMethod());
    // The widths match the column headings above and must change with them. They are minimums: a
    // larger number pushes the rest of its line to the right and is not cut.
    std::string line =
        Format("%10" PRIu64 "  %9" PRIu64 "  %4s  %-10s  %s  %08" PRIx32 "  ", e.uncompressed_size,
               e.compressed_size, Ratio(e.uncompressed_size, e.compressed_size).c_str(),
               method.c_str(), DosDateTimeText(e.dos_date, e.dos_time, false).c_str(), e.crc);
    if (options.verbose)
      line += Format("%-5s %3u %04x %9" PRIu64 "  ", HostName(e.made_by_host), e.version_needed,
                     e.flags, e.header_offset);
    line += Printable(e.name);
    // AES is tested first so that its line names the encryption; other encrypted members get the
    // plain mark.
    if (e.AesEncrypted())
      line += "  (" + EncryptionName(e) + " encrypted)";
    else if (e.Encrypted())
      line += "  (encrypted)";
    io.Out(line + "\n");
    if (options.verbose && !e.comment.empty())
      io.Out("            " + CommentText(e.comment) + "\n");
  }
  io.Out(std::string("----------  ---------  ----") + (options.verbose ? "  " : "  ") + "\n");
  // The total ratio comes from the sums, not from averaging the members: 100 packed to 50 and 300
  // packed to 30 make 80 of 400, so 80%, not 70%.
  io.Out(Format("%10" PRIu64 "  %9" PRIu64 "  %4s  %zu member%s\n", size, packed,
                Ratio(size, packed).c_str(), job.selected.size(),
                job.selected.size() == 1 ? "" : "s"));
}

}  // namespace zunzip

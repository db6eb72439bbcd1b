#include "extract/zunzip/ppmd_member.h"

#include <archive.h>
#include <archive_entry.h>

#include <array>
#include <memory>
#include <span>
#include <vector>

namespace zunzip {

namespace {

// The local header of the one-member stream: signature, version 6.3, no flags, method 98, a
// DOS date of 1980-01-01, no CRC (the caller checks it), the sizes in a Zip64 extra field, and
// a one-letter name.
constexpr size_t kHeaderSize = 30 + 1 + 4 + 16;

void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  Put16(p, static_cast<uint16_t>(v));
  Put16(p + 2, static_cast<uint16_t>(v >> 16));
}
void Put64(uint8_t* p, uint64_t v) {
  Put32(p, static_cast<uint32_t>(v));
  Put32(p + 4, static_cast<uint32_t>(v >> 32));
}

std::array<uint8_t, kHeaderSize> LocalHeader(uint64_t compressed_size, uint64_t uncompressed_size) {
  std::array<uint8_t, kHeaderSize> h{};
  uint8_t* p = h.data();
  Put32(p, 0x04034B50);
  Put16(p + 4, 63);
  Put16(p + 8, kPpmdMethod);
  Put16(p + 12, 0x21);
  Put32(p + 18, 0xFFFFFFFF);  // both sizes are in the Zip64 field
  Put32(p + 22, 0xFFFFFFFF);
  Put16(p + 26, 1);
  Put16(p + 28, 4 + 16);
  p[30] = 'm';
  Put16(p + 31, 0x0001);
  Put16(p + 33, 16);
  Put64(p + 35, uncompressed_size);
  Put64(p + 43, compressed_size);
  return h;
}

struct Feed {
  std::array<uint8_t, kHeaderSize> header;
  bool header_given = false;
  extract::ByteSource* source;
};

la_ssize_t ReadFeed(struct archive*, void* data, const void** buffer) {
  Feed& f = *static_cast<Feed*>(data);
  if (!f.header_given) {
    f.header_given = true;
    *buffer = f.header.data();
    return static_cast<la_ssize_t>(f.header.size());
  }
  std::span<const uint8_t> chunk = f.source->Next();
  *buffer = chunk.data();
  return static_cast<la_ssize_t>(chunk.size());
}

struct Free {
  void operator()(struct archive* a) const { archive_read_free(a); }
};

std::string ErrorText(struct archive* a, const char* otherwise) {
  const char* s = archive_error_string(a);
  return s && *s ? s : otherwise;
}

}  // namespace

extract::Status DecodePpmd(uint64_t compressed_size, uint64_t uncompressed_size,
                           extract::ByteSource& source, extract::ByteSink& sink,
                           std::string* message) {
  using extract::Status;
  std::unique_ptr<struct archive, Free> a(archive_read_new());
  if (!a) {
    *message = "no memory for the PPMd decoder";
    return Status::kInvalidCode;
  }
  Feed feed{LocalHeader(compressed_size, uncompressed_size), false, &source};
  if (archive_read_support_format_zip_streamable(a.get()) != ARCHIVE_OK ||
      archive_read_set_format_option(a.get(), "zip", "ignorecrc32", "1") != ARCHIVE_OK ||
      archive_read_open(a.get(), &feed, nullptr, ReadFeed, nullptr) != ARCHIVE_OK) {
    *message = ErrorText(a.get(), "the PPMd decoder cannot be set up");
    return Status::kInvalidCode;
  }
  struct archive_entry* entry = nullptr;
  if (archive_read_next_header(a.get(), &entry) != ARCHIVE_OK) {
    *message = ErrorText(a.get(), "the PPMd decoder does not take the member");
    return Status::kInvalidCode;
  }
  std::vector<uint8_t> out(1 << 17);
  for (;;) {
    la_ssize_t n = archive_read_data(a.get(), out.data(), out.size());
    if (n == 0) return Status::kDone;
    if (n < 0) {
      *message = ErrorText(a.get(), "damaged PPMd data");
      return Status::kInvalidCode;
    }
    if (!sink.Write({out.data(), static_cast<size_t>(n)})) return Status::kOutputFailed;
  }
}

}  // namespace zunzip

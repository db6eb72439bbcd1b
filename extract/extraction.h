// One archive being unpacked, strictly front to back through its local headers: the library
// that both fronts (the magazine's console lines, zunzip's command line) drive. It holds the
// archive's reader, the output buffer and the decoders, and says what happened instead of
// printing it; the front decides what is shown and whether the program ends.
//
//   Extraction x(archive, inputBuffer, outputBuffer, DataEndRule::kStop);
//   while (x.NextMember() == HeaderResult::kMember) {
//     if (wanted(x.MemberName())) { out = create(...); MemberResult r = x.DecodeMember(out, ev);
//                                   x.FlushOutput(out); ... }
//     else x.SkipMember();
//   }
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "extract/archive_reader.h"
#include "extract/codec/codec.h"
#include "extract/codec/stored.h"
#include "extract/files.h"
#include "extract/local_header.h"
#include "extract/output_buffer.h"

namespace extract {

class UnshrinkDecoder;
class UnreduceDecoder;

constexpr int kIoBufferSize = 8192;  // the magazine's input and output buffers
constexpr int kMaxNameLength = 255;

enum class HeaderResult : uint8_t {
  kMember,        // Header() and MemberName() hold the next member
  kEnd,           // the central directory, or the archive's end
  kBadSignature,  // neither a local nor a central header
  kNameTooLong,   // a name of more than 255 bytes
  kExtraTooLong,  // an extra field of more than 255 bytes
  kCutShort,      // the header, its name or its extra field runs past the archive's end
};

// What a member's decoding tells its front while it runs.
class MemberEvents {
 public:
  virtual void OnProgress(int percent) = 0;  // another tenth of the data was read
  virtual void OnNotice(Notice notice) = 0;  // decoding goes on when this returns

 protected:
  ~MemberEvents() = default;
};

struct MemberResult {
  Status status = Status::kDone;  // kBadParameter: a method these decoders do not know
  uint32_t crc = 0;               // of the bytes written
  int64_t bytesWritten = 0;
  int writeError = 0;  // with kOutputFailed: the DOS error of the write
  int seekError = 0;   // the DOS error of the seek to the next header, or 0
};

class Extraction {
 public:
  // Buffers are the caller's and outlive the extraction. Filling the input buffer starts here.
  Extraction(InputFile& archive, std::span<uint8_t> inputBuffer, std::span<uint8_t> outputBuffer,
             DataEndRule dataEnd);
  ~Extraction();

  HeaderResult NextMember();
  const LocalHeader& Header() const { return header_; }
  const std::string& MemberName() const { return name_; }
  // Past the member's compressed data: 0, or the DOS error of the seek.
  int SkipMember() { return reader_.Skip(header_.compressedSize); }
  static bool MethodKnown(int method) { return method >= 0 && method <= 5; }
  // Decodes the member's data by its method into `out`, never more than the member's declared
  // (uncompressed) size: data that decodes past it is cut there (kSizeExceeded). The read
  // position then goes on to the end of the member's data by its compressed size, wherever
  // the decoder stopped, so a damaged member costs only itself. What is left in the buffer
  // goes with FlushOutput().
  MemberResult DecodeMember(OutputFile& out, MemberEvents& events);
  int FlushOutput(OutputFile& out) { return output_.Flush(out); }

 private:
  MemberResult DecodeByMethod(OutputFile& out, MemberEvents& events);
  template <typename Decoder>
  MemberResult Drive(Decoder& decoder, OutputFile& out, MemberEvents& events);

  ArchiveReader reader_;
  OutputBuffer output_;
  DataEndRule dataEnd_;
  uint8_t probe_ = 0;  // room for one byte past the declared size, to tell a cut
  LocalHeader header_;
  std::string name_;
  StoredCopy stored_;
  // Made on the first member that needs them, and reset for each one after.
  std::unique_ptr<UnshrinkDecoder> unshrink_;
  std::unique_ptr<UnreduceDecoder> unreduce_;
};

}  // namespace extract

/*
 * Walks an archive by its local headers and decodes one member at a time. NextMember leaves the
 * header and name that DecodeMember works from, and the member's data must be decoded or skipped
 * before NextMember is called again, since it reads from the current position. DecodeByMethod
 * readies the output and the reader and picks the decoder; Drive then passes bytes from reader to
 * decoder to output until a final status or a failed write.
 */
#include "extract/extraction.h"

#include <cstring>

#include "extract/codec/unreduce.h"
#include "extract/codec/unshrink.h"

namespace extract {

Extraction::Extraction(InputFile& archive, std::span<uint8_t> inputBuffer,
                       std::span<uint8_t> outputBuffer, DataEndRule dataEnd)
    : reader_(archive, inputBuffer), output_(outputBuffer), dataEnd_(dataEnd) {
  reader_.Fill();
}

Extraction::~Extraction() = default;

HeaderResult Extraction::NextMember() {
  if (reader_.Ended()) return HeaderResult::kEnd;
  uint8_t signature[4];
  reader_.ReadBytes(signature);
  constexpr uint8_t kCentral[4] = {0x50, 0x4B, 0x01, 0x02};
  constexpr uint8_t kLocal[4] = {0x50, 0x4B, 0x03, 0x04};
  if (std::memcmp(signature, kCentral, 4) == 0) {
    reader_.End();
    return HeaderResult::kEnd;
  }
  if (std::memcmp(signature, kLocal, 4) != 0) return HeaderResult::kBadSignature;
  uint8_t fields[26];
  // A header cut short by the archive's end is damaged: no member comes of its FF bytes.
  if (!reader_.ReadBytes(fields)) return HeaderResult::kCutShort;
  header_ = ParseLocalHeader(fields);
  // Checked before the read, because the length comes from the archive and text holds 255 bytes.
  if (header_.nameLength > kMaxNameLength) return HeaderResult::kNameTooLong;
  uint8_t text[kMaxNameLength];
  if (!reader_.ReadBytes(std::span(text).first(header_.nameLength))) return HeaderResult::kCutShort;
  name_.assign(reinterpret_cast<char*>(text), header_.nameLength);
  // The name is already copied to name_, so the extra field can reuse text under the same limit.
  if (header_.extraLength > kMaxNameLength) return HeaderResult::kExtraTooLong;
  // Read past, not used.
  if (!reader_.ReadBytes(std::span(text).first(header_.extraLength)))
    return HeaderResult::kCutShort;
  return HeaderResult::kMember;
}

template <typename Decoder>
MemberResult Extraction::Drive(Decoder& decoder, OutputFile& out, MemberEvents& events) {
  StreamBuffers s;
  MemberResult result;
  auto progress = [&events](int percent) { events.OnProgress(percent); };
  // The cast to 32 bits comes first, so a size with its top bit set is not sign-extended into a
  // huge 64-bit count.
  const uint64_t declared = static_cast<uint32_t>(header_.uncompressedSize);
  for (;;) {
    std::span<uint8_t> room = output_.Room();
    uint64_t allowed = declared - static_cast<uint64_t>(output_.BytesWritten());
    // With 10000 bytes declared and 8192 written, at most 1808 bytes of room are offered.
    if (room.size() > allowed) room = room.first(static_cast<size_t>(allowed));
    // At the declared size the decoder gets one byte of room of its own: a byte put there
    // means the data goes on past the size.
    bool atSize = room.empty();
    s.next_out = atSize ? &probe_ : room.data();
    s.avail_out = atSize ? 1 : room.size();
    size_t given = s.avail_in;
    Status st = decoder.Run(s);
    // The decoder lowers avail_in as it takes bytes, so the difference is what the reader must
    // move past.
    reader_.Consume(given - s.avail_in);
    if (atSize && s.avail_out == 0) {
      result.status = Status::kSizeExceeded;  // the byte past the size is not written
      break;
    }
    // Committed before the status is looked at, so bytes that came with an error or the end are
    // kept too. A probe pass commits nothing.
    int rc = output_.Commit(atSize ? 0 : room.size() - s.avail_out, out);
    reader_.ProgressTo(reader_.CapFetched(decoder.InputFetched()), progress);
    if (rc != 0) {
      result.status = Status::kOutputFailed;
      result.writeError = rc;
      break;
    }
    if (st == Status::kNeedOutput) continue;  // the full buffer was written
    if (st == Status::kNeedInput) {
      std::span<const uint8_t> chunk = reader_.MemberChunk();
      s.next_in = chunk.data();
      s.avail_in = chunk.size();
      // An empty chunk tells the decoder that no more input will come.
      s.final_in = chunk.empty();
      continue;
    }
    if (st == Status::kNotice) {
      events.OnNotice(decoder.LastNotice());
      continue;
    }
    // The first reader had already fetched the byte after the last one it used.
    reader_.ConsumeUpTo(reader_.CapFetched(decoder.InputFetched()));
    result.status = st;
    break;
  }
  result.crc = output_.Crc();
  result.bytesWritten = output_.BytesWritten();
  return result;
}

MemberResult Extraction::DecodeMember(OutputFile& out, MemberEvents& events) {
  MemberResult r = DecodeByMethod(out, events);
  r.seekError = reader_.SkipRestOfMember();
  return r;
}

MemberResult Extraction::DecodeByMethod(OutputFile& out, MemberEvents& events) {
  output_.Begin();
  reader_.BeginMember(header_.compressedSize);
  switch (header_.method) {
    case 0:
      // A negative size counts as 0; cast directly, -1 would become an enormous length.
      stored_.Reset(header_.compressedSize > 0 ? static_cast<uint64_t>(header_.compressedSize) : 0);
      return Drive(stored_, out, events);
    case 1:
      if (!unshrink_)
        unshrink_ = std::make_unique<UnshrinkDecoder>();
      else
        unshrink_->Reset();
      return Drive(*unshrink_, out, events);
    case 2:
    case 3:
    case 4:
    case 5:
      if (!unreduce_) unreduce_ = std::make_unique<UnreduceDecoder>();
      // Methods 2 to 5 are passed as 1 to 4. The size changes with each member, so this reset also
      // follows construction.
      unreduce_->Reset(header_.method - 1, static_cast<uint32_t>(header_.uncompressedSize),
                       dataEnd_);
      return Drive(*unreduce_, out, events);
    default: {
      MemberResult unknown;
      unknown.status = Status::kBadParameter;
      unknown.crc = output_.Crc();
      return unknown;
    }
  }
}

}  // namespace extract

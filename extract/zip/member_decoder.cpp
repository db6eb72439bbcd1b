#include "extract/zip/member_decoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "extract/codec/bzip2.h"
#include "extract/codec/explode.h"
#include "extract/codec/inflate.h"
#include "extract/codec/inflate64.h"
#include "extract/codec/lzma.h"
#include "extract/codec/xz.h"
#include "extract/codec/zstd.h"

namespace extract::zip {

namespace {

// Stored data: a copy, ended by the declared size.
class StoredCopy {
 public:
  explicit StoredCopy(uint64_t declared) : declared_(declared) {}
  Status Run(StreamBuffers& s) {
    for (;;) {
      uint64_t left = declared_ - s.total_out;
      if (left == 0) return Status::kDone;
      if (s.avail_in == 0) return s.final_in ? Status::kDataEnded : Status::kNeedInput;
      if (s.avail_out == 0) return Status::kNeedOutput;
      size_t n = static_cast<size_t>(std::min<uint64_t>({left, s.avail_in, s.avail_out}));
      std::memcpy(s.next_out, s.next_in, n);
      s.next_in += n;
      s.avail_in -= n;
      s.next_out += n;
      s.avail_out -= n;
      s.total_in += n;
      s.total_out += n;
    }
  }
  Notice LastNotice() const { return Notice::kNone; }

 private:
  uint64_t declared_;
};

template <typename D>
class Adapter : public MemberDecoder {
 public:
  template <typename... Args>
  explicit Adapter(Args&&... args) : d_(std::forward<Args>(args)...) {}
  Status Run(StreamBuffers& s) override { return d_.Run(s); }
  Notice LastNotice() const override { return d_.LastNotice(); }

 private:
  D d_;
};

}  // namespace

bool CanDecode(uint16_t method) {
  switch (method) {
    case 0:
    case 6:
    case 8:
    case 9:
    case 12:
    case 14:
    case 93:
    case 95:
      return true;
    default:
      return false;
  }
}

std::unique_ptr<MemberDecoder> MakeDecoder(uint16_t method, uint16_t flags, uint64_t declared) {
  switch (method) {
    case 0:
      return std::make_unique<Adapter<StoredCopy>>(declared);
    case 6:  // the data has no end of its own: a size must be known
      if (declared == kSizeUnknown) return nullptr;
      return std::make_unique<Adapter<Exploder>>(flags, declared);
    case 8:
      return std::make_unique<Adapter<Inflater>>(declared);
    case 9:
      return std::make_unique<Adapter<Inflater64>>(declared);
    case 12:
      return std::make_unique<Adapter<Bunzipper>>(declared);
    case 14:
      return std::make_unique<Adapter<LzmaDecoder>>(declared, (flags & 2) != 0);
    case 93:
      return std::make_unique<Adapter<ZstdDecoder>>(declared);
    case 95:
      return std::make_unique<Adapter<XzDecoder>>(declared);
    default:
      return nullptr;
  }
}

std::optional<uint64_t> FindStreamEnd(const Entry& e, ArchiveFile& file) {
  std::unique_ptr<MemberDecoder> d = MakeDecoder(e.method, e.flags, kSizeUnknown);
  if (!d) return std::nullopt;
  std::vector<uint8_t> in(1 << 16), out(1 << 16);
  StreamBuffers s;
  uint64_t at = e.data_offset;
  for (;;) {
    s.next_out = out.data();
    s.avail_out = out.size();
    Status st = d->Run(s);
    switch (st) {
      case Status::kDone:
        return s.total_in;
      case Status::kNeedOutput:
      case Status::kNotice:
        break;
      case Status::kNeedInput: {
        size_t n = file.ReadAt(at, in);
        at += n;
        s.next_in = in.data();
        s.avail_in = n;
        s.final_in = n == 0;
        break;
      }
      default:
        return std::nullopt;
    }
  }
}

}  // namespace extract::zip

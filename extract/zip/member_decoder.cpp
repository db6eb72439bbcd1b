#include "extract/zip/member_decoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "extract/codec/bzip2.h"
#include "extract/codec/explode.h"
#include "extract/codec/inflate.h"
#include "extract/codec/inflate64.h"
#include "extract/codec/lzma.h"
#include "extract/codec/stored.h"
#include "extract/codec/unreduce.h"
#include "extract/codec/unshrink.h"
#include "extract/codec/xz.h"
#include "extract/codec/zstd.h"

namespace extract::zip {

namespace {

// The legacy decoders are set up for a member by Reset(), not by their constructors.
class Stored {
 public:
  explicit Stored(uint64_t declared) { d_.Reset(declared); }
  Status Run(StreamBuffers& s) { return d_.Run(s); }
  Notice LastNotice() const { return d_.LastNotice(); }

 private:
  StoredCopy d_;
};

class Reduced {
 public:
  Reduced(int factor, uint64_t declared) {
    // Decoding stops where the compressed data ends (the member is damaged then).
    status_ = d_.Reset(factor, static_cast<uint32_t>(std::min<uint64_t>(declared, UINT32_MAX)),
                       DataEndRule::kStop);
  }
  Status Run(StreamBuffers& s) { return status_ == Status::kDone ? d_.Run(s) : status_; }
  Notice LastNotice() const { return d_.LastNotice(); }

 private:
  UnreduceDecoder d_;
  Status status_;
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
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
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
      if (declared == kSizeUnknown) return nullptr;
      return std::make_unique<Adapter<Stored>>(declared);
    case 1:
      return std::make_unique<Adapter<UnshrinkDecoder>>();
    case 2:
    case 3:
    case 4:
    case 5:  // reduce's data has no end of its own either
      if (declared == kSizeUnknown) return nullptr;
      return std::make_unique<Adapter<Reduced>>(method - 1, declared);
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

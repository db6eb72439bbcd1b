// The C face over the extractor's own decoders: each zlegacy_decoder is one block holding the
// stream state and a decoder object of codec.h's shape (the same classes the magazine and
// zunzip run), placed after it. Nothing here decodes; it keeps the feed/take contract and the
// declared size.
#include "extract/zlegacy/zlegacy.h"

#include <cstdlib>
#include <new>

#include "extract/codec/codec.h"
#include "extract/codec/explode.h"
#include "extract/codec/pkcrypt.h"
#include "extract/codec/unreduce.h"
#include "extract/codec/unshrink.h"

using extract::Status;
using extract::StreamBuffers;

namespace {

// What the C face needs of a decoder, for each class.
struct Operations {
  Status (*run)(void* decoder, StreamBuffers& s);
  extract::Notice (*notice)(const void* decoder);
  void (*destroy)(void* decoder);
};

template <typename Decoder>
constexpr Operations kOperationsOf = {
    [](void* d, StreamBuffers& s) { return static_cast<Decoder*>(d)->Run(s); },
    [](const void* d) { return static_cast<const Decoder*>(d)->LastNotice(); },
    [](void* d) { static_cast<Decoder*>(d)->~Decoder(); },
};

void* DefaultAlloc(void*, size_t size) {
  return std::malloc(size);
}
void DefaultFree(void*, void* block) {
  std::free(block);
}

bool IsFinal(zlegacy_result r) {
  return r == ZLEGACY_DONE || r < 0;
}

zlegacy_result ResultOf(Status s) {
  switch (s) {
    case Status::kDone:
      return ZLEGACY_DONE;
    case Status::kNeedInput:
      return ZLEGACY_NEED_INPUT;
    case Status::kNeedOutput:
      return ZLEGACY_NEED_OUTPUT;
    case Status::kDataEnded:
      return ZLEGACY_DATA_ENDED;
    case Status::kStackOverflow:
      return ZLEGACY_STRING_TOO_LONG;
    case Status::kSizeExceeded:
      return ZLEGACY_SIZE_EXCEEDED;
    case Status::kBadPassword:
      return ZLEGACY_BAD_PASSWORD;
    case Status::kBadParameter:
      return ZLEGACY_BAD_PARAMETER;
    default:  // kInvalidCode, and nothing else a decoder ends with
      return ZLEGACY_INVALID_DATA;
  }
}

}  // namespace

struct zlegacy_decoder {
  zlegacy_allocator allocator;
  const Operations* operations;
  void* decoder;      // in the same block, after this header
  StreamBuffers s;    // next_in/avail_in: what was fed and is not used yet
  uint64_t declared;  // the output's bound, or ZLEGACY_UNKNOWN_SIZE
  zlegacy_result status;
  unsigned notices;
};

namespace {

constexpr size_t kHeader = (sizeof(zlegacy_decoder) + 15) & ~size_t{15};

// What a set of parameters makes: the decoder's class (its size, operations and constructor)
// and the output's bound.
struct Plan {
  size_t size = 0;  // of the whole block; 0 when the parameters are out of range
  const Operations* operations = nullptr;
  void (*make)(void* at, const zlegacy_params& p) = nullptr;
  uint64_t declared = ZLEGACY_UNKNOWN_SIZE;
};

template <typename Decoder>
Plan PlanFor(void (*make)(void*, const zlegacy_params&), uint64_t declared) {
  static_assert(alignof(Decoder) <= 16);
  return {kHeader + sizeof(Decoder), &kOperationsOf<Decoder>, make, declared};
}

uint16_t ImplodeFlags(const zlegacy_params& p) {
  return static_cast<uint16_t>(
      (p.implode_dictionary == 8192 ? extract::Exploder::kFlagLargeDictionary : 0) |
      (p.implode_trees == 3 ? extract::Exploder::kFlagLiteralTree : 0));
}

Plan PlanOf(const zlegacy_params& p) {
  switch (p.method) {
    case ZLEGACY_SHRINK:
      // Shrink ends with its data; the declared size bounds it here.
      return PlanFor<extract::UnshrinkDecoder>(
          [](void* at, const zlegacy_params&) { new (at) extract::UnshrinkDecoder(); },
          p.uncompressed_size);
    case ZLEGACY_REDUCE:
      if (p.reduce_factor < 1 || p.reduce_factor > 4 || p.uncompressed_size > UINT32_MAX) return {};
      return PlanFor<extract::UnreduceDecoder>(
          [](void* at, const zlegacy_params& q) {
            auto* d = new (at) extract::UnreduceDecoder();
            d->Reset(static_cast<int>(q.reduce_factor), static_cast<uint32_t>(q.uncompressed_size),
                     extract::DataEndRule::kStop);
          },
          p.uncompressed_size);
    case ZLEGACY_IMPLODE:
      if ((p.implode_dictionary != 4096 && p.implode_dictionary != 8192) ||
          (p.implode_trees != 2 && p.implode_trees != 3) ||
          p.uncompressed_size == ZLEGACY_UNKNOWN_SIZE)
        return {};
      return PlanFor<extract::Exploder>(
          [](void* at, const zlegacy_params& q) {
            new (at) extract::Exploder(ImplodeFlags(q), q.uncompressed_size);
          },
          p.uncompressed_size);
    case ZLEGACY_DECRYPT:
      if ((p.password == nullptr && p.password_size > 0) || p.check_byte > 0xFF) return {};
      return PlanFor<extract::TraditionalDecrypter>(
          [](void* at, const zlegacy_params& q) {
            new (at) extract::TraditionalDecrypter(
                {static_cast<const uint8_t*>(q.password), q.password_size},
                static_cast<uint8_t>(q.check_byte));
          },
          ZLEGACY_UNKNOWN_SIZE);
    default:
      return {};
  }
}

}  // namespace

extern "C" {

zlegacy_result zlegacy_params_for_member(zlegacy_params* params, unsigned method, unsigned flags,
                                         uint64_t uncompressed_size) {
  if (params == nullptr) return ZLEGACY_BAD_PARAMETER;
  *params = zlegacy_params{};
  params->uncompressed_size = uncompressed_size;
  if (method == 1) {
    params->method = ZLEGACY_SHRINK;
  } else if (method >= 2 && method <= 5) {
    params->method = ZLEGACY_REDUCE;
    params->reduce_factor = method - 1;
  } else if (method == 6) {
    params->method = ZLEGACY_IMPLODE;
    params->implode_dictionary = (flags & 0x02) ? 8192 : 4096;
    params->implode_trees = (flags & 0x04) ? 3 : 2;
  } else {
    return ZLEGACY_BAD_PARAMETER;
  }
  return ZLEGACY_DONE;
}

void zlegacy_params_for_decryption(zlegacy_params* params, const void* password,
                                   size_t password_size, unsigned flags, uint32_t crc32,
                                   unsigned dos_time) {
  if (params == nullptr) return;
  *params = zlegacy_params{};
  params->method = ZLEGACY_DECRYPT;
  params->password = password;
  params->password_size = password_size;
  params->check_byte = extract::TraditionalDecrypter::CheckByte(static_cast<uint16_t>(flags), crc32,
                                                                static_cast<uint16_t>(dos_time));
}

size_t zlegacy_memory_needed(const zlegacy_params* params) {
  return params ? PlanOf(*params).size : 0;
}

zlegacy_result zlegacy_create(const zlegacy_params* params, const zlegacy_allocator* allocator,
                              zlegacy_decoder** decoder) {
  if (decoder == nullptr) return ZLEGACY_BAD_CALL;
  *decoder = nullptr;
  if (params == nullptr) return ZLEGACY_BAD_PARAMETER;
  if (allocator && (allocator->alloc == nullptr || allocator->free == nullptr))
    return ZLEGACY_BAD_PARAMETER;
  Plan plan = PlanOf(*params);
  if (plan.size == 0) return ZLEGACY_BAD_PARAMETER;
  zlegacy_allocator a =
      allocator ? *allocator : zlegacy_allocator{DefaultAlloc, DefaultFree, nullptr};
  void* block = a.alloc(a.opaque, plan.size);
  if (block == nullptr) return ZLEGACY_NO_MEMORY;
  auto* d = new (block) zlegacy_decoder{};
  d->allocator = a;
  d->operations = plan.operations;
  d->decoder = static_cast<char*>(block) + kHeader;
  d->declared = plan.declared;
  d->status = ZLEGACY_NEED_INPUT;
  plan.make(d->decoder, *params);
  *decoder = d;
  return ZLEGACY_NEED_INPUT;
}

zlegacy_result zlegacy_feed(zlegacy_decoder* d, const void* input, size_t size, int last) {
  if (d == nullptr || (input == nullptr && size > 0)) return ZLEGACY_BAD_CALL;
  if (IsFinal(d->status)) return d->status;
  if (d->s.avail_in > 0 || d->s.final_in) return ZLEGACY_BAD_CALL;
  d->s.next_in = static_cast<const uint8_t*>(input);
  d->s.avail_in = size;
  d->s.final_in = last != 0;
  return d->status;
}

zlegacy_result zlegacy_take(zlegacy_decoder* d, void* output, size_t room, size_t* produced) {
  if (produced) *produced = 0;
  if (d == nullptr || (output == nullptr && room > 0)) return ZLEGACY_BAD_CALL;
  if (IsFinal(d->status)) return d->status;
  auto* out = static_cast<uint8_t*>(output);
  size_t made = 0;
  for (;;) {
    // The declared size bounds the output here too, for the decoders that end with their data
    // rather than at a size: once it is reached, a byte of room more tells whether the data
    // goes on.
    size_t give = room - made;
    uint8_t probe;
    bool probing = false;
    if (d->declared != ZLEGACY_UNKNOWN_SIZE) {
      uint64_t left = d->declared - d->s.total_out;
      if (left == 0) {
        probing = true;
        give = 1;
      } else if (left < give) {
        give = static_cast<size_t>(left);
      }
    }
    d->s.next_out = probing ? &probe : out + made;
    d->s.avail_out = give;
    Status st = d->operations->run(d->decoder, d->s);
    size_t n = give - d->s.avail_out;
    if (probing) {
      if (n > 0 || st == Status::kNeedOutput) {
        d->s.total_out -= n;
        d->status = ZLEGACY_SIZE_EXCEEDED;
        break;
      }
    } else {
      made += n;
    }
    if (st == Status::kNotice) {
      if (d->operations->notice(d->decoder) == extract::Notice::kShrinkBadEscape)
        d->notices |= ZLEGACY_NOTICE_SHRINK_BAD_ESCAPE;
      continue;
    }
    if (st == Status::kNeedOutput && n > 0 && made < room) continue;  // at the declared size
    d->status = ResultOf(st);
    // A decoder asks for input only once it has used all it was given; at the end of the
    // input that is the end of the data. And a member that ends with its data (shrink) is
    // cut short when that comes before its declared size.
    if (d->status == ZLEGACY_NEED_INPUT && d->s.final_in) d->status = ZLEGACY_DATA_ENDED;
    if (d->status == ZLEGACY_DONE && d->declared != ZLEGACY_UNKNOWN_SIZE &&
        d->s.total_out < d->declared)
      d->status = ZLEGACY_DATA_ENDED;
    break;
  }
  if (produced) *produced = made;
  return d->status;
}

zlegacy_result zlegacy_status(const zlegacy_decoder* d) {
  return d ? d->status : ZLEGACY_BAD_CALL;
}

size_t zlegacy_input_left(const zlegacy_decoder* d) {
  return d ? d->s.avail_in : 0;
}

uint64_t zlegacy_total_in(const zlegacy_decoder* d) {
  return d ? d->s.total_in : 0;
}

uint64_t zlegacy_total_out(const zlegacy_decoder* d) {
  return d ? d->s.total_out : 0;
}

unsigned zlegacy_notices(const zlegacy_decoder* d) {
  return d ? d->notices : 0;
}

void zlegacy_destroy(zlegacy_decoder* d) {
  if (d == nullptr) return;
  zlegacy_allocator a = d->allocator;
  d->operations->destroy(d->decoder);
  d->~zlegacy_decoder();
  a.free(a.opaque, d);
}

const char* zlegacy_result_text(zlegacy_result result) {
  switch (result) {
    case ZLEGACY_DONE:
      return "done";
    case ZLEGACY_NEED_INPUT:
      return "needs more input";
    case ZLEGACY_NEED_OUTPUT:
      return "needs room for output";
    case ZLEGACY_DATA_ENDED:
      return "compressed data ended early";
    case ZLEGACY_INVALID_DATA:
      return "invalid compressed data";
    case ZLEGACY_STRING_TOO_LONG:
      return "string longer than the decoder's stack";
    case ZLEGACY_SIZE_EXCEEDED:
      return "data decodes past the declared size";
    case ZLEGACY_BAD_PASSWORD:
      return "wrong password";
    case ZLEGACY_BAD_PARAMETER:
      return "bad method or parameter";
    case ZLEGACY_NO_MEMORY:
      return "out of memory";
    case ZLEGACY_BAD_CALL:
      return "call out of turn";
  }
  return "unknown result";
}

const char* zlegacy_version(void) {
  return ZLEGACY_VERSION_STRING;
}

}  // extern "C"

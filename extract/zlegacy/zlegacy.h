/* zlegacy: decoders for the earliest ZIP methods, for any program that reads ZIP archives.
 *
 *   shrink   (ZIP method 1)     LZW with codes of 9 to 13 bits and partial clearing
 *   reduce   (methods 2 to 5)   follower sets and repeats, compression factor 1 to 4
 *   implode  (method 6)         4K or 8K dictionary, two or three Shannon-Fano trees
 *   decrypt                     traditional PKWARE encryption (general purpose flag bit 0)
 *
 * Every decoder has one streaming shape. Create it for a method and its parameters, give it
 * the member's compressed bytes with zlegacy_feed() in buffers of any size, and take its output
 * with zlegacy_take() into buffers of any size, until it says ZLEGACY_DONE or fails. The output
 * is the same whichever way input and output are split, one byte at a time included.
 *
 *   - No callbacks: the caller calls in, and nothing calls out.
 *   - No global state: decoders are independent and may be used from different threads.
 *   - One allocation, at create, of the size zlegacy_memory_needed() gives up front (through
 *     the caller's allocator if one is given); decoding itself never allocates.
 *   - No reads past the bytes fed, no writes past the room given, and never more output than
 *     the member's declared size.
 *
 * The decryption filter has the same shape: fed the member's data as stored (the 12-byte
 * encryption header, then the encrypted data), it gives the compressed data, to feed to the
 * method's decoder.
 *
 * C99. The ABI is versioned by the library's soname (libzlegacy.so.1); the structures below
 * are part of it and change only with the major version. */
#ifndef ZLEGACY_H
#define ZLEGACY_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZLEGACY_VERSION_MAJOR 1
#define ZLEGACY_VERSION_MINOR 0
#define ZLEGACY_VERSION_PATCH 0
#define ZLEGACY_VERSION_STRING "1.0.0"

#if defined(ZLEGACY_BUILDING) && defined(__GNUC__)
#define ZLEGACY_API __attribute__((visibility("default")))
#else
#define ZLEGACY_API
#endif

/* What a call ends with. 0 and above: decoding goes on or is complete; below 0: it failed,
 * and every later zlegacy_take() returns the same. */
typedef enum zlegacy_result {
  ZLEGACY_DONE = 0,             /* the member is complete (the filter: its input all used) */
  ZLEGACY_NEED_INPUT = 1,       /* every byte fed is used: feed more, or the last */
  ZLEGACY_NEED_OUTPUT = 2,      /* the output buffer is full: take again */
  ZLEGACY_DATA_ENDED = -1,      /* the compressed data ended before the member was complete */
  ZLEGACY_INVALID_DATA = -2,    /* a code or a tree the method cannot have */
  ZLEGACY_STRING_TOO_LONG = -3, /* shrink: a string longer than the decoder's stack */
  ZLEGACY_SIZE_EXCEEDED = -4,   /* the data decodes past the declared size */
  ZLEGACY_BAD_PASSWORD = -5,    /* decrypt: the header's check byte does not match */
  ZLEGACY_BAD_PARAMETER = -6,   /* a method or parameter out of range */
  ZLEGACY_NO_MEMORY = -7,       /* the allocator gave nothing */
  ZLEGACY_BAD_CALL = -8         /* a call out of turn: see zlegacy_feed() */
} zlegacy_result;

typedef enum zlegacy_method {
  ZLEGACY_SHRINK = 1,
  ZLEGACY_REDUCE = 2,
  ZLEGACY_IMPLODE = 6,
  ZLEGACY_DECRYPT = 256
} zlegacy_method;

/* A declared size that is not known: the output is not bounded (shrink only: reduce and
 * implode have no end code, so their size is needed). */
#define ZLEGACY_UNKNOWN_SIZE UINT64_MAX

typedef struct zlegacy_params {
  zlegacy_method method;
  /* ZLEGACY_SHRINK, ZLEGACY_REDUCE, ZLEGACY_IMPLODE: the member's uncompressed size from its
   * header. Reduce and implode end there; shrink ends with its data, and fails with
   * ZLEGACY_SIZE_EXCEEDED if that decodes to more, ZLEGACY_DATA_ENDED to less (unless the
   * size is ZLEGACY_UNKNOWN_SIZE). */
  uint64_t uncompressed_size;
  unsigned reduce_factor;      /* ZLEGACY_REDUCE: 1 to 4 (ZIP methods 2 to 5) */
  unsigned implode_dictionary; /* ZLEGACY_IMPLODE: 4096 or 8192 (8192 when flag bit 1 is set) */
  unsigned implode_trees;      /* ZLEGACY_IMPLODE: 2 or 3 (3 when flag bit 2 is set) */
  const void* password;        /* ZLEGACY_DECRYPT: the password's bytes as typed */
  size_t password_size;
  unsigned check_byte; /* ZLEGACY_DECRYPT: what the header must end with: zlegacy_check_byte() */
} zlegacy_params;

/* Fills `params` for a member from its header's fields: the compression method, the general
 * purpose flags and the uncompressed size. ZLEGACY_BAD_PARAMETER for a method other than 1
 * to 6. */
ZLEGACY_API zlegacy_result zlegacy_params_for_member(zlegacy_params* params, unsigned method,
                                                     unsigned flags, uint64_t uncompressed_size);

/* Fills `params` for decrypting a member: the password, and the check byte from the member's
 * flags, CRC-32 and DOS time (the high byte of the CRC, or of the time when flag bit 3 is
 * set: the CRC follows the data then, and the packer did not know it yet). The password is
 * read at zlegacy_create() and not kept. */
ZLEGACY_API void zlegacy_params_for_decryption(zlegacy_params* params, const void* password,
                                               size_t password_size, unsigned flags, uint32_t crc32,
                                               unsigned dos_time);

/* Memory, optional: the decoder's one block comes from `alloc` (given `opaque`), and goes back
 * through `free`. The block must be aligned for any type, as malloc()'s are. Without an
 * allocator, malloc() and free(). */
typedef struct zlegacy_allocator {
  void* (*alloc)(void* opaque, size_t size);
  void (*free)(void* opaque, void* block);
  void* opaque;
} zlegacy_allocator;

typedef struct zlegacy_decoder zlegacy_decoder;

/* The bytes zlegacy_create() will ask for with these parameters; 0 when they are out of
 * range. */
ZLEGACY_API size_t zlegacy_memory_needed(const zlegacy_params* params);

/* A decoder for one member. `allocator` may be NULL. On success *decoder is set and
 * ZLEGACY_NEED_INPUT returned; otherwise *decoder is NULL and the result says why. */
ZLEGACY_API zlegacy_result zlegacy_create(const zlegacy_params* params,
                                          const zlegacy_allocator* allocator,
                                          zlegacy_decoder** decoder);

/* Gives the decoder `size` bytes of input; `last` nonzero when no input follows them. The bytes
 * are read by the zlegacy_take() calls that follow and must stay as they are until every one
 * is used (zlegacy_input_left() is 0, which zlegacy_take() returning ZLEGACY_NEED_INPUT
 * says). Feeding while earlier input is left, or after the last, is ZLEGACY_BAD_CALL and
 * changes nothing. Returns the decoder's status. */
ZLEGACY_API zlegacy_result zlegacy_feed(zlegacy_decoder* decoder, const void* input, size_t size,
                                        int last);

/* Decodes into `output`, at most `room` bytes; *produced (may be NULL) is set to the bytes
 * written. Returns ZLEGACY_NEED_OUTPUT when the room was filled (call again), ZLEGACY_NEED_INPUT
 * when the input fed is used up, ZLEGACY_DONE at the end, or why it failed (the bytes decoded
 * before a fault are still given out first, so what comes out does not depend on the split). */
ZLEGACY_API zlegacy_result zlegacy_take(zlegacy_decoder* decoder, void* output, size_t room,
                                        size_t* produced);

/* The decoder's status: what the last zlegacy_take() ended with (ZLEGACY_NEED_INPUT before
 * the first). A zlegacy_feed() out of turn does not change it. */
ZLEGACY_API zlegacy_result zlegacy_status(const zlegacy_decoder* decoder);

/* Bytes of input fed and not yet used; input used and output given in all. After ZLEGACY_DONE,
 * total_in is where the member's data ended: input past it was not read. (After a failure it
 * says how far the decoder read, which may depend on the split by the bytes it looked
 * ahead.) */
ZLEGACY_API size_t zlegacy_input_left(const zlegacy_decoder* decoder);
ZLEGACY_API uint64_t zlegacy_total_in(const zlegacy_decoder* decoder);
ZLEGACY_API uint64_t zlegacy_total_out(const zlegacy_decoder* decoder);

/* Things seen in the data that decoding went past, as bits. */
#define ZLEGACY_NOTICE_SHRINK_BAD_ESCAPE 1u /* code 256 followed by something other than 1, 2 */
ZLEGACY_API unsigned zlegacy_notices(const zlegacy_decoder* decoder);

/* Frees the decoder (NULL is allowed). */
ZLEGACY_API void zlegacy_destroy(zlegacy_decoder* decoder);

/* A short English text for a result. */
ZLEGACY_API const char* zlegacy_result_text(zlegacy_result result);

/* The library's version as "MAJOR.MINOR.PATCH" (the one it was built as, which may be newer
 * than ZLEGACY_VERSION_STRING of the header a program was compiled with). */
ZLEGACY_API const char* zlegacy_version(void);

#ifdef __cplusplus
}
#endif

#endif /* ZLEGACY_H */

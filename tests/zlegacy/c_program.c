/* A C program over the installed library, as another archiver would use it: every member of
 * the archives given is decoded (decrypted first when flag bit 0 is set) with input and output
 * cut into whole, one-byte and random buffers, and must come out the same each time, of its
 * declared size and with its CRC-32.
 *
 *   c_program [-P PASSWORD] -n MEMBERS ARCHIVE...
 *
 * Exits 0 when exactly MEMBERS members were decoded and every one was right. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zlegacy.h>

typedef struct {
  unsigned char* data;
  size_t size;
} bytes;

/* Sizes the file by seeking to its end, then reads it in one go. On success the caller owns
   out->data; after a 0 return *out may be unset. */
static int read_file(const char* path, bytes* out) {
  FILE* f = fopen(path, "rb");
  long size;
  if (f == NULL) return 0;
  if (fseek(f, 0, SEEK_END) != 0 || (size = ftell(f)) < 0 || fseek(f, 0, SEEK_SET) != 0) {
    fclose(f);
    return 0;
  }
  out->size = (size_t)size;
  out->data = malloc(out->size ? out->size : 1);
  if (out->data == NULL || fread(out->data, 1, out->size, f) != out->size) {
    fclose(f);
    return 0;
  }
  fclose(f);
  return 1;
}

static unsigned get16(const unsigned char* p) {
  return (unsigned)p[0] | (unsigned)p[1] << 8;
}
static uint32_t get32(const unsigned char* p) {
  return (uint32_t)get16(p) | (uint32_t)get16(p + 2) << 16;
}

/* Worked out bit by bit and apart from the library, so the library's output is judged
   independently. No bytes give 0. */
static uint32_t crc32_of(const unsigned char* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  size_t i;
  int k;
  for (i = 0; i < n; ++i) {
    c ^= p[i];
    for (k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return ~c;
}

/* How buffers are cut: 0 whole, 1 one byte, 2 random up to 4K, 3 random up to 16. */
static const char* const kSplitNames[] = {"whole", "one byte", "random", "small random"};
/* Shared by the cuts of input and output. check_archive sets it before each decode, so a failure
   repeats exactly; it must not be 0, which the shifts would leave at 0. */
static uint32_t rng_state;
static size_t next_size(int split, size_t whole) {
  rng_state ^= rng_state << 13;
  rng_state ^= rng_state >> 17;
  rng_state ^= rng_state << 5;
  switch (split) {
    case 0:
      return whole;
    case 1:
      return 1;
    case 2:
      return 1 + rng_state % 4096;
    default:
      return 1 + rng_state % 16;
  }
}

/* The decoder's input: the member's bytes, through the decryption filter when it has one. */
typedef struct {
  const unsigned char* data;
  size_t size, used;
  int split;
  zlegacy_decoder* filter;
  unsigned char* middle; /* the filter's output, fed on to the decoder */
} input;

/* ZLEGACY_NEED_INPUT here means that a chunk is ready, even an empty last one; other results end
   the decode. A filtered chunk lies in in->middle and lasts until the next call. */
static zlegacy_result next_input(input* in, const unsigned char** chunk, size_t* n, int* last) {
  if (in->filter == NULL) {
    *n = next_size(in->split, in->size);
    /* With 8 of 10 bytes used, a cut of 5 becomes 2. */
    if (*n > in->size - in->used) *n = in->size - in->used;
    *chunk = in->data + in->used;
    in->used += *n;
    *last = in->used == in->size;
    return ZLEGACY_NEED_INPUT;
  }
  for (;;) {
    size_t room = next_size(in->split, 65536);
    zlegacy_result r;
    free(in->middle);
    in->middle = malloc(room);
    if (in->middle == NULL) return ZLEGACY_NO_MEMORY;
    r = zlegacy_take(in->filter, in->middle, room, n);
    if (r < 0) return r;
    /* A finished filter is passed on even with no bytes, because *last is how the decoder learns
       that its input has ended. */
    if (*n > 0 || r == ZLEGACY_DONE) {
      *chunk = in->middle;
      *last = r == ZLEGACY_DONE;
      return ZLEGACY_NEED_INPUT;
    }
    if (r == ZLEGACY_NEED_INPUT) {
      size_t k = next_size(in->split, in->size);
      if (k > in->size - in->used) k = in->size - in->used;
      zlegacy_feed(in->filter, in->data + in->used, k, in->used + k == in->size);
      in->used += k;
    }
  }
}

/* Filled from the central record. data points into the archive's buffer, so it is not freed
   through this struct and must not outlive that buffer. */
typedef struct {
  unsigned method, flags, dos_time;
  uint32_t crc, packed_size, size;
  const unsigned char* data;
  char name[256];
} member;

/* Decodes one member with one split; the output goes to *out (malloc'd). */
static zlegacy_result decode(const member* m, const char* password, int split, bytes* out) {
  zlegacy_params params;
  zlegacy_decoder* decoder = NULL;
  input in;
  zlegacy_result r;
  size_t capacity = 1024;
  /* Zeroed so that filter and middle are NULL unless set: next_input tests filter, and the cleanup
     passes both on. */
  memset(&in, 0, sizeof in);
  in.data = m->data;
  in.size = m->packed_size;
  in.split = split;
  out->size = 0;
  out->data = malloc(capacity);
  if (m->flags & 1) {
    zlegacy_params filter;
    if (password == NULL) return ZLEGACY_BAD_PASSWORD;
    /* Flags and time go along because bit 3 moves the check byte from the CRC's top byte to the
       time's: CRC 0xAB123456 gives 0xAB, but time 0xCD01 with bit 3 gives 0xCD. */
    zlegacy_params_for_decryption(&filter, password, strlen(password), m->flags, m->crc,
                                  m->dos_time);
    r = zlegacy_create(&filter, NULL, &in.filter);
    if (r != ZLEGACY_NEED_INPUT) return r;
  }
  if (m->method == 0 && in.filter != NULL) {
    /* Stored and encrypted: the filter's output is the member. */
    decoder = in.filter;
    /* Cleared so that next_input hands over the raw bytes and the filter is not destroyed twice. */
    in.filter = NULL;
  } else {
    r = zlegacy_params_for_member(&params, m->method, m->flags, m->size);
    /* The two calls report success differently: ZLEGACY_DONE for the parameters,
       ZLEGACY_NEED_INPUT for a new decoder. */
    if (r == ZLEGACY_DONE) r = zlegacy_create(&params, NULL, &decoder);
    if (r != ZLEGACY_NEED_INPUT) {
      zlegacy_destroy(in.filter);
      return r;
    }
  }
  for (;;) {
    size_t room = next_size(split, 1 << 20), produced = 0;
    const unsigned char* chunk;
    size_t n;
    int last;
    /* Whole buffers ask for 1048576 bytes at once, so the first pass doubles 1024 ten times. */
    if (out->size + room > capacity) {
      while (out->size + room > capacity) capacity *= 2;
      out->data = realloc(out->data, capacity);
    }
    r = zlegacy_take(decoder, out->data + out->size, room, &produced);
    out->size += produced;
    /* The room ran out with input perhaps still held: feeding now would be out of turn and
       refused. */
    if (r == ZLEGACY_NEED_OUTPUT) continue;
    if (r != ZLEGACY_NEED_INPUT) break;
    r = next_input(&in, &chunk, &n, &last);
    if (r != ZLEGACY_NEED_INPUT) break;
    if (zlegacy_feed(decoder, chunk, n, last) != ZLEGACY_NEED_INPUT) {
      r = ZLEGACY_BAD_CALL;
      break;
    }
  }
  zlegacy_destroy(decoder);
  zlegacy_destroy(in.filter);
  free(in.middle);
  return r;
}

/* The members, from the central directory found through the end record. */
static int check_archive(const char* path, const char* password, int* decoded) {
  bytes zip;
  size_t end, at;
  unsigned count, i;
  int ok = 1;
  if (!read_file(path, &zip) || zip.size < 22) {
    fprintf(stderr, "%s: cannot read\n", path);
    return 0;
  }
  /* Searches backwards from the last place a 22-byte record fits, so a trailing comment is stepped
     over. end is unsigned, hence the test for 0 before it is lowered. */
  for (end = zip.size - 22;; --end) {
    if (get32(zip.data + end) == 0x06054B50u) break;
    if (end == 0) {
      fprintf(stderr, "%s: no end record\n", path);
      return 0;
    }
  }
  count = get16(zip.data + end + 10);
  at = get32(zip.data + end + 16);
  for (i = 0; i < count; ++i) {
    member m;
    size_t local, name_size;
    int split;
    bytes first = {NULL, 0};
    if (at + 46 > zip.size || get32(zip.data + at) != 0x02014B50u) {
      fprintf(stderr, "%s: bad central directory\n", path);
      return 0;
    }
    m.flags = get16(zip.data + at + 8);
    m.method = get16(zip.data + at + 10);
    m.dos_time = get16(zip.data + at + 12);
    /* CRC and sizes come from the central record, since a local header may hold zeros when bit 3
       is set. */
    m.crc = get32(zip.data + at + 16);
    m.packed_size = get32(zip.data + at + 20);
    m.size = get32(zip.data + at + 24);
    name_size = get16(zip.data + at + 28);
    local = get32(zip.data + at + 42);
    memcpy(m.name, zip.data + at + 46, name_size < 255 ? name_size : 255);
    m.name[name_size < 255 ? name_size : 255] = '\0';
    /* 46 fixed bytes, then name, extra field and comment: a 5-byte name alone moves at by 51. */
    at += 46 + name_size + get16(zip.data + at + 30) + get16(zip.data + at + 32);
    if (local + 30 > zip.size) return 0;
    /* Uses the local header's own lengths, since its extra field can differ from the central one. */
    local += 30 + get16(zip.data + local + 26) + get16(zip.data + local + 28);
    if (local + m.packed_size > zip.size) return 0;
    m.data = zip.data + local;
    for (split = 0; split < 4; ++split) {
      bytes out;
      zlegacy_result r;
      rng_state = 2463534242u;
      r = decode(&m, password, split, &out);
      if (r != ZLEGACY_DONE || out.size != m.size || crc32_of(out.data, out.size) != m.crc ||
          (first.data && memcmp(first.data, out.data, out.size) != 0)) {
        fprintf(stderr, "%s: %s (method %u, %s buffers): %s, %lu bytes of %lu\n", path, m.name,
                m.method, kSplitNames[split], zlegacy_result_text(r), (unsigned long)out.size,
                (unsigned long)m.size);
        ok = 0;
      }
      if (first.data == NULL)
        first = out;
      else
        free(out.data);
    }
    free(first.data);
    ++*decoded;
  }
  free(zip.data);
  return ok;
}

/* The library's own promises: its version, and one block of the told size from the caller's
 * allocator. */
static size_t asked;
static void* counting_alloc(void* opaque, size_t size) {
  ++*(int*)opaque;
  asked = size;
  return malloc(size);
}
static void counting_free(void* opaque, void* block) {
  --*(int*)opaque;
  free(block);
}

static int check_library(void) {
  int blocks = 0;
  zlegacy_allocator a;
  zlegacy_params p;
  zlegacy_decoder* d;
  a.alloc = counting_alloc;
  a.free = counting_free;
  a.opaque = &blocks;
  if (strcmp(zlegacy_version(), ZLEGACY_VERSION_STRING) != 0) {
    fprintf(stderr, "library %s, header %s\n", zlegacy_version(), ZLEGACY_VERSION_STRING);
    return 0;
  }
  /* Imploded with an 8K dictionary and three trees; nothing is fed, so one block must be live
     after creation and none after zlegacy_destroy. */
  zlegacy_params_for_member(&p, 6, 6, 100);
  if (zlegacy_create(&p, &a, &d) != ZLEGACY_NEED_INPUT || blocks != 1 ||
      asked != zlegacy_memory_needed(&p)) {
    fprintf(stderr, "the allocator was not used as told\n");
    return 0;
  }
  zlegacy_destroy(d);
  return blocks == 0;
}

int main(int argc, char** argv) {
  const char* password = NULL;
  int expected = -1, decoded = 0, ok = 1, i = 1;
  /* Options come in pairs, so i + 1 < argc guards the value read; an unknown option is skipped
     along with its value. */
  for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
    if (strcmp(argv[i], "-P") == 0) password = argv[i + 1];
    if (strcmp(argv[i], "-n") == 0) expected = atoi(argv[i + 1]);
  }
  if (i >= argc || expected < 0) {
    fprintf(stderr, "usage: c_program [-P PASSWORD] -n MEMBERS ARCHIVE...\n");
    return 2;
  }
  ok = check_library();
  /* &= runs the check even after a failure, so later archives are still reported and counted. */
  for (; i < argc; ++i) ok &= check_archive(argv[i], password, &decoded);
  /* Catches an archive that lists fewer members than expected, which would otherwise pass. */
  if (decoded != expected) {
    fprintf(stderr, "%d members decoded, %d expected\n", decoded, expected);
    ok = 0;
  }
  printf("zlegacy %s: %d members, %s\n", zlegacy_version(), decoded, ok ? "all exact" : "FAILED");
  return ok ? 0 : 1;
}

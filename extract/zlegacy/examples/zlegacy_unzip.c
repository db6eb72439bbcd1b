/* zlegacy_unzip: writes one member of a ZIP archive to standard output, as an archiver that
 * already calls zlib for deflate would add the legacy methods: zlib's raw inflate for method 8,
 * zlegacy for methods 1 to 6, and zlegacy's decryption filter in front of either when the
 * member is encrypted. The member's bytes are streamed from the file in small buffers.
 *
 *   zlegacy_unzip ARCHIVE MEMBER [PASSWORD] > FILE
 *
 * Build: cc -std=c99 zlegacy_unzip.c $(pkg-config --cflags --libs zlegacy zlib)
 * Exit status 0 when the member came out whole with its CRC-32, 1 otherwise. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zlegacy.h>
#include <zlib.h>

enum { kChunk = 16384 };

static unsigned get16(const unsigned char* p) {
  return (unsigned)p[0] | (unsigned)p[1] << 8;
}
static unsigned long get32(const unsigned char* p) {
  return (unsigned long)get16(p) | (unsigned long)get16(p + 2) << 16;
}

/* What the central directory says of a member. */
typedef struct {
  unsigned flags, method, dos_time;
  unsigned long crc, packed_size, size, local_offset;
} entry;

/* Finds `name` through the end record and the central directory. */
static int find_member(FILE* f, const char* name, entry* e) {
  unsigned char tail[65557], header[46];
  long size, start, at;
  size_t got, i, name_size = strlen(name);
  unsigned count, k;
  if (fseek(f, 0, SEEK_END) != 0 || (size = ftell(f)) < 22) return 0;
  start = size > (long)sizeof tail ? size - (long)sizeof tail : 0;
  if (fseek(f, start, SEEK_SET) != 0) return 0;
  got = fread(tail, 1, sizeof tail, f);
  for (i = got - 22;; --i) {
    if (get32(tail + i) == 0x06054B50ul) break;
    if (i == 0) return 0;
  }
  count = get16(tail + i + 10);
  at = (long)get32(tail + i + 16);
  for (k = 0; k < count; ++k) {
    char stored[256];
    unsigned n, extra, comment;
    if (fseek(f, at, SEEK_SET) != 0 || fread(header, 1, 46, f) != 46 ||
        get32(header) != 0x02014B50ul)
      return 0;
    n = get16(header + 28);
    extra = get16(header + 30);
    comment = get16(header + 32);
    if (n == name_size && n < sizeof stored && fread(stored, 1, n, f) == n &&
        memcmp(stored, name, n) == 0) {
      e->flags = get16(header + 8);
      e->method = get16(header + 10);
      e->dos_time = get16(header + 12);
      e->crc = get32(header + 16);
      e->packed_size = get32(header + 20);
      e->size = get32(header + 24);
      e->local_offset = get32(header + 42);
      return 1;
    }
    at += 46L + (long)n + (long)extra + (long)comment;
  }
  return 0;
}

/* The method's stage: takes compressed bytes, writes what they decode to. */
typedef struct {
  unsigned method;
  zlegacy_decoder* legacy; /* methods 1 to 6 */
  z_stream z;              /* method 8 */
  unsigned long written, crc;
  int done, failed;
  const char* why;
} method_stage;

static void put(method_stage* m, const unsigned char* bytes, size_t n) {
  fwrite(bytes, 1, n, stdout);
  m->written += (unsigned long)n;
  m->crc = crc32(m->crc, bytes, (uInt)n);
}

/* Decodes `n` bytes; `last` when the member's data ends with them. */
static void push(method_stage* m, const unsigned char* in, size_t n, int last) {
  unsigned char out[kChunk];
  if (m->done || m->failed) return;
  if (m->method == 0) {
    put(m, in, n);
    m->done = last;
  } else if (m->method == 8) {
    m->z.next_in = (unsigned char*)in;
    m->z.avail_in = (uInt)n;
    do {
      int r;
      m->z.next_out = out;
      m->z.avail_out = sizeof out;
      r = inflate(&m->z, Z_NO_FLUSH);
      put(m, out, sizeof out - m->z.avail_out);
      if (r == Z_STREAM_END) {
        m->done = 1;
        return;
      }
      if (r != Z_OK && r != Z_BUF_ERROR) {
        m->failed = 1;
        m->why = "invalid deflate data";
        return;
      }
    } while (m->z.avail_out == 0 || m->z.avail_in > 0);
    if (last) {
      m->failed = 1;
      m->why = "compressed data ended early";
    }
  } else {
    zlegacy_result r = zlegacy_feed(m->legacy, in, n, last);
    while (r >= 0) {
      size_t produced;
      r = zlegacy_take(m->legacy, out, sizeof out, &produced);
      put(m, out, produced);
      if (r == ZLEGACY_DONE) m->done = 1;
      if (r != ZLEGACY_NEED_OUTPUT) break;
    }
    if (r < 0) {
      m->failed = 1;
      m->why = zlegacy_result_text(r);
    }
  }
}

int main(int argc, char** argv) {
  FILE* f;
  entry e;
  unsigned char local[30], raw[kChunk], plain[kChunk];
  unsigned long left;
  method_stage m;
  zlegacy_decoder* decrypt = NULL;
  if (argc < 3 || argc > 4) {
    fprintf(stderr, "usage: zlegacy_unzip ARCHIVE MEMBER [PASSWORD] > FILE\n");
    return 2;
  }
  if ((f = fopen(argv[1], "rb")) == NULL || !find_member(f, argv[2], &e)) {
    fprintf(stderr, "zlegacy_unzip: no member %s in %s\n", argv[2], argv[1]);
    return 1;
  }
  if (fseek(f, (long)e.local_offset, SEEK_SET) != 0 || fread(local, 1, 30, f) != 30 ||
      get32(local) != 0x04034B50ul ||
      fseek(f, (long)(get16(local + 26) + get16(local + 28)), SEEK_CUR) != 0) {
    fprintf(stderr, "zlegacy_unzip: bad local header\n");
    return 1;
  }

  memset(&m, 0, sizeof m);
  m.method = e.method;
  m.crc = crc32(0, NULL, 0);
  if (e.method == 8) {
    if (inflateInit2(&m.z, -15) != Z_OK) return 1;
  } else if (e.method != 0) {
    zlegacy_params p;
    if (zlegacy_params_for_member(&p, e.method, e.flags, e.size) != ZLEGACY_DONE ||
        zlegacy_create(&p, NULL, &m.legacy) != ZLEGACY_NEED_INPUT) {
      fprintf(stderr, "zlegacy_unzip: method %u is not one this program reads\n", e.method);
      return 1;
    }
  }
  if (e.flags & 1) {
    zlegacy_params p;
    if (argc < 4) {
      fprintf(stderr, "zlegacy_unzip: %s is encrypted: give the password\n", argv[2]);
      return 1;
    }
    zlegacy_params_for_decryption(&p, argv[3], strlen(argv[3]), e.flags, e.crc, e.dos_time);
    if (zlegacy_create(&p, NULL, &decrypt) != ZLEGACY_NEED_INPUT) return 1;
  }

  /* The member's data, a buffer at a time: through the filter when encrypted, then the method. */
  for (left = e.packed_size; !m.done && !m.failed;) {
    size_t n = left < sizeof raw ? (size_t)left : sizeof raw;
    int last;
    if (fread(raw, 1, n, f) != n) {
      m.failed = 1;
      m.why = "the archive ends inside the member";
      break;
    }
    left -= (unsigned long)n;
    last = left == 0;
    if (decrypt == NULL) {
      push(&m, raw, n, last);
      continue;
    }
    zlegacy_feed(decrypt, raw, n, last);
    for (;;) {
      size_t produced;
      zlegacy_result r = zlegacy_take(decrypt, plain, sizeof plain, &produced);
      if (r < 0) {
        m.failed = 1;
        m.why = zlegacy_result_text(r);
        break;
      }
      push(&m, plain, produced, r == ZLEGACY_DONE);
      if (r != ZLEGACY_NEED_OUTPUT) break;
    }
  }
  fclose(f);
  zlegacy_destroy(decrypt);
  zlegacy_destroy(m.legacy);
  if (e.method == 8) inflateEnd(&m.z);
  if (!m.failed && (fflush(stdout) != 0 || ferror(stdout))) {
    m.failed = 1;
    m.why = "cannot write the output";
  }
  if (!m.failed && (!m.done || m.written != e.size || m.crc != e.crc)) {
    m.failed = 1;
    m.why = m.crc != e.crc ? "CRC-32 does not match" : "size does not match";
  }
  if (m.failed) {
    fprintf(stderr, "zlegacy_unzip: %s: %s\n", argv[2], m.why);
    return 1;
  }
  return 0;
}

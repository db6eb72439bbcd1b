// What the extraction needs of the files it reads and writes. Each front supplies its own: the
// magazine's and zunzip's are DOS files (dos_files.h), the tests' and the fuzzers' are memory.
// Every call answers 0 or a DOS error code.
#pragma once
#include <cstdint>
#include <span>

namespace extract {

class InputFile {
 public:
  // Up to to.size() bytes from the current position (a DOS read: at most 4 GB less a byte);
  // `got` is 0 at the end of the file.
  virtual int Read(std::span<uint8_t> to, uint32_t* got) = 0;
  virtual int Position(int64_t* at) = 0;
  virtual int Seek(int64_t at) = 0;

 protected:
  ~InputFile() = default;
};

class OutputFile {
 public:
  // All of the bytes, or an error (a short write is 101, the disk full).
  virtual int Write(std::span<const uint8_t> bytes) = 0;

 protected:
  ~OutputFile() = default;
};

}  // namespace extract

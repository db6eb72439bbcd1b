// Archives made in the test set-up by Debian's packers (7zz for Deflate64, zip for traditional
// encryption) from sample files of the kinds users pack: the other encoders our decoders are
// checked against.
#pragma once
#include <string>
#include <vector>

#include "codec_test_support.h"

namespace codec_test {

struct SampleFile {
  std::string name;
  Bytes bytes;
};

// The sample files: text, an executable, noise, long runs, a block repeated far back, one byte.
const std::vector<SampleFile>& SampleFiles();
const Bytes* SampleBytes(const std::string& name);

// The folder holding the archives below, made once per test process; empty (with the reason in
// `why`) when a packer is missing.
//   d64.zip     7zz -mm=Deflate64, every sample
//   enc0.zip    7zz -mm=Copy -mem=ZipCrypto: stored and encrypted, the CRC's check byte
//   zip0.zip    zip -0 -P: the same by zip, which sets bit 3 (the time's check byte)
//   encd.zip    zip -P, deflated and encrypted
//   encpipe.zip zip -0 -P to a pipe: bit 3 set, the time's check byte
//   d64enc.zip  7zz -mm=Deflate64 -mem=ZipCrypto: encrypted Deflate64
std::string MadeArchives(std::string* why);
extern const char* const kPassword;

}  // namespace codec_test

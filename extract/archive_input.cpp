#include "extract/archive_input.h"

#include <cmath>

#include "extract/io_report.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/program.h"
#include "platform/terminal_console.h"

namespace extract {
namespace {

struct InputState {
  uint8_t* buffer = nullptr;
  platform::DosFile file;
  bool open = false;
  int next = 1;   // 1-based index of the next unread byte
  int count = 0;  // bytes the last read delivered
  bool ended = false;
  // The current member's compressed data. Kept wider than the header's 32 bits so that a
  // damaged negative size counts down without overflowing.
  int64_t left = 0;
  int32_t size = 0;
  int64_t nextProgress = -1;  // `left` at which the next percentage is due; -1: none
  int32_t step = 0;
};

InputState in;

void FillInputBuffer() {
  uint32_t got = 0;
  int rc = platform::ReadBlock(in.file, in.buffer, kIoBufferSize, &got);
  if (rc != 0) platform::RuntimeError(rc, "FillInputBuffer");
  in.count = static_cast<int>(got);
  if (got == 0) in.ended = true;
  in.next = 1;
}

// The member's line ends in four blanks; the percentage takes their place and the cursor
// comes back to where it was.
void ShowProgress() {
  platform::PlaceCursor(platform::CursorColumn() - 4, platform::CursorRow());
  platform::WriteNumber(ProgressPercent(in.left, in.size), 3);
  platform::WriteText("%");
  platform::FlushOutput();
}

// A terminal that is not a screen (a pipe, a log file) gets no percentages: it cannot take
// them back.
bool ProgressWanted() {
  return !platform::TerminalConsoleActive() || platform::terminal::OutputIsTerminal();
}

}  // namespace

void AttachInputBuffer(uint8_t* buffer) {
  in.buffer = buffer;
}

bool OpenArchive(const std::string& name) {
  platform::SetFileMode(0x40);
  int rc = platform::OpenFile(in.file, name, 1);
  SetIoResult(rc);
  if (!ReportIoResult()) return false;
  in.open = true;
  in.ended = false;
  FillInputBuffer();
  return true;
}

void CloseArchive() {
  if (!in.open) return;
  in.open = false;
  SetIoResult(platform::CloseFile(in.file));
  ReportIoResult();
}

bool ArchiveOpen() {
  return in.open;
}

void CloseArchiveQuietly() {
  if (!in.open) return;
  in.open = false;
  platform::CloseFile(in.file);
}

bool InputEnded() {
  return in.ended;
}
void EndInput() {
  in.ended = true;
}

int NextArchiveByte() {
  // Once ended, the archive stays ended: no later read clears the flag.
  if (in.ended) return -1;
  if (in.next > in.count) {
    FillInputBuffer();
    if (in.ended) return -1;
  }
  return in.buffer[in.next++ - 1];
}

void ReadArchiveBytes(uint8_t* destination, int count) {
  for (int i = 0; i < count; ++i) destination[i] = static_cast<uint8_t>(NextArchiveByte());
}

void SkipArchiveBytes(int64_t count) {
  if (count < 0) {
    // Only a damaged header asks to go backwards. Going back could walk the same headers
    // for ever, so the archive counts as ended there.
    in.ended = true;
    return;
  }
  if (in.ended) return;
  if (in.next + count <= in.count) {
    in.next += static_cast<int>(count);
    return;
  }
  int64_t position = 0;
  int rc = platform::FilePosition(in.file, &position);
  if (rc != 0) platform::RuntimeError(rc, "SkipArchiveBytes");
  int64_t unread = in.count - in.next + 1;
  rc = platform::SeekFile(in.file, position - unread + count);
  SetIoResult(rc);
  if (!ReportIoResult()) platform::EndProgram(0);
  FillInputBuffer();
}

void BeginMemberData(int32_t compressedSize) {
  in.left = compressedSize;
  in.size = compressedSize;
  in.step = compressedSize / 10;
  // Due whenever the bytes left are a multiple of the step. Members of fewer than ten bytes
  // have a step of 0 and show no percentage.
  in.nextProgress = (in.step > 0 && ProgressWanted()) ? in.left - in.left % in.step : -1;
}

int ReadCompressedByte() {
  if (in.left == 0) return -1;
  int b = NextArchiveByte();
  if (in.left == in.nextProgress) {
    ShowProgress();
    in.nextProgress -= in.step;
  }
  --in.left;
  return b;
}

int64_t CompressedLeft() {
  return in.left;
}

int ProgressPercent(int64_t left, int32_t size) {
  // Halves round away from zero, as the run-time's Round does.
  return 100 - static_cast<int>(std::lround(static_cast<double>(left) / size * 100.0));
}

}  // namespace extract

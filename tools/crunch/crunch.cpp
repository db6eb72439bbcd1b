// Crunches 80x25 text screens drawn as .ans files into the encoding that ExpandScreen
// decodes, and writes them as one C++ source of the arrays assets.h declares.
//
//   crunch OUT.cpp SCREEN [SCREEN...]
//   SCREEN: --name NAME --file FILE.ans [--rows A-B] [--columns A-B] [--blank-columns A-B]
//           [--cleared]
//
// --rows and --columns (1-based, inclusive; columns always start at 1, because a line can
// only be drawn from its first cell) bound what the screen may write; every other cell of
// the art must be blank on black. --cleared says the screen is drawn over a cleared screen,
// so blanks on black at the end of a line are left out. Without it every cell of the rows
// is written, as the screen is drawn over whatever was there. --blank-columns names columns
// that must hold blanks (they are written, to reach the art to their right).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ansi.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;

struct Range {
  int first = 1;
  int last = 0;
  bool Holds(int n) const { return n >= first && n <= last; }
};

struct ScreenJob {
  std::string name;
  std::string file;
  Range rows{1, kRows};
  Range columns{1, kColumns};
  Range blankColumns{1, 0};
  bool cleared = false;
};

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "crunch: %s\n", message.c_str());
  std::exit(1);
}

Range ParseRange(const char* text, int limit) {
  Range r;
  char dash = 0;
  if (std::sscanf(text, "%d%c%d", &r.first, &dash, &r.last) != 3 || dash != '-' || r.first < 1 ||
      r.last > limit || r.first > r.last) {
    Fail(std::string("bad range ") + text);
  }
  return r;
}

std::vector<uint8_t> RenderAnsi(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read " + path);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // As TYPE does, stop at the first Ctrl-Z, so a SAUCE record is never drawn.
  size_t end = bytes.find('\x1A');
  if (end != std::string::npos) bytes.resize(end);
  std::vector<uint8_t> cells(kColumns * kRows * 2);
  for (size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = ' ';
    cells[i + 1] = 0x07;
  }
  platform::AnsiScreen screen;
  platform::AnsiReset(screen, cells.data());
  platform::AnsiFeed(screen, bytes);
  return cells;
}

bool IsFree(const uint8_t* cell) {
  return cell[0] == ' ' && (cell[1] & 0xF0) == 0;
}

std::string Where(const ScreenJob& job, int row, int column) {
  return job.file + ": row " + std::to_string(row) + ", column " + std::to_string(column);
}

void Check(const ScreenJob& job, const std::vector<uint8_t>& cells) {
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const uint8_t* cell = &cells[((row - 1) * kColumns + column - 1) * 2];
      bool inside = job.rows.Holds(row) && job.columns.Holds(column);
      if (!inside && !IsFree(cell))
        Fail(Where(job, row, column) + " lies outside the screen's cells");
      if (inside && (cell[1] & 0x80)) Fail(Where(job, row, column) + " blinks");
      if (inside && job.blankColumns.Holds(column) && cell[0] != ' ')
        Fail(Where(job, row, column) + " must be blank");
    }
  }
}

class Encoder {
 public:
  std::vector<uint8_t> bytes;

  void Cells(const uint8_t* cells, int count) {
    for (int i = 0; i < count;) {
      uint8_t ch = cells[i * 2];
      uint8_t attribute = cells[i * 2 + 1];
      Colour(attribute);
      int run = 1;
      while (i + run < count && run < 256 && cells[(i + run) * 2] == ch &&
             cells[(i + run) * 2 + 1] == attribute) {
        ++run;
      }
      if (ch == ' ' && run >= 3) {
        Put(0x19, run - 1);
      } else if (ch < 0x20 || run >= 4) {
        Put(0x1A, run - 1, ch);  // codes below 20h can only be drawn by a run
      } else {
        for (int k = 0; k < run; ++k) Put(ch);
      }
      i += run;
    }
  }
  void NewLine() { Put(0x18); }
  // The decoder starts in black on black, so a screen names both colours first.
  void Start(uint8_t attribute) {
    Put(attribute & 0x0F, 0x10 | ((attribute >> 4) & 7));
    current_ = attribute;
  }

 private:
  uint8_t current_ = 0;

  void Colour(uint8_t attribute) {
    if ((attribute & 0x0F) != (current_ & 0x0F)) Put(attribute & 0x0F);
    if ((attribute & 0x70) != (current_ & 0x70)) Put(0x10 | ((attribute >> 4) & 7));
    current_ = attribute;
  }
  void Put(int a) { bytes.push_back(static_cast<uint8_t>(a)); }
  void Put(int a, int b) { Put(a), Put(b); }
  void Put(int a, int b, int c) { Put(a), Put(b), Put(c); }
};

std::vector<uint8_t> Crunch(const ScreenJob& job) {
  std::vector<uint8_t> cells = RenderAnsi(job.file);
  Check(job, cells);
  int lineEnds[kRows] = {};
  int firstRow = -1;
  for (int row = 1; row <= kRows; ++row) {
    if (!job.rows.Holds(row)) continue;
    const uint8_t* line = &cells[(row - 1) * kColumns * 2];
    int end = job.columns.last;
    if (job.cleared) {
      while (end > 0 && IsFree(&line[(end - 1) * 2])) --end;
    }
    lineEnds[row - 1] = end;
    if (end > 0 && firstRow < 0) firstRow = row;
  }
  Encoder encoder;
  encoder.Start(firstRow < 0 ? 0x07 : cells[(firstRow - 1) * kColumns * 2 + 1]);
  for (int row = 1; row <= kRows; ++row) {
    encoder.Cells(&cells[(row - 1) * kColumns * 2], lineEnds[row - 1]);
    encoder.NewLine();
  }
  if (encoder.bytes.size() > 0xFFFF) Fail(job.file + " crunches to more than 65,535 bytes");
  return encoder.bytes;
}

void WriteSource(const char* path, const std::vector<ScreenJob>& jobs,
                 const std::vector<std::vector<uint8_t>>& streams) {
  FILE* out = std::fopen(path, "w");
  if (!out) Fail(std::string("cannot write ") + path);
  std::fprintf(out, "// Made by crunch from the .ans files in assets/screens; edit those.\n");
  std::fprintf(out, "#include \"assets/assets.h\"\n\nnamespace assets {\n");
  for (size_t j = 0; j < jobs.size(); ++j) {
    std::fprintf(out, "\nconst uint8_t %s[] = {", jobs[j].name.c_str());
    for (size_t i = 0; i < streams[j].size(); ++i) {
      std::fprintf(out, "%s0x%02X,", i % 16 ? " " : "\n    ", streams[j][i]);
    }
    std::fprintf(out, "\n};\nconst uint16_t %sLength = %zu;\n", jobs[j].name.c_str(),
                 streams[j].size());
  }
  std::fprintf(out, "\n}  // namespace assets\n");
  if (std::fclose(out) != 0) Fail(std::string("cannot write ") + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) Fail("usage: crunch OUT.cpp --name NAME --file FILE.ans [options] ...");
  std::vector<ScreenJob> jobs;
  for (int i = 2; i < argc; ++i) {
    std::string option = argv[i];
    if (option == "--cleared") {
      if (jobs.empty()) Fail("--cleared before --name");
      jobs.back().cleared = true;
      continue;
    }
    if (i + 1 >= argc) Fail(option + " needs a value");
    const char* value = argv[++i];
    if (option == "--name") {
      jobs.push_back(ScreenJob{});
      jobs.back().name = value;
      continue;
    }
    if (jobs.empty()) Fail(option + " before --name");
    ScreenJob& job = jobs.back();
    if (option == "--file") {
      job.file = value;
    } else if (option == "--rows") {
      job.rows = ParseRange(value, kRows);
    } else if (option == "--columns") {
      job.columns = ParseRange(value, kColumns);
      if (job.columns.first != 1) Fail("a screen's columns start at 1");
    } else if (option == "--blank-columns") {
      job.blankColumns = ParseRange(value, kColumns);
    } else {
      Fail("unknown option " + option);
    }
  }
  if (jobs.empty()) Fail("no screen named");
  std::vector<std::vector<uint8_t>> streams;
  for (const ScreenJob& job : jobs) {
    if (job.file.empty()) Fail(job.name + " has no --file");
    streams.push_back(Crunch(job));
  }
  WriteSource(argv[1], jobs, streams);
  return 0;
}

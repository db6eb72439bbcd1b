// Running the real zunzip in a scratch folder, and reading what it left.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "../zip/zip_builder.h"

namespace zunzip_test {

using zip_test::Bytes;

struct RunResult {
  int code = -1;
  std::string out, err;
};

// A fresh empty folder.
std::string Scratch();
// zunzip ARGS in `dir`, standard input from `input` (not a terminal).
RunResult Zunzip(const std::string& dir, const std::vector<std::string>& args,
                 const std::string& input = "");
// A shell command in `dir`; true when it exits 0.
bool Shell(const std::string& dir, const std::string& command);
bool Have(const std::string& program);

void Write(const std::string& path, const Bytes& bytes);
void Write(const std::string& path, const std::string& text);
std::string Read(const std::string& path);
bool Exists(const std::string& path);
// Every regular file below `dir`, relative path to content; links as "-> target".
std::map<std::string, std::string> Tree(const std::string& dir);

// A minimal JSON reader for the --json lines: one object of strings, numbers and booleans.
struct JsonObject {
  std::map<std::string, std::string> strings;
  std::map<std::string, double> numbers;
  std::map<std::string, bool> booleans;
};
bool ParseJsonObject(const std::string& line, JsonObject* out);
std::vector<JsonObject> ParseJsonLines(const std::string& text, bool* ok);

}  // namespace zunzip_test

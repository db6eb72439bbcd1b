/*
 * Runs the zunzip program through the shell inside a scratch folder, captures its exit code and
 * both output streams, and reads back the files and JSON lines it leaves. A run's input and
 * outputs travel through `.run` files in that same folder; they are deleted before the result is
 * returned, and the folder walk skips such names at its top. The JSON reader moves one cursor
 * along a line and sorts the values into maps by their type.
 */
#include "cli_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zunzip_test {

namespace fs = std::filesystem;

namespace {

// Closes the quote, adds an escaped one and reopens it: it's becomes 'it'\''s', so the shell
// passes the text on as one word.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

std::string Scratch() {
  std::string pattern = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
  pattern += "/zunzip_test.XXXXXX";
  // mkdtemp writes the chosen name over the six X's, so it needs a writable buffer that ends in a
  // NUL.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) std::abort();
  return name.data();
}

RunResult Zunzip(const std::string& dir, const std::vector<std::string>& args,
                 const std::string& input) {
  static int counter = 0;
  std::string base = dir + "/.run" + std::to_string(++counter);
  Write(base + ".in", input);
  std::string command = "cd " + Quote(dir) + " && " + Quote(ZUNZIP);
  for (const std::string& a : args) command += " " + Quote(a);
  command +=
      " <" + Quote(base + ".in") + " >" + Quote(base + ".out") + " 2>" + Quote(base + ".err");
  int status = std::system(command.c_str());
  RunResult r;
  // Exit statuses end at 255, so 1000 cannot be mistaken for one of them.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 1000;
  r.out = Read(base + ".out");
  r.err = Read(base + ".err");
  fs::remove(base + ".in");
  fs::remove(base + ".out");
  fs::remove(base + ".err");
  return r;
}

bool Shell(const std::string& dir, const std::string& command) {
  // The parentheses put the whole command, with all its parts, under the one redirection.
  return std::system(("cd " + Quote(dir) + " && (" + command + ") >/dev/null 2>&1").c_str()) == 0;
}

bool Have(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

void Write(const std::string& path, const Bytes& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Write(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

std::string Read(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  // A missing file reads as an empty string; Exists tells the two apart.
  s << f.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a dangling link counts as being there.
  return lstat(path.c_str(), &st) == 0;
}

std::map<std::string, std::string> Tree(const std::string& dir) {
  std::map<std::string, std::string> out;
  if (!fs::exists(dir)) return out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    std::string rel = e.path().lexically_relative(dir).string();  // a link as itself
    if (rel.rfind(".run", 0) == 0) continue;
    // Asked first, because is_regular_file follows a link to its target. Folders get no entry, so
    // an empty one does not show.
    if (e.is_symlink())
      out[rel] = "-> " + fs::read_symlink(e.path()).string();
    else if (e.is_regular_file())
      out[rel] = Read(e.path().string());
  }
  return out;
}

namespace {

struct Cursor {
  const std::string& s;
  size_t i = 0;
  void Space() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  }
  bool Eat(char c) {
    Space();
    if (i < s.size() && s[i] == c) return ++i, true;
    return false;
  }
  bool String(std::string* out) {
    if (!Eat('"')) return false;
    out->clear();
    while (i < s.size() && s[i] != '"') {
      unsigned char c = static_cast<unsigned char>(s[i]);
      if (c < 0x20) return false;  // control characters must be escaped
      if (c == '\\') {
        if (++i >= s.size()) return false;
        char e = s[i];
        if (e == 'u') {
          if (i + 4 >= s.size()) return false;
          unsigned v = static_cast<unsigned>(std::stoul(s.substr(i + 1, 4), nullptr, 16));
          if (v >= 0x80) return false;  // the writer escapes only control characters
          *out += static_cast<char>(v);
          i += 4;
        } else if (e == '"' || e == '\\' || e == '/') {
          *out += e;
        } else if (e == 'n') {
          *out += '\n';
        } else if (e == 't') {
          *out += '\t';
        } else {
          return false;
        }
        ++i;
      } else {
        *out += s[i++];
      }
    }
    return Eat('"');
  }
};

}  // namespace

bool ParseJsonObject(const std::string& line, JsonObject* out) {
  Cursor c{line};
  if (!c.Eat('{')) return false;
  if (c.Eat('}')) return true;
  do {
    std::string key;
    if (!c.String(&key) || !c.Eat(':')) return false;
    c.Space();
    if (c.i < line.size() && line[c.i] == '"') {
      std::string v;
      if (!c.String(&v)) return false;
      out->strings[key] = v;
    } else if (line.compare(c.i, 4, "true") == 0) {
      out->booleans[key] = true;
      c.i += 4;
    } else if (line.compare(c.i, 5, "false") == 0) {
      out->booleans[key] = false;
      c.i += 5;
    } else {
      size_t used = 0;
      try {
        // stod stops where the number ends: for `12,` used is 2, and the comma is left for the
        // loop.
        out->numbers[key] = std::stod(line.substr(c.i), &used);
      } catch (...) {
        return false;
      }
      c.i += used;
    }
  } while (c.Eat(','));
  if (!c.Eat('}')) return false;
  c.Space();
  return c.i == line.size();
}

std::vector<JsonObject> ParseJsonLines(const std::string& text, bool* ok) {
  std::vector<JsonObject> out;
  *ok = true;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    JsonObject o;
    // A bad line still gets its object, so indexes keep matching lines; ok stays false from then
    // on.
    if (!ParseJsonObject(line, &o)) *ok = false;
    out.push_back(std::move(o));
  }
  return out;
}

}  // namespace zunzip_test

/*
 * Parses JSON text by recursive descent into a tree of Json nodes. ParseJson clears the result and
 * hands the text to a Reader, whose Document reads one Value and checks that only white space
 * follows. The steps share the position at_, which only moves forward, so after a failure it shows
 * about where reading stopped and goes into the error message.
 */
#include "json.h"

#include <cstdlib>

#include "platform/cp437.h"

namespace export_test {
namespace {

class Reader {
 public:
  explicit Reader(const std::string& text) : s_(text) {}

  bool Document(Json& out, std::string& error) {
    // The comma runs Space after Value, so trailing blanks are accepted and anything else is not:
    // "1 x" stops with at_ at 2 of 3 and gives "bad JSON at byte 2".
    bool ok = Value(out) && (Space(), at_ == s_.size());
    if (!ok) error = "bad JSON at byte " + std::to_string(at_);
    return ok;
  }

 private:
  void Space() {
    while (at_ < s_.size() &&
           (s_[at_] == ' ' || s_[at_] == '\n' || s_[at_] == '\r' || s_[at_] == '\t'))
      ++at_;
  }

  // Moves at_ only on a match, so Value can try one word after another from the same place.
  bool Literal(const char* word) {
    size_t n = std::char_traits<char>::length(word);
    if (s_.compare(at_, n, word) != 0) return false;
    at_ += n;
    return true;
  }

  bool Hex4(unsigned& cp) {
    if (at_ + 4 > s_.size()) return false;
    cp = static_cast<unsigned>(std::strtoul(s_.substr(at_, 4).c_str(), nullptr, 16));
    at_ += 4;
    return true;
  }

  bool String(std::string& out) {
    if (s_[at_] != '"') return false;
    ++at_;
    while (at_ < s_.size() && s_[at_] != '"') {
      char c = s_[at_++];
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= s_.size()) return false;
      char e = s_[at_++];
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          unsigned cp = 0;
          if (!Hex4(cp)) return false;
          if (cp >= 0xD800 && cp < 0xDC00 && Literal("\\u")) {
            unsigned low = 0;
            if (!Hex4(low)) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          platform::AppendUtf8(out, cp);
          break;
        }
        default:
          out += e;  // " \ /
      }
    }
    if (at_ >= s_.size()) return false;
    ++at_;
    return true;
  }

  bool Value(Json& out) {
    Space();
    if (at_ >= s_.size()) return false;
    const char c = s_[at_];
    if (c == '{') {
      out.kind = Json::kObject;
      ++at_;
      Space();
      // An empty object ends here, so the loop can insist on a name after each comma and {"a":1,}
      // is refused.
      if (at_ < s_.size() && s_[at_] == '}') return ++at_, true;
      for (;;) {
        Space();
        std::string name;
        if (at_ >= s_.size() || !String(name)) return false;
        Space();
        if (at_ >= s_.size() || s_[at_++] != ':') return false;
        if (!Value(out.members[name])) return false;
        Space();
        if (at_ >= s_.size()) return false;
        if (s_[at_] == ',') {
          ++at_;
          continue;
        }
        return s_[at_++] == '}';
      }
    }
    if (c == '[') {
      out.kind = Json::kArray;
      ++at_;
      Space();
      if (at_ < s_.size() && s_[at_] == ']') return ++at_, true;
      for (;;) {
        out.items.emplace_back();
        if (!Value(out.items.back())) return false;
        Space();
        if (at_ >= s_.size()) return false;
        if (s_[at_] == ',') {
          ++at_;
          continue;
        }
        return s_[at_++] == ']';
      }
    }
    if (c == '"') {
      out.kind = Json::kString;
      return String(out.text);
    }
    if (Literal("true")) return out.kind = Json::kBool, out.boolean = true, true;
    if (Literal("false")) return out.kind = Json::kBool, true;
    if (Literal("null")) return true;
    char* end = nullptr;
    out.number = std::strtod(s_.c_str() + at_, &end);
    if (end == s_.c_str() + at_) return false;
    out.kind = Json::kNumber;
    at_ = static_cast<size_t>(end - s_.c_str());
    return true;
  }

  const std::string& s_;
  size_t at_ = 0;
};

}  // namespace

// A missing name gives the shared null, which has no members itself, so chained lookups such as
// json["a"]["b"] need no checks in between.
const Json& Json::operator[](const std::string& name) const {
  static const Json none;
  auto it = members.find(name);
  return it == members.end() ? none : it->second;
}

bool ParseJson(const std::string& text, Json& out, std::string& error) {
  // Needed because Value relies on a fresh node: false leaves boolean as it finds it, and null
  // leaves kind.
  out = Json();
  return Reader(text).Document(out, error);
}

}  // namespace export_test

/*
 * Reads a palette source line by line, each line's first word choosing how the rest is parsed. A
 * base line fills the whole palette through a recursive call; set and ramp lines then write single
 * registers through one shared helper that refuses repeats. At the end every register must have
 * come from the base or from this file.
 */
#include "tools/common/palette_source.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace tools {
namespace {

struct Colour {
  int reg = 0;
  int rgb[3] = {0, 0, 0};
};

// Accepts "12" as 12 to 12 and "12-20" as 12 to 20. A leading minus counts as the dash, so "-5"
// leaves an empty first number, on which stoi throws.
bool ParseRegisterRange(const std::string& text, int* first, int* last) {
  const size_t dash = text.find('-');
  try {
    size_t used = 0;
    *first = std::stoi(text.substr(0, dash), &used);
    // stoi stops quietly at the first non-digit, so the count of characters used is compared to
    // refuse text such as "12x".
    if (used != (dash == std::string::npos ? text.size() : dash)) return false;
    *last = *first;
    if (dash != std::string::npos) {
      *last = std::stoi(text.substr(dash + 1), &used);
      if (used != text.size() - dash - 1) return false;
    }
  } catch (const std::exception&) {
    return false;
  }
  return *first >= 0 && *last <= 255 && *first <= *last;
}

bool ParseLevels(std::istringstream& in, int rgb[3]) {
  for (int c = 0; c < 3; ++c) {
    if (!(in >> rgb[c]) || rgb[c] < 0 || rgb[c] > 63) return false;
  }
  return true;
}

// Rounds a + (b - a) * i / n to the nearest whole number, halves upwards, so a run between
// two listed colours never strays by more than one from the straight line.
int Interpolate(int a, int b, int i, int n) {
  // Works on doubled values so that the half is a whole number: from 0 to 63 at i = 1, n = 2 it is
  // 2 * 63 + 2 = 128, and 128 / 4 gives 32 for 31.5.
  const int twice = 2 * (a * (n - i) + b * i) + n;
  return twice >= 0 ? twice / (2 * n) : -((-twice + 2 * n - 1) / (2 * n));
}

}  // namespace

bool ReadPaletteSource(const std::string& path, Palette* palette, std::string* error) {
  std::ifstream file(path);
  if (!file) {
    *error = path + ": cannot open";
    return false;
  }
  // Kept apart so that a register from the base may be set again here, but only once.
  std::array<bool, 256> fromBase{};
  std::array<bool, 256> setHere{};
  int lineNumber = 0;
  std::string line;
  auto fail = [&](const std::string& what) {
    *error = path + ":" + std::to_string(lineNumber) + ": " + what;
    return false;
  };
  auto assign = [&](int reg, const int rgb[3]) {
    if (setHere[reg]) return false;
    setHere[reg] = true;
    for (int c = 0; c < 3; ++c) (*palette)[reg * 3 + c] = static_cast<uint8_t>(rgb[c]);
    return true;
  };
  while (std::getline(file, line)) {
    ++lineNumber;
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::string word;
    if (!(in >> word)) continue;
    if (word == "base") {
      std::string name;
      if (!(in >> name)) return fail("base needs a file name");
      // A base overwrites all 256 registers, so after a set or ramp it would wipe out their
      // colours.
      if (std::find(setHere.begin(), setHere.end(), true) != setHere.end()) {
        return fail("base must come before the registers");
      }
      // A relative name is taken from this source's own directory, not the working one: "base
      // b.txt" in art/a.txt opens art/b.txt.
      const size_t slash = path.rfind('/');
      const std::string basePath = name.front() == '/' || slash == std::string::npos
                                       ? name
                                       : path.substr(0, slash + 1) + name;
      if (!ReadPaletteSource(basePath, palette, error)) return false;
      // The nested call succeeds only when all 256 registers are set, so all can be marked.
      fromBase.fill(true);
    } else if (word == "set") {
      std::string range;
      int first, last, rgb[3];
      if (!(in >> range) || !ParseRegisterRange(range, &first, &last)) {
        return fail("set needs a register or a range of registers 0-255");
      }
      if (!ParseLevels(in, rgb)) return fail("set needs red, green and blue from 0 to 63");
      for (int reg = first; reg <= last; ++reg) {
        if (!assign(reg, rgb)) return fail("register " + std::to_string(reg) + " set twice");
      }
    } else if (word == "ramp") {
      std::vector<Colour> stops;
      // Starts as the separator so that the first stop is read by the same loop as the others.
      std::string token = ">";
      while (token == ">") {
        Colour stop;
        if (!(in >> stop.reg) || stop.reg < 0 || stop.reg > 255 || !ParseLevels(in, stop.rgb)) {
          return fail("a ramp stop is a register 0-255 and red, green, blue from 0 to 63");
        }
        // Strictly rising registers also keep n below at 1 or more, so Interpolate never divides
        // by zero.
        if (!stops.empty() && stop.reg <= stops.back().reg) {
          return fail("ramp stops must rise in register order");
        }
        stops.push_back(stop);
        if (!(in >> token)) token.clear();
      }
      if (!token.empty()) return fail("unexpected '" + token + "' in ramp");
      if (stops.size() < 2) return fail("a ramp needs at least two stops");
      for (size_t s = 0; s + 1 < stops.size(); ++s) {
        const Colour& a = stops[s];
        const Colour& b = stops[s + 1];
        const int n = b.reg - a.reg;
        // Later pairs skip their first register, which the pair before has already written and
        // assign would refuse. With stops at 0, 4 and 8 the pairs write 0-4 and 5-8.
        for (int i = s == 0 ? 0 : 1; i <= n; ++i) {
          int rgb[3];
          for (int c = 0; c < 3; ++c) rgb[c] = Interpolate(a.rgb[c], b.rgb[c], i, n);
          if (!assign(a.reg + i, rgb)) {
            return fail("register " + std::to_string(a.reg + i) + " set twice");
          }
        }
      }
    } else {
      return fail("unknown word '" + word + "'");
    }
    std::string rest;
    // A ramp has already read its line to the end and checked for stray words.
    if (word != "ramp" && (in >> rest)) return fail("unexpected '" + rest + "'");
  }
  for (int reg = 0; reg < 256; ++reg) {
    if (!setHere[reg] && !fromBase[reg]) {
      lineNumber = 0;
      return fail("register " + std::to_string(reg) + " is never set");
    }
  }
  return true;
}

}  // namespace tools

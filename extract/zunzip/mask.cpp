/*
 * Decides which member names a run takes. Selected puts a name to MaskMatches one mask at a time
 * and stops at the first answer that settles it.
 */
#include "extract/zunzip/mask.h"

namespace zunzip {

namespace {

char Fold(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool MaskMatches(std::string_view mask, std::string_view name, bool fold_case) {
  if (mask == "*.*" && fold_case) return true;  // DOS's "every file", names without a dot too
  // Iterative match with one backtrack point: linear in practice, never exponential.
  size_t m = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (m < mask.size() &&
        (mask[m] == '?' || mask[m] == name[n] || (fold_case && Fold(mask[m]) == Fold(name[n])))) {
      ++m;
      ++n;
    } else if (m < mask.size() && mask[m] == '*') {
      star = m++;
      resume = n;
    } else if (star != std::string_view::npos) {
      // The last star takes one more character and the mask is retried from just after it. With
      // a*b and abcb, the first b matches, the mask runs out at c, and the star grows until the
      // final b fits.
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

bool Selected(const std::vector<std::string>& masks, const std::vector<std::string>& excludes,
              std::string_view name) {
  for (const std::string& x : excludes)
    if (MaskMatches(x, name)) return false;
  if (masks.empty()) return true;
  for (const std::string& m : masks)
    if (MaskMatches(m, name)) return true;
  return false;
}

}  // namespace zunzip

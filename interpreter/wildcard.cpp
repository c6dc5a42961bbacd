#include "interpreter/wildcard.h"

#include "host/ascii.h"

namespace pellix::interpreter {

namespace {

using host::upper_cased;

// Greedy matching that goes back to the last `*` on a mismatch: linear in
// practice, and never exponential however many stars the pattern holds.
bool matches(std::string_view pattern, std::string_view name) {
  size_t p = 0;
  size_t n = 0;
  size_t star = std::string_view::npos;
  size_t resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || upper_cased(pattern[p]) == upper_cased(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool has_wildcards(std::string_view text) {
  return text.find_first_of("*?") != text.npos;
}

bool matches_wildcard(std::string_view pattern, std::string_view name) {
  if (matches(pattern, name)) return true;
  return pattern.ends_with(".*") && matches(pattern.substr(0, pattern.size() - 2), name);
}

}  // namespace pellix::interpreter

/*
 * Fills each line with as many words as fit and starts the next with a deeper indent.
 */
#include "editor/wrapped_text.h"

#include <algorithm>

namespace pellix::editor {

std::string wrapped_item(std::string_view text, size_t width) {
  constexpr std::string_view kFirst = "  ";
  constexpr std::string_view kLater = "    ";
  std::string out;
  std::string line(kFirst);
  size_t indent = kFirst.size();
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    // A line longer than its indent already holds a word. Without that test, a word too long for
    // the width would leave a blank line before it.
    if (line.size() > indent && line.size() + 1 + word.size() > width) {
      out += line + '\n';
      line = kLater;
      indent = kLater.size();
    } else if (line.size() > indent) {
      line += ' ';
    }
    line += word;
    at = end + 1;
  }
  return out + line + '\n';
}

}  // namespace pellix::editor

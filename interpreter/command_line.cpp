#include "interpreter/command_line.h"

namespace pellix::interpreter {

namespace {

// CR and LF count as blanks, so a line that keeps its line end reads the same.
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

CommandLine split_command_line(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    if (is_blank(line[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < line.size() && !is_blank(line[i])) ++i;
    words.emplace_back(line.substr(start, i - start));
  }
  CommandLine result;
  if (words.empty()) return result;
  result.word = std::move(words.front());
  result.arguments.assign(std::make_move_iterator(words.begin() + 1),
                          std::make_move_iterator(words.end()));
  return result;
}

}  // namespace pellix::interpreter

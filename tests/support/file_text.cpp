/*
 * Reads and writes whole files in binary mode, so line endings pass unchanged; content_of builds
 * on read_file and cannot tell a missing file from an empty one.
 */
#include "tests/support/file_text.h"

#include <fstream>
#include <sstream>

namespace pellix::testing {

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string content_of(const std::string& path) {
  return read_file(path).value_or("");
}

void make_file(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

}  // namespace pellix::testing

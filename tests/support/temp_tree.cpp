/*
 * Makes a uniquely named directory under the system's temporary directory and writes, reads and
 * lists files in it by path relative to root_, until the destructor deletes it.
 */
#include "tests/support/temp_tree.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "tests/support/file_text.h"

namespace pellix::testing {

namespace fs = std::filesystem;

TempTree::TempTree() {
  // mkdtemp overwrites the six X's in place, so it needs a writable buffer.
  std::string pattern = (fs::temp_directory_path() / "pellix-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // canonical resolves symbolic links and needs the directory to exist, so it comes after mkdtemp.
  root_ = fs::canonical(pattern).string();
}

TempTree::~TempTree() {
  std::error_code ignored;
  // The error_code overload reports a failure without throwing out of the destructor.
  fs::remove_all(root_, ignored);
}

std::string TempTree::dos_root() const {
  std::string dos = "C:";
  for (const char c : root_) {
    dos += c == '/' ? '\\' : (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  return dos;
}

void TempTree::write(const std::string& relative, const std::string& content) const {
  const fs::path file = path(relative);
  fs::create_directories(file.parent_path());
  make_file(file, content);
}

std::optional<std::string> TempTree::read(const std::string& relative) const {
  return read_file(path(relative));
}

std::set<std::string> TempTree::files() const {
  std::set<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    if (!entry.is_directory()) found.insert(fs::relative(entry.path(), root_).string());
  }
  return found;
}

}  // namespace pellix::testing

#pragma once
// A temporary directory of files for one test, removed with everything in it.
#include <optional>
#include <set>
#include <string>

namespace pellix::testing {

class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& root() const { return root_; }
  std::string path(const std::string& relative) const { return root_ + "/" + relative; }
  // The root as a DOS full path: "C:\TMP\PELLIX-TEST-AB12CD".
  std::string dos_root() const;

  // Writes `content` to `relative`, making its directories.
  void write(const std::string& relative, const std::string& content) const;
  std::optional<std::string> read(const std::string& relative) const;
  // Every file below the root (not directories), by relative path.
  std::set<std::string> files() const;

 private:
  std::string root_;
};

}  // namespace pellix::testing

#pragma once
// Turns a file name into its full path: drive, the drive's current directory, the
// name capitalised and checked component by component (invalid characters, "." and
// "..", 8 + 3 names, wildcards, at most 129 characters). Fails with 64 or 68.
#include <string>
#include <string_view>

#include "host/files.h"

namespace pellix {

inline constexpr size_t kMaxFullPath = 129;

struct FullPath {
  std::string capitalised;  // kept in the file record; what comparisons use
  std::string spelled;      // the same path in the caller's own letters, for creating
};

FullPath make_full_path(std::string_view name, host::Files& files);

// What the platform refuses before it opens `name`, a file of the current
// directory, to write (Files::write_refusal), the name found by its full path as
// an open finds it. Fails as make_full_path does.
host::Result<std::string> write_refusal_of(std::string_view name, host::Files& files);

// Whether `ch` may not stand in a file name.
bool invalid_name_character(unsigned char ch);

}  // namespace pellix

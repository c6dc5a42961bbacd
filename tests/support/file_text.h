#pragma once
// Whole files as the tests read them back.
#include <optional>
#include <string>

namespace pellix::testing {

// The file's bytes; nothing when it cannot be opened (it is missing, say).
std::optional<std::string> read_file(const std::string& path);

// The file's bytes, "" when it cannot be opened.
std::string content_of(const std::string& path);

// Makes the file `path` hold `content`, replacing what was there.
void make_file(const std::string& path, const std::string& content);

}  // namespace pellix::testing

#pragma once
// Sentences for a terminal: in lines of at most a width, each line after the first
// set further in.
#include <cstddef>
#include <string>
#include <string_view>

namespace pellix::editor {

// `text` after two spaces, its words in lines of at most `width` columns, the later
// lines four spaces in; a word longer than a line stands alone on one. Each line
// ends with a line feed.
std::string wrapped_item(std::string_view text, size_t width);

}  // namespace pellix::editor

#pragma once
// Fields written so that the field reader gives each value back exactly: as it
// is, or in double quotes where the value needs them; lines end with CR LF.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellix::editor {

// The field's text; empty when no text gives the value back (a double quote in a
// value that needs quotes, a byte 0 or an end-of-file mark).
std::optional<std::string> field_text(std::string_view value);

// The fields joined by commas and ended with CR LF. Raises FileProblem, naming
// `what`, for a value that cannot be written.
std::string line_of_fields(const std::vector<std::string>& values, std::string_view what);

}  // namespace pellix::editor

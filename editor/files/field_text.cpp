#include "editor/files/field_text.h"

#include "editor/edit_error.h"
#include "textio/file_record.h"

namespace pellix::editor {

namespace {

bool lost_either_way(char c) {
  return c == '\0' || c == static_cast<char>(kEndOfFileMark);
}

// An unquoted field ends at a comma or a line end, drops line feeds, leading
// spaces and tabs and trailing spaces, and takes a leading double quote as a quote.
bool reads_back_unquoted(std::string_view value) {
  if (value.find_first_of(",\r\n") != std::string_view::npos) return false;
  if (!value.empty()) {
    const char first = value.front();
    if (first == ' ' || first == '\t' || first == '"' || value.back() == ' ') return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> field_text(std::string_view value) {
  for (const char c : value) {
    if (lost_either_way(c)) return std::nullopt;
  }
  if (reads_back_unquoted(value)) return std::string(value);
  // A quoted field runs to the next double quote.
  if (value.find('"') != std::string_view::npos) return std::nullopt;
  // Built by appending: g++ 12 at -O2 warns (-Wrestrict) of "\"" + std::string.
  std::string quoted(1, '"');
  quoted.append(value);
  quoted += '"';
  return quoted;
}

std::string line_of_fields(const std::vector<std::string>& values, std::string_view what) {
  std::string line;
  for (size_t i = 0; i < values.size(); ++i) {
    const auto text = field_text(values[i]);
    if (!text)
      throw FileProblem{std::string(what) + " cannot be written so that a run reads it back"};
    if (i > 0) line += ',';
    line += *text;
  }
  line += "\r\n";
  return line;
}

}  // namespace pellix::editor

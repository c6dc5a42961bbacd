#pragma once
// What a run left on the simulated machine, as the tests of whole runs read it.
#include <optional>
#include <string>

#include "host/sim/sim_files.h"
#include "host/sim/sim_video.h"

namespace pellix::testing {

// The file's bytes; nothing when the run left no such file.
inline std::optional<std::string> file_if_any(const sim::SimFiles& files, const std::string& path) {
  if (!files.exists(path)) return std::nullopt;
  return files.file_bytes(path);
}

// The file's bytes, or "<none>" when the run left no such file.
inline std::string file_or_none(const sim::SimFiles& files, const std::string& path) {
  return file_if_any(files, path).value_or("<none>");
}

// A row of the display with its trailing spaces cut.
inline std::string trimmed_row(const sim::SimVideo& video, int row) {
  std::string text = video.row_text(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace pellix::testing

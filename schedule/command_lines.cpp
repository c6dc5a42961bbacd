/*
 * Joins the settings and a record's names into command lines exactly as they stand, and separately
 * tells how a name would leave its directory; the builders do not make that check, so it falls to
 * their caller.
 */
#include "schedule/command_lines.h"

namespace pellix {

namespace {

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

// The interpreter splits its words at blanks, so a blank ends a component as a
// separator does: ".. " reaches it as "..".
bool ends_component(char c) {
  return is_separator(c) || c == ' ' || c == '\t';
}

}  // namespace

std::string copy_command_line(const Settings& settings, const RecordView& record) {
  std::string line = "copy ";
  line.append(settings.source_directory).append("\\").append(record.source_name).append(" ");
  line.append(settings.destination_directory).append("\\").append(record.destination_name);
  return line;
}

std::string delete_command_line(const Settings& settings, const RecordView& record) {
  std::string line = "del ";
  line.append(settings.destination_directory).append("\\").append(record.destination_name);
  return line;
}

Climb climb_of(std::string_view name) {
  if (name.empty()) return Climb::none;
  if (is_separator(name[0])) return Climb::from_root;
  if (name.size() >= 2 && name[1] == ':') return Climb::drive;
  size_t start = 0;
  // Runs one step past the end, so that the last component is compared too: in "A\.." the
  // separator closes "A" at 1 and the end closes ".." at 4.
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && !ends_component(name[i])) continue;
    if (name.substr(start, i - start) == "..") return Climb::parent;
    start = i + 1;
  }
  return Climb::none;
}

}  // namespace pellix

/*
 * Writes JSON members through the caller's writer, with null for a date or command kind that
 * cannot be told and the raw text beside it.
 */
#include "schedule/json_shapes.h"

#include <cstdio>

#include "schedule/calendar_date.h"

namespace pellix {

// Leaves the object open: the caller adds its own members and ends it.
void begin_json_report(JsonWriter& json) {
  json.begin_object();
  json.key("format_version");
  json.value(kJsonFormatVersion);
}

std::string iso_date(const host::Date& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year % 10000, date.month % 100,
                date.day % 100);
  return text;
}

void date_members(JsonWriter& json, std::string_view name, std::string_view text) {
  const bool comes = date_text_problem(text) == DateProblem::none;
  // A text that passes date_text_problem also parses, so the dereference holds; "2026-12-23" would
  // parse too but gives null, as only MM-DD-YYYY passes.
  member_or_null(json, name, comes, [&] { json.value(iso_date(*parse_date(text))); });
  json.key(std::string(name) + "_text");
  json.value(text);
}

std::optional<CommandKind> command_kind_of(std::string_view line) {
  // The blank belongs to the prefix, so "copyx" has no kind.
  if (line.starts_with("copy ")) return CommandKind::copy;
  if (line.starts_with("del ")) return CommandKind::del;
  return std::nullopt;
}

void json_command(JsonWriter& json, size_t record, std::string_view line) {
  json.begin_object();
  member_or_null(json, "record", record != 0, [&] { json.value(static_cast<int64_t>(record)); });
  const std::optional<CommandKind> kind = command_kind_of(line);
  member_or_null(json, "kind", kind.has_value(),
                 [&] { json.value(*kind == CommandKind::copy ? "copy" : "delete"); });
  json.key("command_line");
  json.value(line);
  json.end_object();
}

}  // namespace pellix

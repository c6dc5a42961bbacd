#pragma once
// The pieces of JSON that a dry run of pellix and pellix-edit share, so that one
// thing has one member name and one shape in every object they print: the form's
// version, a date, a date that a file holds as its own text, and a command line
// that a run hands to the interpreter.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "host/clock.h"
#include "textio/json_writer.h"

namespace pellix {

// The form of every object. It stays 1 while members are only added; a member
// that changes its meaning or its shape makes it 2.
inline constexpr int kJsonFormatVersion = 1;

// Opens an object with its first member, "format_version".
void begin_json_report(JsonWriter& json);

// "2026-12-23".
std::string iso_date(const host::Date& date);

// A date as a file holds it: the member `name`, the date as YYYY-MM-DD (null when
// the text is no date that a run ever matches), and beside it `name`_text, the
// text itself.
void date_members(JsonWriter& json, std::string_view name, std::string_view text);

enum class CommandKind : unsigned char { copy, del };

// The kind of a command line as a run builds it ("copy ..." or "del ..."); none for
// any other line.
std::optional<CommandKind> command_kind_of(std::string_view line);

// {"record": the record it is a command of (null for 0, not known), "kind":
// "copy", "delete" or null, "command_line": the line}.
void json_command(JsonWriter& json, size_t record, std::string_view line);

}  // namespace pellix

// What a dry run prints: the plain report, the JSON object and the line for
// standard error.
#include "rotation/dry_run.h"
#include "rotation/place_phrase.h"
#include "schedule/error_texts.h"
#include "schedule/calendar_date.h"
#include "schedule/file_names.h"
#include "schedule/json_shapes.h"
#include "textio/json_writer.h"

namespace pellix {

namespace {

using Taken = FailureMet::Taken;

// The lines of a file the run wrote, each without its CR LF; a last line the
// run left without one counts too.
std::vector<std::string> lines_of(const std::string& bytes) {
  // "A\r\nB" gives A and B, while "A\r\n" gives A alone, because `from` then equals the size and
  // the loop ends. Empty bytes give no lines, two CR LFs in a row give an empty one between them,
  // and a lone CR or LF stays inside its line.
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < bytes.size()) {
    const size_t end = bytes.find("\r\n", from);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(from));
      break;
    }
    lines.push_back(bytes.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

enum class Ends { normally, error, fatal, stopped };

// The stop is tested first, so a stopped dry run counts as stopped even when failures were already
// noted. Otherwise the first failure alone decides: one taken by the trap is an error, whatever
// failed afterwards inside the trap, and any other is fatal.
Ends how_it_ends(const DryRun& dry) {
  if (dry.outcome.stopped) return Ends::stopped;
  if (dry.failures.empty()) return Ends::normally;
  return dry.failures.front().taken == Taken::by_trap ? Ends::error : Ends::fatal;
}

const char* ends_name(Ends ends) {
  switch (ends) {
    case Ends::normally:
      return "normally";
    case Ends::error:
      return "error";
    case Ends::fatal:
      return "fatal";
    case Ends::stopped:
      // Leaves the switch for the shared return below, so that every path returns a word.
      break;
  }
  return "stopped";
}

void indented(std::string& out, const std::string& bytes) {
  for (const std::string& line : lines_of(bytes)) out += "  " + printable(line) + "\n";
}

std::string status_words(const DryRun& dry) {
  return " (exit status " + std::to_string(dry.outcome.exit_status) + ")";
}

// How the run would end, and what the error report would hold.
void outcome_lines(std::string& out, const DryRun& dry) {
  const Ends ends = how_it_ends(dry);
  if (ends == Ends::stopped) {
    // No exit status is given here, since the run never reached an end of its own.
    out += "The dry run was stopped by " + printable(dry.stop_cause) + " before the run's end.\n";
    return;
  }
  if (ends == Ends::normally) {
    out += "The run would end normally" + status_words(dry) + ".\n";
    return;
  }
  const std::vector<FailureMet>& met = dry.failures;
  out += "The run would end with " + printable(failure_phrase(met.front()));
  if (ends == Ends::fatal) out += "; no error report would be written";
  out += status_words(dry) + ".\n";
  // The failure at index 0 has just been told. `next` marks the first one still untold, so each
  // later failure appears once.
  size_t next = 1;
  if (ends == Ends::error) {
    const std::string report = std::string("Error report ") + kErrorReportName;
    if (dry.report) {
      out += report + " would hold:\n";
      indented(out, *dry.report);
    } else if (next < met.size() && met[next].taken == Taken::in_trap) {
      // The increment uses this failure up as the reason for the lacking report. With two
      // failures, by_trap then in_trap, and no report, the second is told here and the loop below
      // starts at 2 and adds nothing. When there is a report, `next` stays 1 and the same failure
      // is told by the loop.
      out += report + " would not be written: " + printable(failure_phrase(met[next++])) + ".\n";
    }
  }
  for (; next < met.size(); ++next) out += "Then " + printable(failure_phrase(met[next])) + ".\n";
}

// Absent bytes and empty bytes stay apart: no value gives null, an empty string gives an empty
// array. The lambda dereferences `bytes`, so it must run only when the flag passed before it is
// true.
void lines_or_null(JsonWriter& json, const char* name, const std::optional<std::string>& bytes) {
  member_or_null(json, name, bytes.has_value(), [&] {
    json.begin_array();
    for (const std::string& line : lines_of(*bytes)) json.value(line);
    json.end_array();
  });
}

}  // namespace

std::string dry_run_text(const DryRun& dry) {
  std::string out = "Dry run of " + dry.date;
  if (!dry.directory.empty()) out += " in " + printable(dry.directory);
  out += " (nothing is changed)\n";
  for (const DryCommand& c : dry.commands) {
    out += "record " + std::to_string(c.record) + ": " + printable(c.line) + "\n";
  }
  if (dry.commands.empty()) out += "No command would run.\n";
  const std::string log = std::string("activity log ") + kActivityLogName;
  if (dry.log) {
    out += "The " + log + " would get:\n";
    indented(out, *dry.log);
  } else if (dry.log_decided) {
    out += "No activity log is kept: the log switch is not ON.\n";
  } else {
    out += "The " + log + " would not be written.\n";
  }
  outcome_lines(out, dry);
  return out;
}

std::string dry_run_json(const DryRun& dry) {
  std::string out;
  JsonWriter json(out);
  begin_json_report(json);
  // The day is parsed back from its text to be written in ISO form; a text that does not parse
  // gives null.
  const std::optional<host::Date> day = parse_date(dry.date);
  member_or_null(json, "date", day.has_value(), [&] { json.value(iso_date(*day)); });
  member_or_null(json, "directory", !dry.directory.empty(), [&] { json.value(dry.directory); });
  json.key("commands");
  json.begin_array();
  for (const DryCommand& c : dry.commands) json_command(json, static_cast<size_t>(c.record), c.line);
  json.end_array();
  lines_or_null(json, "log", dry.log);
  lines_or_null(json, "report", dry.report);

  const Ends ends = how_it_ends(dry);
  // Null for a stopped run too, even when failures were noted, so that code, text, doing and
  // record all agree with the "ends" word.
  const FailureMet* first = dry.failures.empty() || ends == Ends::stopped ? nullptr
                                                                         : &dry.failures.front();
  json.key("outcome");
  json.begin_object();
  json.key("ends");
  json.value(ends_name(ends));
  member_or_null(json, "code", first != nullptr,
                 [&] { json.value(static_cast<int>(first->code)); });
  const std::string_view text = first != nullptr ? error_text(first->code) : "";
  member_or_null(json, "text", !text.empty(), [&] { json.value(text); });
  member_or_null(json, "doing", first != nullptr, [&] { json.value(first->doing); });
  // Record 0 stands for a failure outside any schedule record and is given as null.
  member_or_null(json, "record", first != nullptr && first->record != 0,
                 [&] { json.value(first->record); });
  member_or_null(json, "exit_status", ends != Ends::stopped,
                 [&] { json.value(dry.outcome.exit_status); });
  json.end_object();
  // The first end closes "outcome", this one the report object itself.
  json.end_object();
  return out + "\n";
}

std::string dry_run_error_line(const DryRun& dry) {
  // Uses the same verdict as the two reports, so the three cannot disagree on how the run ends.
  // Only the first failure is named; those that followed it are left to the reports.
  const Ends ends = how_it_ends(dry);
  if (ends == Ends::normally) return "";
  std::string line = "pellix: dry run of " + dry.date;
  if (!dry.directory.empty()) line += " in " + printable(dry.directory);
  if (ends == Ends::stopped) return line + " stopped by " + printable(dry.stop_cause);
  return line + ": the run would end with " + printable(failure_phrase(dry.failures.front()));
}

}  // namespace pellix

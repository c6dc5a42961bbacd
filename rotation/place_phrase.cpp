/*
 * Puts the place of the run's latest step into words for the messages about a failed run, and
 * reads the run's state without changing it. place_phrase gets the record number from place_record
 * and then chooses the sentence by the place; the copy and delete steps add their command line if
 * it is already built. That line passes through printable, which keeps the message on one line.
 */
#include "rotation/place_phrase.h"

#include "rotation/run_step.h"
#include "schedule/file_names.h"

namespace pellix {

namespace {

std::string named(const char* what, const char* name) { return std::string(what) + name; }

std::string at_record(std::string text, int record) {
  return text + " at record " + std::to_string(record);
}

// The command of the record under way, with its line once it has been built.
std::string running(const RunContext& run, const char* kind, std::string_view word) {
  const RunState& s = run.state;
  std::string text = std::string("running the ") + kind + " command of record " +
                     std::to_string(s.record_number);
  // The state keeps the last command line, which may be older than this step. The record number
  // rules out a line of an earlier record, and the first word rules out the other command of this
  // one: if the delete of record 3 fails before its line is stored, the line may still be the copy
  // of record 3.
  if (s.command_record == s.record_number && s.command_line.starts_with(word)) {
    text += ": " + printable(s.command_line);
  }
  return text;
}

}  // namespace

std::string printable(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    // A plain char may be signed; the unsigned byte keeps both digit indexes within 0 to 15. Byte
    // E9 hex gives "\xE9".
    const auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0x20 && byte < 0x7F) {
      out += ch;
    } else {
      out += "\\x";
      out += kDigits[byte >> 4];
      out += kDigits[byte & 0xF];
    }
  }
  return out;
}

int place_record(const RunContext& run) {
  const uint16_t at = run.trap.place;
  // The record number goes up only after the end test has found more, so with 2 records read a
  // failure of that test concerns record 3.
  if (at == place::end_of_schedule) return run.state.record_number + 1;
  // Relies on the places from read_record to entry_line being numbered in one stretch that holds
  // only steps of the current record.
  if (at >= place::read_record && at <= place::entry_line) return run.state.record_number;
  return 0;
}

std::string place_phrase(const RunContext& run) {
  const int record = place_record(run);
  switch (run.trap.place) {
    case place::clear_screen:
    case place::title_line:
    case place::scrolling_window:
    case place::working:
      return "drawing the screen";
    case place::settings_number:
    case place::read_settings:
    case place::log_switch:
      return named("reading the settings file ", kSettingsFileName);
    case place::check_report:
      return named("checking the error report file ", kErrorReportName);
    case place::open_log:
      return named("opening the activity log ", kActivityLogName);
    case place::open_schedule:
      return named("opening the schedule file ", kScheduleFileName);
    case place::end_of_schedule:
    case place::read_record:
      return at_record(named("reading the schedule file ", kScheduleFileName), record);
    case place::echo_record:
      return "showing record " + std::to_string(record) + " on the screen";
    case place::copy_command:
      return running(run, "copy", "copy ");
    case place::delete_command:
      return running(run, "delete", "del ");
    case place::entry_line:
      return at_record(named("writing the activity log ", kActivityLogName), record);
    case place::closing_line:
      return named("writing the activity log ", kActivityLogName);
    case place::close_schedule:
      return named("closing the schedule file ", kScheduleFileName);
    case place::close_log:
      return named("closing the activity log ", kActivityLogName);
    case place::restore_colours:
      return "restoring the screen's colours";
    case place::open_report:
      return named("opening the error report file ", kErrorReportName);
    case place::report_line:
    case place::report_second_line:
      return named("writing the error report file ", kErrorReportName);
    case place::close_report:
      return named("closing the error report file ", kErrorReportName);
    case place::hint_lines:
      return "showing the hint lines on the screen";
    case place::close_files:
      return "closing the files at the end";
    case place::closing_prompt:
      return "waiting at the closing prompt";
    // A place without a case above is told as "starting", so a new step needs its own case.
    default:
      return "starting";
  }
}

}  // namespace pellix

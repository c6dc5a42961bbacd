#pragma once
// What the daily runs left behind: the accounts of the activity log PELLIX.LOG and
// the error report pellix.err, found in the current directory as a run finds them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_files.h"
#include "textio/failure.h"

namespace pellix::editor {

// One run's account: its date line, then its entry lines (five spaces and a command
// line) or its closing line "     No changes today.".
struct LogAccount {
  std::string date;                  // the date line
  int day = 0;                       // its day number
  std::vector<std::string> entries;  // the command lines
  bool no_changes = false;
};

// The accounts of a log's text, in their order. A line that is a date text starts
// an account; lines before the first one, and lines of no account's form, are passed
// over. Lines end with CR LF, or with a line feed alone.
std::vector<LogAccount> log_accounts(std::string_view text);

struct ErrorReport {
  std::string date;     // its first ten characters, when they are a date text; else empty
  ErrorCode code = 0;   // 0 when the file holds no error code where a run writes it
  int64_t written = 0;  // its modification time, in nanoseconds since 1970
};

// The report a run writes: the date text, spaces, the error code with a space on
// either side, CR LF, and for 53 a second line.
ErrorReport read_error_report(std::string_view text);

struct RunHistory {
  bool log_found = false;
  std::string log_problem;  // why the log could not be read, or empty
  std::vector<LogAccount> accounts;
  int64_t log_written = 0;
  std::optional<ErrorReport> report;
  std::string report_problem;  // why the report could not be read, or empty
};

// The log and the report of the current directory, read on `host`.
RunHistory read_run_history(host::HostFiles& host);

}  // namespace pellix::editor

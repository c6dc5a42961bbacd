#include "editor/plan/run_history.h"

#include <cstring>

#include "host/files.h"
#include "schedule/calendar_date.h"
#include "schedule/file_names.h"

namespace pellix::editor {

namespace {

constexpr std::string_view kEntryIndent = "     ";
constexpr std::string_view kClosingLine = "     No changes today.";

// The next line of `text` from `at`, without its line end; `at` moves past it.
std::string_view next_line(std::string_view text, size_t& at) {
  const size_t end = std::min(text.find('\n', at), text.size());
  std::string_view line = text.substr(at, end - at);
  at = end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// The day of a date line, when it is one.
std::optional<int> date_line_day(std::string_view line) {
  if (date_text_problem(line) != DateProblem::none) return std::nullopt;
  return day_number(*parse_date(line));
}

// A file of the current directory, found as a run finds it, with its time; empty
// when it is not there, `problem` when it cannot be read.
std::optional<std::string> read_run_file(host::HostFiles& host, const char* name, int64_t& written,
                                         std::string& problem) {
  const host::HostPath found = host.resolve(name, false);
  if (found.error == host::dos_error::file_not_found) return std::nullopt;
  if (found.error != 0) {
    problem = "cannot be found";
    return std::nullopt;
  }
  try {
    std::string bytes = host.read_whole_file(found.path);
    written = host.look_at(found.path).modified;
    return bytes;
  } catch (const host::HostError& error) {
    problem = std::string("cannot be read: ") + std::strerror(error.error());
    return std::nullopt;
  }
}

}  // namespace

std::vector<LogAccount> log_accounts(std::string_view text) {
  std::vector<LogAccount> accounts;
  for (size_t at = 0; at < text.size();) {
    const std::string_view line = next_line(text, at);
    if (const auto day = date_line_day(line)) {
      accounts.push_back({std::string(line), *day, {}, false});
    } else if (accounts.empty()) {
      continue;
    } else if (line == kClosingLine) {
      accounts.back().no_changes = true;
    } else if (line.starts_with(kEntryIndent) && line.size() > kEntryIndent.size()) {
      accounts.back().entries.emplace_back(line.substr(kEntryIndent.size()));
    }
  }
  return accounts;
}

ErrorReport read_error_report(std::string_view text) {
  ErrorReport report;
  size_t at = 0;
  const std::string_view line = next_line(text, at);
  const std::string_view date = line.substr(0, 10);
  if (date_text_problem(date) == DateProblem::none) report.date = date;
  // The code is the line writer's number: a sign position, its digits, a space.
  size_t digit = line.find_first_not_of(' ', date.size());
  unsigned value = 0;
  size_t digits = 0;
  for (; digit < line.size() && line[digit] >= '0' && line[digit] <= '9' && digits < 6; ++digit) {
    value = value * 10 + static_cast<unsigned>(line[digit] - '0');
    ++digits;
  }
  if (!report.date.empty() && digits > 0 && value <= 0xFFFF) {
    report.code = static_cast<ErrorCode>(value);
  }
  return report;
}

RunHistory read_run_history(host::HostFiles& host) {
  RunHistory history;
  if (const auto log =
          read_run_file(host, kActivityLogName, history.log_written, history.log_problem)) {
    history.log_found = true;
    history.accounts = log_accounts(*log);
  }
  int64_t written = 0;
  if (const auto report = read_run_file(host, kErrorReportName, written, history.report_problem)) {
    history.report = read_error_report(*report);
    history.report->written = written;
  }
  return history;
}

}  // namespace pellix::editor

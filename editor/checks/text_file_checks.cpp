/*
 * Finds what is wrong with a file as text, before its fields are given a meaning, and supplies the
 * error wording that the other checks share. check_text_file stops at a file that is missing or
 * cannot be opened; otherwise it goes on through line ends, read failures and data after the end
 * mark, and can report all of them.
 */
#include "editor/checks/checks.h"
#include "schedule/error_texts.h"
#include "textio/file_record.h"

namespace pellix::editor {

std::string error_named(ErrorCode code) {
  return "error " + std::to_string(code) + " (" + std::string(error_text(code)) + ")";
}

std::string run_ends_with(ErrorCode code) {
  return "a run ends with " + error_named(code);
}

namespace {

// Unlike blank_text in the layout checks, this counts a zero byte as blank too.
bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0';
}

}  // namespace

// Gives 0 when nothing but blanks and further marks follows. Otherwise it counts all bytes after
// the first mark, blanks included: with 100 bytes and the mark at 89, that is 10.
size_t unread_after_mark(const FileReading& file) {
  if (file.data_end >= file.bytes.size()) return 0;
  for (size_t i = file.data_end; i < file.bytes.size(); ++i) {
    const char c = file.bytes[i];
    if (!blank(c) && c != static_cast<char>(kEndOfFileMark))
      return file.bytes.size() - file.data_end - 1;
  }
  return 0;
}

void check_text_file(const FileReading& file, Findings& findings) {
  // Asked before opened, so that a missing file gets its own kind and text.
  if (file.missing()) {
    findings.push_back({FindingKind::missing_file, file.name, 0,
                        "not found in this directory; " + run_ends_with(file.failure)});
    return;
  }
  if (!file.opened) {
    findings.push_back({FindingKind::unreadable_file, file.name, 0,
                        "cannot be opened; " + run_ends_with(file.failure)});
    return;
  }
  for (const int line : file.lines.lines_joined_to_the_next()) {
    findings.push_back({FindingKind::line_feed_alone, file.name, line,
                        "ends with a line feed alone, so a run joins it to the next line "
                        "(--fix-line-ends writes CR LF)"});
  }
  for (const int line : file.lines.lines_ended_in_quotes()) {
    findings.push_back({FindingKind::line_feed_in_quotes, file.name, line,
                        "ends with a line feed alone inside a quoted field, which a run keeps in "
                        "the field's value: the echo and any command line made from it hold the "
                        "line feed (--fix-line-ends leaves it)"});
  }
  // Running out of input is left to check_settings and check_schedule_layout, which know how many
  // fields are needed.
  if (file.failure != 0 && file.failure != code::input_past_end) {
    findings.push_back({FindingKind::unreadable_file, file.name, file.failure_line(),
                        run_ends_with(file.failure) + " reading the field that starts here"});
  }
  if (const size_t unread = unread_after_mark(file)) {
    findings.push_back({FindingKind::data_after_end_mark, file.name,
                        LineMap(file.bytes).line_of(file.data_end),
                        "an end-of-file mark (byte 1A hex) ends the data here; a run never reads "
                        "the " +
                            std::to_string(unread) + " bytes after it"});
  }
}

}  // namespace pellix::editor

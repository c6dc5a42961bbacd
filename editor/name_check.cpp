/*
 * Tells why a value cannot stand in a command line, as a phrase to follow the value's name.
 * name_problem judges the whole value first, for emptiness and for climbing out of its directory,
 * then goes byte by byte and reports the first bad one.
 */
#include "editor/name_check.h"

#include <cstdio>
#include <string_view>

#include "editor/checks/checks.h"
#include "schedule/command_lines.h"
#include "schedule/error_texts.h"
#include "textio/failure.h"
#include "textio/full_path.h"

namespace pellix::editor {

namespace {

// A name the run's full path refuses, or a wildcard, which a del line must not hold.
bool not_in_dos_name(unsigned char c) {
  return invalid_name_character(c) || c == '*' || c == '?';
}

// Reads value[0], so the value must not be empty; the loop in name_problem ensures that.
bool drive_colon(std::string_view value, size_t at) {
  const char letter = value[0];
  return at == 1 && ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'));
}

// What takes a name of a record outside its directory, as a phrase.
const char* climb_phrase(Climb climb) {
  switch (climb) {
    case Climb::parent:
      return "holds a \"..\" component";
    case Climb::from_root:
      return "starts with a separator, from the root";
    case Climb::drive:
      return "starts with a drive";
    case Climb::none:
      break;
  }
  return "";
}

}  // namespace

std::string describe_byte(unsigned char byte) {
  if (byte >= 32 && byte < 127) return std::string("'") + static_cast<char>(byte) + "'";
  // Exactly enough: "the byte 1A hex" is 15 characters, plus the terminating null.
  char hex[16];
  std::snprintf(hex, sizeof hex, "the byte %02X hex", byte);
  return hex;
}

std::optional<std::string> name_problem(std::string_view value, NameRole role) {
  if (value.empty()) {
    if (role == NameRole::directory) return std::nullopt;
    return std::string("is empty");
  }
  if (role == NameRole::file_name) {
    // Runs before the byte loop, so a file name with a drive is reported as leaving its directory
    // and not for its colon.
    if (const Climb climb = climb_of(value); climb != Climb::none) {
      std::string text =
          std::string(climb_phrase(climb)) +
          ", so it names a file outside its directory, which a run refuses, ending with " +
          error_named(code::illegal_function_call);
      // A blank may be what made the component: ".. " reaches the interpreter as "..".
      if (const size_t blank = value.find_first_of(" \t"); blank != std::string_view::npos) {
        text += std::string("; it also holds a ") + (value[blank] == ' ' ? "space" : "tab") +
                ", which splits the command line";
      }
      return text;
    }
  }
  for (size_t at = 0; at < value.size(); ++at) {
    // Where char is signed, bytes above 127 would be negative without the cast.
    const auto c = static_cast<unsigned char>(value[at]);
    if (refused_in_command_line(c)) {
      return "holds " + describe_byte(c) +
             ", which a run refuses in a command line, ending with error " +
             std::to_string(code::illegal_function_call) + " (" +
             std::string(error_text(code::illegal_function_call)) + ")";
    }
    if (c == ' ') return std::string("holds a space, which splits the command line");
    if (c == '\t') return std::string("holds a tab, which splits the command line");
    // In "C:\DATA" the colon at index 1 is skipped; a second colon, or one after a digit as in
    // "1:", falls through to the DOS name test.
    if (c == ':' && role == NameRole::directory && drive_colon(value, at)) continue;
    if (not_in_dos_name(c)) return "holds " + describe_byte(c) + ", which a DOS name cannot hold";
  }
  return std::nullopt;
}

}  // namespace pellix::editor

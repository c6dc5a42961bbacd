/*
 * Splits and joins names purely as text, without looking at the disk, treating both slashes as
 * separators and a bare drive as a directory of its own.
 */
#include "interpreter/dos_name.h"

namespace pellix::interpreter {

namespace {

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

bool is_drive(std::string_view text) {
  return text.size() == 2 && text[1] == ':';
}

}  // namespace

DosName split_dos_name(std::string_view name) {
  const size_t separator = name.find_last_of("\\/");
  if (separator == name.npos) {
    // A bare "C:" gives "C:" and an empty last part.
    if (name.size() >= 2 && name[1] == ':')
      return {std::string(name.substr(0, 2)), std::string(name.substr(2))};
    return {{}, std::string(name)};
  }
  std::string_view directory = name.substr(0, separator);
  // The separator right after the drive, or at the start, is the root itself.
  if (directory.empty() || is_drive(directory)) directory = name.substr(0, separator + 1);
  return {std::string(directory), std::string(name.substr(separator + 1))};
}

std::string join_dos_name(std::string_view directory, std::string_view name) {
  std::string joined(directory);
  // No separator follows a bare drive: "C:" and "A.TXT" give "C:A.TXT", since "C:\A.TXT" would
  // mean the root.
  if (!joined.empty() && !is_separator(joined.back()) && !is_drive(joined)) joined += '\\';
  joined += name;
  return joined;
}

bool valid_new_name(std::string_view last) {
  if (last.empty() || last == "." || last == "..") return false;
  for (const char c : last) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and be refused.
    if (static_cast<unsigned char>(c) < 0x20) return false;
  }
  return last.find_first_of("*?<>|&;\"") == last.npos;
}

}  // namespace pellix::interpreter

#pragma once
// What a command line handed to the command interpreter may be: at most 124
// characters, so that "/C ", the line and its carriage return fill the 128 bytes
// of a command tail after its length byte; and no byte that an interpreter would
// take as redirection, a pipe or the end of the line.
#include <cstddef>

namespace pellix {

inline constexpr size_t kMaxCommandLine = 124;

// A control byte other than the tab, or < > |.
constexpr bool refused_in_command_line(unsigned char ch) {
  return (ch < 32 && ch != '\t') || ch == '<' || ch == '>' || ch == '|';
}

}  // namespace pellix

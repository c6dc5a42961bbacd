#pragma once
// The interpreter ends its lines with CR LF, as a DOS program does: the display
// that shows a child's output moves down without returning to column 1 on LF.
#include <ostream>
#include <string_view>

namespace pellix::interpreter {

inline void write_line(std::ostream& out, std::string_view text) {
  out << text << "\r\n";
}

}  // namespace pellix::interpreter

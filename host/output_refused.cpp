/*
 * Builds the message from the program's name and, for a nonzero error, the text strerror gives.
 */
#include "host/output_refused.h"

#include <cstring>

namespace pellix::host {

std::string output_refused_line(std::string_view program, int error) {
  std::string line(program);
  line += ": cannot write standard output";
  if (error != 0) line += std::string(": ") + std::strerror(error);
  return line;
}

}  // namespace pellix::host

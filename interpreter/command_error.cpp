/*
 * Turns errno values into one-line messages, folding related causes into one wording and falling
 * back on the C library's text.
 */
#include "interpreter/command_error.h"

#include <cerrno>
#include <cstring>

namespace pellix::interpreter {

std::string os_error_message(int errnum, std::string_view name) {
  const std::string subject = " - " + std::string(name);
  switch (errnum) {
    case EACCES:
    case EPERM:
    case EISDIR:
      return "Access denied" + subject;
    case ENOENT:
      return "File not found" + subject;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return "Path not found" + subject;
    case ENOSPC:
    case EDQUOT:
      // Space and quota concern the disk, not one file, so no name is added.
      return "Insufficient disk space";
    case EROFS:
      return "Write protect error" + subject;
    default:
      return std::strerror(errnum) + subject;
  }
}

}  // namespace pellix::interpreter

#pragma once
// A command that cannot do what it says stops with one line that says why; the
// interpreter prints it and the command line ends with status 1.
#include <stdexcept>
#include <string>
#include <string_view>

namespace pellix::interpreter {

class CommandError : public std::runtime_error {
 public:
  explicit CommandError(const std::string& message, std::string closing = {})
      : std::runtime_error(message), closing_(std::move(closing)) {}

  // A line printed after the message (COPY's count of the files it copied).
  const std::string& closing() const { return closing_; }

 private:
  std::string closing_;
};

// The line for the host error `errnum` about the file the user called `name`, in
// the interpreter's own words where it has them ("Access denied - NAME").
std::string os_error_message(int errnum, std::string_view name);

}  // namespace pellix::interpreter

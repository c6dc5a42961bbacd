#include "interpreter/invocation.h"

namespace pellix::interpreter {

Invocation read_invocation(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return {Invocation::Mode::prompt, {}};
  if (arguments[0] != "/C" && arguments[0] != "/c") {
    return {Invocation::Mode::invalid, arguments[0]};
  }
  Invocation one{Invocation::Mode::one_line, {}};
  for (size_t i = 1; i < arguments.size(); ++i) {
    if (i > 1) one.text += ' ';
    one.text += arguments[i];
  }
  return one;
}

}  // namespace pellix::interpreter

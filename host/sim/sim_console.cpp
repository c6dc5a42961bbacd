#include "host/sim/sim_console.h"

namespace pellix::sim {

bool SimConsole::write_stdout(const char* data, size_t size) {
  if (fail_stdout) return false;
  standard_output.append(data, size);
  return true;
}

}  // namespace pellix::sim

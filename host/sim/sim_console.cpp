/*
 * Records what a run writes and feeds it scripted keys, telling the watch of a call before
 * carrying it out or failing it.
 */
#include "host/sim/sim_console.h"

namespace pellix::sim {

bool SimConsole::write_stdout(const char* data, size_t size) {
  tick();
  if (fail_stdout) return false;
  standard_output.append(data, size);
  return true;
}

host::Key SimConsole::read_key(bool wait) {
  tick();
  if (wait) ++waits;
  if (keys.empty()) {
    // Keys the callback adds come too late for this read, which still gives none.
    if (wait && on_empty_wait) on_empty_wait();
    return host::Key::none;
  }
  const host::Key key = keys.front();
  keys.pop_front();
  return key;
}

void SimConsole::discard_typeahead() {
  tick();
  ++discards;
  keys = std::move(keys_after_discard);
  keys_after_discard.clear();
}

bool SimConsole::print(uint8_t byte) {
  tick();
  if (fail_printer) return false;
  printer_output += static_cast<char>(byte);
  return true;
}

}  // namespace pellix::sim

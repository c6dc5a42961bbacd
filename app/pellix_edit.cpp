// pellix-edit: writes and checks the settings file and the schedule file of the
// current directory, reading them through the same file layer as a run.
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "host/posix/memory_reserve.h"
#include "host/posix/posix_machine.h"
#include "host/posix/program_start.h"

int main(int argc, char** argv) {
  if (!pellix::posix::make_standard_descriptors_open()) return 1;
  if (!pellix::posix::take_memory_reserve()) return pellix::posix::say_out_of_memory("pellix-edit");
  try {
    // SIGTERM and SIGHUP end an edit at once, wherever it is (reading, checking,
    // writing its new file): an edit holds nothing a signal could leave half done,
    // for the one replacement of a file holds them back while it puts the new file
    // in place.
    pellix::posix::PosixMachine posix(pellix::posix::PosixMachine::Display::on_terminal,
                                      pellix::posix::PosixMachine::StopSignals::left_alone);
    pellix::host::Machine machine = posix.machine();
    const int status =
        pellix::editor::run_editor(std::vector<std::string>(argv + 1, argv + argc), machine,
                                   std::cout, std::cerr, argc > 0 ? argv[0] : "pellix-edit");
    std::cout.flush();
    return status;
  } catch (const std::bad_alloc&) {
    // Before the editor began, or after it ended: it says its own.
    return pellix::posix::say_out_of_memory("pellix-edit");
  }
}

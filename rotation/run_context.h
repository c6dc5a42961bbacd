#pragma once
// Everything one run owns: the machine it runs on, the text screen, the files,
// the line writer, the field reader and the run-wide state.
#include "host/machine.h"
#include "rotation/run_state.h"
#include "rotation/trap_state.h"
#include "schedule/date_text.h"
#include "textio/command_runner.h"
#include "textio/field_reader.h"
#include "textio/file_table.h"
#include "textio/file_target.h"
#include "textio/line_writer.h"
#include "textio/paths.h"
#include "textio/screen_target.h"
#include "textio/system_hooks.h"
#include "textio/text_screen.h"

namespace pellix {

struct RunContext {
  explicit RunContext(host::Machine& m, Paths p = Paths::fast)
      : machine(m),
        screen(m.video, m.console),
        screen_target(screen),
        writer(screen_target),
        files(m.files, m.process),
        file_target(files),
        reader(files, p),
        hooks(m.process),
        commands(m.process, hooks, screen),
        console(m.console),
        stop_flag(m.process.stop_flag()) {}

  host::Machine& machine;
  TextScreen screen;
  ScreenTarget screen_target;
  LineWriter writer;
  FileTable files;
  FileTarget file_target;
  FieldReader reader;
  SystemHooks hooks;
  CommandRunner commands;
  RunState state;
  DateTextMatch is_date_text;
  // For the steps, six a record: the console that counts the looks for keys, and
  // the host's flag for a stop request.
  host::Console& console;
  const volatile std::sig_atomic_t* const stop_flag;
  TrapState trap;
};

}  // namespace pellix

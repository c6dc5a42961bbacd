#pragma once
// The steps of the run's own logic. Before each one the run notes where it is
// (the failure place the fatal report shows), looks at the keys typed since the
// last step (the pause key holds the run, the printer-echo key switches echo), and
// asks whether the host wants the program to stop.
#include <cstdint>

#include "rotation/run_context.h"

namespace pellix {

// Where each step of the run's own logic stands: stable, so the same failure
// always shows the same place.
namespace place {
inline constexpr uint16_t clear_screen = 0x0010;
inline constexpr uint16_t title_line = 0x0020;
inline constexpr uint16_t scrolling_window = 0x0030;
inline constexpr uint16_t settings_number = 0x0040;
inline constexpr uint16_t read_settings = 0x0050;
inline constexpr uint16_t working = 0x0060;
inline constexpr uint16_t log_switch = 0x0070;
inline constexpr uint16_t check_report = 0x0078;
inline constexpr uint16_t open_log = 0x0080;
inline constexpr uint16_t open_schedule = 0x0090;
inline constexpr uint16_t end_of_schedule = 0x00A0;
inline constexpr uint16_t read_record = 0x00B0;
inline constexpr uint16_t echo_record = 0x00C0;
inline constexpr uint16_t copy_command = 0x00D0;
inline constexpr uint16_t delete_command = 0x00E0;
inline constexpr uint16_t entry_line = 0x00F0;
inline constexpr uint16_t closing_line = 0x0100;
inline constexpr uint16_t close_schedule = 0x0110;
inline constexpr uint16_t close_log = 0x0120;
inline constexpr uint16_t restore_colours = 0x0130;
inline constexpr uint16_t open_report = 0x0140;
inline constexpr uint16_t report_line = 0x0150;
inline constexpr uint16_t report_second_line = 0x0160;
inline constexpr uint16_t close_report = 0x0170;
inline constexpr uint16_t hint_lines = 0x0180;
inline constexpr uint16_t close_files = 0x0190;
inline constexpr uint16_t closing_prompt = 0x01A0;
}  // namespace place

// The segment of the run's own logic, shown before the place.
inline constexpr uint16_t kModuleSegment = 0x1A2F;

// The host asked the program to stop: the run's steps are left and the program
// ends as after a run that did not fail. Of its own type, not a Failure, so that
// no error trap or failure handler takes it.
struct StopRequested {};

// Throws StopRequested when the host has asked to stop, except while the error
// trap's steps run (a trap under way is finished, and the program ends after it)
// and while a command that has run still waits for its entry line in the log.
// Inline, as it runs six times a record: where neither a key nor a request can
// have come (the host's own flags say so), a step costs two tests.
inline void step(RunContext& run, uint16_t where);

// A command has run whose entry line the log does not hold yet.
inline bool entry_owed(const RunContext& run) {
  return run.state.change_state == 1 && log_is_on(run.state.settings);
}

// The same look for a stop request alone, where the run waits inside a step.
void stop_if_requested(RunContext& run);

// A wait has ended, or may have, at the host's stop request (a key waited for, a
// read or write of the file layer given up): where the run stops, it stops now;
// where it goes on instead (the error trap's steps, the program's end, an entry
// line still owed), the stop is noted, and the run ends by the signal.
void stop_after_wait(RunContext& run);

// The host has asked to stop, and no error trap is under way, which is finished
// first.
bool stop_wanted(RunContext& run);

// The keys typed since the last step: the pause key holds the run, the
// printer-echo key switches echo, the break key has no effect on the run's own steps.
void look_at_keys(RunContext& run);

inline void step(RunContext& run, uint16_t where) {
  run.trap.place = where;
  if (run.console.look_for_keys()) look_at_keys(run);
  if (*run.stop_flag != 0) stop_if_requested(run);
}

}  // namespace pellix

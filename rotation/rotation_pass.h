#pragma once
// The rotation pass: every record of the schedule file echoed, its copy and its
// delete run when their dates are today, and the change state kept.
#include "rotation/run_context.h"

namespace pellix {

inline constexpr const char* kScheduleFileName = "post.dat";

// Opens "post.dat" on the settings file number and handles every record until
// its end; the file stays open.
void rotation_pass(RunContext& run);
// Closes the schedule file.
void close_schedule_file(RunContext& run);

// "copy " source directory \ source name, space, destination directory \ destination name.
std::string copy_command_line(const RunState& state);
// "del " destination directory \ destination name.
std::string delete_command_line(const RunState& state);

}  // namespace pellix

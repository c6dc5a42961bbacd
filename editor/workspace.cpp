/*
 * Reads the settings file first, then the schedule file, passing the largest size_t where the
 * settings pass kSettingsItems.
 */
#include "editor/workspace.h"

#include <limits>

#include "editor/schedule.h"
#include "schedule/file_names.h"

namespace pellix::editor {

Workspace read_workspace(host::Files& files, const host::Process& process) {
  return Workspace{
      read_file(files, process, kSettingsFileName, kSettingsItems),
      read_file(files, process, kScheduleFileName, std::numeric_limits<size_t>::max())};
}

}  // namespace pellix::editor

/*
 * Reads the settings, then the schedule; braces fix that order. Only the settings get a small
 * field count, kSettingsItems.
 */
#include "editor/files/workspace.h"

#include <limits>

#include "editor/files/settings_and_records.h"
#include "schedule/file_names.h"

namespace pellix::editor {

Workspace read_workspace(host::Files& files, const host::Process& process, host::HostFiles& host) {
  return Workspace{
      read_file(files, process, host, kSettingsFileName, kSettingsItems),
      read_file(files, process, host, kScheduleFileName, std::numeric_limits<size_t>::max())};
}

}  // namespace pellix::editor

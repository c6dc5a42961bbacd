#include "editor/workspace.h"

#include <limits>

#include "editor/schedule.h"
#include "schedule/file_names.h"

namespace pellix::editor {

Workspace Session::read() const {
  return Workspace{read_file(machine.files, machine.process, kSettingsFileName, kSettingsItems),
                   read_file(machine.files, machine.process, kScheduleFileName,
                             std::numeric_limits<size_t>::max())};
}

}  // namespace pellix::editor

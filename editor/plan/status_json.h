#pragma once
// status --json: the status as one JSON object (its members are in
// pellix-json(5)).
#include <string>

#include "editor/plan/status_here.h"
#include "host/clock.h"
#include "host/host_files.h"

namespace pellix::editor {

// The object and a line feed; `host_files` names the working directory.
std::string status_json(const Judged& judged, host::HostFiles& host_files,
                        const host::Date& today);

}  // namespace pellix::editor

#pragma once
// The machine the system runs on: one of each platform service, and the host's own
// files for the programs that work on them directly (the editor).
#include "host/clock.h"
#include "host/console.h"
#include "host/files.h"
#include "host/host_files.h"
#include "host/process.h"
#include "host/video.h"

namespace pellix::host {

struct Machine {
  Video& video;
  Console& console;
  Files& files;
  Process& process;
  Clock& clock;
  HostFiles& host_files;
};

}  // namespace pellix::host

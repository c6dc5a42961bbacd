#pragma once
// The simulated machine: one of each simulated service, bundled for the system.
#include "host/machine.h"
#include "host/sim/sim_clock.h"
#include "host/sim/sim_console.h"
#include "host/sim/sim_files.h"
#include "host/sim/sim_host_files.h"
#include "host/sim/sim_process.h"
#include "host/sim/sim_video.h"

namespace pellix::sim {

struct SimMachine {
  SimVideo video;
  SimConsole console;
  SimFiles files;
  SimProcess process;
  SimClock clock;
  SimHostFiles host_files{files};

  host::Machine machine() { return host::Machine{video, console, files, process, clock, host_files}; }
  // Tells `watch` (none: no one) of the calls of the files, the process and the
  // console from now on.
  void watch(CallWatch* watch) {
    files.watch(watch);
    process.watch(watch);
    console.watch(watch);
  }
};

}  // namespace pellix::sim

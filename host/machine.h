#pragma once
// The machine the system runs on: one of each platform service.
#include "host/clock.h"
#include "host/console.h"
#include "host/files.h"
#include "host/process.h"
#include "host/video.h"

namespace pellix::host {

struct Machine {
  Video& video;
  Console& console;
  Files& files;
  Process& process;
  Clock& clock;
};

}  // namespace pellix::host

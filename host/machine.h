#pragma once
// The machine the system runs on: one of each platform service.
#include "host/console.h"
#include "host/video.h"

namespace pellix::host {

struct Machine {
  Video& video;
  Console& console;
};

}  // namespace pellix::host

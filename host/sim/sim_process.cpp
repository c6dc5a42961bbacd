#include "host/sim/sim_process.h"

namespace pellix::sim {

host::DosVersion SimProcess::version() const {
  return dos_version;
}

}  // namespace pellix::sim

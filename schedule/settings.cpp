/*
 * Upper-cases the log switch and tests it; log_is_on itself does not ignore case.
 */
#include "schedule/settings.h"

#include <utility>

#include "host/ascii.h"

namespace pellix {

void normalise_log_switch(Settings& settings) {
  settings.log_switch = host::upper_cased(std::move(settings.log_switch));
}

bool log_is_on(const Settings& settings) { return settings.log_switch == "ON"; }

}  // namespace pellix

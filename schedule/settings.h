#pragma once
// The settings: the first three fields of the settings file, read once per run.
#include <string>

namespace pellix {

struct Settings {
  std::string destination_directory;  // where screens go live
  std::string source_directory;       // where new screens wait
  std::string log_switch;
};

// The log switch in its upper-cased form, as a run takes it before it opens the log.
void normalise_log_switch(Settings& settings);

// True exactly when the log switch is the two characters "ON".
bool log_is_on(const Settings& settings);

}  // namespace pellix

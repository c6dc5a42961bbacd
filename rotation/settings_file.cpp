#include "rotation/settings_file.h"

#include "host/ascii.h"

namespace pellix {

namespace {
// One read statement of one field.
void read_one(RunContext& run, int number, std::string& setting) {
  run.reader.begin_reading(number);
  run.reader.read_text_field(setting);
  run.reader.end_read_statement();
}
}  // namespace

void read_settings(RunContext& run) {
  const int number = run.state.settings_file_number;
  run.files.open(kSettingsFileName, number, -1, FileMode::reading);
  read_one(run, number, run.state.destination_directory);
  read_one(run, number, run.state.source_directory);
  read_one(run, number, run.state.log_switch);
  run.files.close_number(number);
}

void normalise_log_switch(RunState& state) { state.log_switch = host::upper_cased(state.log_switch); }

bool log_is_on(const RunState& state) { return state.log_switch == "ON"; }

}  // namespace pellix

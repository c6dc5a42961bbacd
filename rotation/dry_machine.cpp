#include "rotation/dry_machine.h"

namespace pellix {

// The tail is "/C " and the command line, as the command runner makes it.
uint16_t DryProcess::execute(const std::string&, const host::LoadRequest& request) {
  std::string line = request.tail.text();
  if (line.starts_with("/C ")) line.erase(0, 3);
  commands_.push_back(DryCommand{state_ != nullptr ? state_->command_record : 0, std::move(line)});
  return 0;
}

}  // namespace pellix

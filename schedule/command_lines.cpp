#include "schedule/command_lines.h"

namespace pellix {

std::string copy_command_line(const Settings& settings, const RecordView& record) {
  std::string line = "copy ";
  line.append(settings.source_directory).append("\\").append(record.source_name).append(" ");
  line.append(settings.destination_directory).append("\\").append(record.destination_name);
  return line;
}

std::string delete_command_line(const Settings& settings, const RecordView& record) {
  std::string line = "del ";
  line.append(settings.destination_directory).append("\\").append(record.destination_name);
  return line;
}

}  // namespace pellix

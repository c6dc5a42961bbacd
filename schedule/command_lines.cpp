/*
 * Joins settings and record fields into command text, adding the backslash itself: C:\NEW and
 * A.TXT give C:\NEW\A.TXT.
 */
#include "schedule/command_lines.h"

namespace pellix {

std::string copy_command_line(const Settings& settings, const Record& record) {
  return "copy " + settings.source_directory + "\\" + record.source_name + " " +
         settings.destination_directory + "\\" + record.destination_name;
}

std::string delete_command_line(const Settings& settings, const Record& record) {
  return "del " + settings.destination_directory + "\\" + record.destination_name;
}

}  // namespace pellix

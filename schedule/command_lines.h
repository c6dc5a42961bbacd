#pragma once
// The command lines a record gives: the copy of its source file into the
// destination directory and the delete of its destination file, neither quoted.
// A run hands over none longer than kMaxCommandLine or with a byte that
// refused_in_command_line names (both in textio/command_line.h).
#include <string>

#include "schedule/record.h"
#include "schedule/settings.h"
#include "textio/command_line.h"

namespace pellix {

// "copy " source directory \ source name, space, destination directory \ destination name.
std::string copy_command_line(const Settings& settings, const RecordView& record);
// "del " destination directory \ destination name.
std::string delete_command_line(const Settings& settings, const RecordView& record);

inline std::string copy_command_line(const Settings& settings, const Record& record) {
  return copy_command_line(settings, view_of(record));
}
inline std::string delete_command_line(const Settings& settings, const Record& record) {
  return delete_command_line(settings, view_of(record));
}

}  // namespace pellix

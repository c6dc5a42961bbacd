#pragma once
// The command lines a record gives: the copy of its source file into the
// destination directory and the delete of its destination file, neither quoted.
// A run hands over none longer than kMaxCommandLine or with a byte that
// refused_in_command_line names (both in textio/command_line.h), and none built
// from a name that climbs_out names.
#include <string>
#include <string_view>

#include "schedule/record.h"
#include "schedule/settings.h"
#include "textio/command_line.h"

namespace pellix {

// "copy " source directory \ source name, space, destination directory \ destination name.
std::string copy_command_line(const Settings& settings, const RecordView& record);
// "del " destination directory \ destination name.
std::string delete_command_line(const Settings& settings, const RecordView& record);

// How a source or destination name reaches outside its directory, if it does: a
// record names a file in the source directory and one in the destination
// directory, and nothing else. A name below its directory ("SUB\A.TXT") stays
// inside it.
enum class Climb {
  none,
  parent,     // a ".." component
  from_root,  // a leading \ or /
  drive,      // a drive, "C:"
};
Climb climb_of(std::string_view name);
inline bool climbs_out(std::string_view name) {
  return climb_of(name) != Climb::none;
}

inline std::string copy_command_line(const Settings& settings, const Record& record) {
  return copy_command_line(settings, view_of(record));
}
inline std::string delete_command_line(const Settings& settings, const Record& record) {
  return delete_command_line(settings, view_of(record));
}

}  // namespace pellix

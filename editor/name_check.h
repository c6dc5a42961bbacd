#pragma once
// The characters a directory of the settings file or a name of the schedule may
// hold: a run refuses a command line with a control byte other than the tab or with
// < > |, a DOS name holds none of " + , : ; = [ ] * ?, and a space or a tab would
// split the command line between the interpreter's arguments. A name of the
// schedule stays inside its directory: a run refuses one that climbs out.
#include <optional>
#include <string>
#include <string_view>

namespace pellix::editor {

enum class NameRole { directory, file_name };

// Why `value` cannot stand in a command line in that role, as a phrase
// ("holds '>', which a run refuses ..., ending with error 5 ..."); empty when it can. A directory
// may be empty and may start with a drive ("C:"); backslashes and slashes separate components.
std::optional<std::string> name_problem(std::string_view value, NameRole role);

// A byte as a message shows it: 'x' when printable, else its code in hex.
std::string describe_byte(unsigned char byte);

}  // namespace pellix::editor

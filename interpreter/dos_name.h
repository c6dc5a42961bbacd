#pragma once
// The parts of a DOS name as the user wrote it: the directory part and the last
// component, which alone may hold wildcards.
#include <string>
#include <string_view>

namespace pellix::interpreter {

struct DosName {
  std::string directory;  // "" for the current directory; keeps a root separator
  std::string last;       // "" when the name ends with a separator
};

// "C:\NEW\*.TXT" gives "C:\NEW" and "*.TXT"; "\A.TXT" gives "\" and "A.TXT";
// "C:A.TXT" gives "C:" and "A.TXT".
DosName split_dos_name(std::string_view name);

// `name` inside `directory`, with one separator between them where one is needed.
std::string join_dos_name(std::string_view directory, std::string_view name);

// Whether a file may be created under `last`: no wildcards, no control bytes and
// none of the characters that DOS keeps out of names for redirection, pipes and
// command separators, so that such a line never makes a stray file.
bool valid_new_name(std::string_view last);

}  // namespace pellix::interpreter

#pragma once
// What a program does on a POSIX host before anything else.
#include <string>

namespace pellix::posix {

// Makes descriptors 0, 1 and 2 open: each that is closed (`pellix >&-`, as some
// schedulers start programs) gets /dev/null, so that no file the program opens
// later lands on it (the activity log on descriptor 1 would take the screen
// text). False when /dev/null cannot be opened: the program must not go on.
bool make_standard_descriptors_open();

// A file size limit (ulimit -f) fails the write that meets it, instead of ending
// the program by SIGXFSZ: a program that replaces files then reports the failure
// and cleans up after it, instead of ending with its new file still there.
void let_file_size_limit_fail_writes();

// Whether standard input is a terminal.
bool stdin_is_terminal();

// Makes `directory` the working directory; gives "" or why it cannot ("No such
// file or directory").
std::string enter_directory(const std::string& directory);

// Whether standard error is the very terminal standard output is: a line said on
// both would show twice.
bool stderr_shows_with_stdout();

}  // namespace pellix::posix

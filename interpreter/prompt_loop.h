#pragma once
// Without a command line to carry out, the interpreter reads command lines from
// its input after a prompt of the current directory and `>` ("C:\HOME\X>"),
// until EXIT or the end of the input.
#include <istream>
#include <ostream>
#include <string>

#include "host/host_files.h"

namespace pellix::interpreter {

std::string prompt_text(host::HostFiles& host);

// Carries the lines out on `host`. `echo_input` writes each line read after its
// prompt, as DOS does when the input is not the keyboard, so the output reads
// like a session. Returns the exit status, 0.
int run_prompt_loop(host::HostFiles& host, std::istream& in, std::ostream& out, bool echo_input);

}  // namespace pellix::interpreter

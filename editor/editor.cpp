#include "editor/editor.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "editor/checks/checks.h"
#include "editor/commands/commands.h"
#include "editor/edit_error.h"
#include "editor/invocation.h"
#include "host/output_refused.h"
#include "host/version.h"

namespace pellix::editor {

namespace {

constexpr int kDone = 0;
constexpr int kFindings = 1;
constexpr int kBadCommandLine = 2;

// -C and --directory, each from where the one before left off, as with make and git.
void change_directories(host::HostFiles& host, const std::vector<std::string>& directories) {
  for (const std::string& directory : directories) {
    try {
      host.change_directory(directory);
    } catch (const host::HostError& error) {
      throw UsageError{"cannot work in " + directory + ": " + std::strerror(error.error()), false};
    }
  }
}

int carry_out(const Invocation& invocation, const Session& session) {
  if (invocation.help) {
    session.out << kUsage;
    return kDone;
  }
  if (invocation.version) {
    session.out << "pellix-edit " << kVersion << '\n';
    return kDone;
  }
  change_directories(session.machine.host_files, invocation.directories);
  if (invocation.fix_line_ends) fix_line_ends(session);
  const std::string& command = invocation.command;
  const std::vector<std::string>& arguments = invocation.arguments;
  if (command == "show") return show(session, invocation.json);
  if (command == "check") return check(session, invocation.json);
  if (command == "status") {
    return status(session, {invocation.json, invocation.commands_only, invocation.metrics});
  }
  if (command == "timeline") {
    return timeline(session, invocation.from, invocation.days, invocation.json);
  }
  if (command == "set") return set_setting(session, arguments[0], arguments[1]);
  if (command == "add") return add_record(session, arguments, invocation.after_mark);
  return remove_record(session, arguments[0], invocation.after_mark);
}

// `word` as the shell takes it back: as it stands when it holds only characters
// that mean nothing to the shell, else in single quotes.
std::string shell_word(std::string_view word) {
  constexpr std::string_view kPlain =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789@%+=:,./_-";
  if (!word.empty() && word.find_first_not_of(kPlain) == std::string_view::npos) {
    return std::string(word);
  }
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The command line to run as the owner of a file that only its owner may change.
std::string as_owner(const std::string& owner, std::string_view program,
                     const std::vector<std::string>& arguments) {
  std::string line = "sudo -u " + shell_word(owner) + " " + shell_word(program);
  for (const std::string& argument : arguments) line += " " + shell_word(argument);
  return line;
}

// A command that is run for what it prints fails when that cannot be written;
// the message goes to `err` if it still can. What a change prints only reports
// the change, which is made all the same.
int written_out(int status, bool printing, std::ostream& out, std::ostream& err) {
  const bool was_good = out.good();
  errno = 0;
  out.flush();
  if (!printing || out.good()) return status;
  err << host::output_refused_line("pellix-edit", was_good ? errno : 0) << '\n';
  return kFindings;
}

}  // namespace

int run_editor(const std::vector<std::string>& arguments, host::Machine& machine, std::ostream& out,
               std::ostream& err, std::string_view program) {
  bool printing = false;
  int status = kFindings;
  try {
    const Invocation invocation = read_invocation(arguments);
    printing = prints(invocation);
    status = carry_out(invocation, Session{machine, out, err});
  } catch (const UsageError& error) {
    err << "pellix-edit: " << error.message << '\n';
    if (error.misuse) err << "Try 'pellix-edit --help' for more information.\n";
    status = kBadCommandLine;
  } catch (const FileProblem& problem) {
    err << "pellix-edit: " << problem.message << '\n';
    if (!problem.owner.empty()) {
      const std::string who = problem.owner.starts_with('#') ? "its owner" : problem.owner;
      err << "pellix-edit: " << who
          << " may change it: " << as_owner(problem.owner, program, arguments) << '\n';
    }
    status = kFindings;
  } catch (const Failure& failure) {
    err << "pellix-edit: " << error_named(failure.code) << '\n';
    status = kFindings;
  } catch (const std::bad_alloc&) {
    // A change is written to a new file and renamed over the old one: it is
    // made whole or not at all.
    err << "pellix-edit: out of memory\n";
    status = kFindings;
  }
  return written_out(status, printing, out, err);
}

}  // namespace pellix::editor

#include "editor/editor.h"

#include "editor/checks.h"
#include "editor/commands.h"
#include "editor/edit_error.h"
#include "editor/invocation.h"

namespace pellix::editor {

namespace {

constexpr int kDone = 0;
constexpr int kFindings = 1;
constexpr int kBadCommandLine = 2;

int carry_out(const Invocation& invocation, const Session& session) {
  if (invocation.fix_line_ends) fix_line_ends(session);
  const std::string& command = invocation.command;
  const std::vector<std::string>& arguments = invocation.arguments;
  if (command == "show") return show(session);
  if (command == "check") return check(session);
  if (command == "set") return set_setting(session, arguments[0], arguments[1]);
  if (command == "add") return add_record(session, arguments);
  return remove_record(session, arguments[0]);
}

}  // namespace

int run_editor(const std::vector<std::string>& arguments, host::Machine& machine, std::ostream& out,
               std::ostream& err) {
  try {
    const Invocation invocation = read_invocation(arguments);
    if (invocation.help) {
      out << kUsage;
      return kDone;
    }
    return carry_out(invocation, Session{machine, out, err});
  } catch (const UsageError& error) {
    err << "pellix-edit: " << error.message << "\nTry 'pellix-edit --help'.\n";
    return kBadCommandLine;
  } catch (const FileProblem& problem) {
    err << "pellix-edit: " << problem.message << '\n';
    return kFindings;
  } catch (const Failure& failure) {
    err << "pellix-edit: " << error_named(failure.code) << '\n';
    return kFindings;
  }
}

}  // namespace pellix::editor

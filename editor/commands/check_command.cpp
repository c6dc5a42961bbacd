#include "editor/checks/checks.h"
#include "editor/commands/commands.h"

namespace pellix::editor {

int print_findings(const Findings& findings, std::ostream& out) {
  for (const Finding& finding : findings) out << finding_line(finding) << '\n';
  if (has_warnings(findings)) return 1;
  out << "No findings.\n";
  return 0;
}

int check(const Session& session) {
  const Workspace files = session.read();
  return print_findings(check_files(files.settings, files.schedule, session.machine.clock.today(),
                                    session.machine.host_files),
                        session.out);
}

}  // namespace pellix::editor

/*
 * Reads the session's files once, prints what the checks find in them and turns the result into a
 * status: 0 for no findings, 1 for any.
 */
#include "editor/checks.h"
#include "editor/commands.h"

namespace pellix::editor {

void print_findings(const Findings& findings, std::ostream& out) {
  if (findings.empty()) out << "No findings.\n";
  for (const Finding& finding : findings) out << finding_line(finding) << '\n';
}

int check(const Session& session) {
  const Workspace files = session.read();
  const Findings findings = check_files(files.settings, files.schedule);
  print_findings(findings, session.out);
  return findings.empty() ? 0 : 1;
}

}  // namespace pellix::editor

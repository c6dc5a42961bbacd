/*
 * Runs the checks over both files and reports the findings as text or as one JSON object. Either
 * form gives status 1 when there are warnings, else 0.
 */
#include "editor/checks/checks.h"
#include "editor/commands/commands.h"
#include "editor/plan/json_report.h"
#include "textio/json_writer.h"

namespace pellix::editor {

int print_findings(const Findings& findings, std::ostream& out) {
  for (const Finding& finding : findings) out << finding_line(finding) << '\n';
  if (has_warnings(findings)) return 1;
  out << "No findings.\n";
  return 0;
}

int check(const Session& session, bool json) {
  const Workspace files = session.read();
  const host::Date today = session.machine.clock.today();
  const Findings findings =
      check_files(files.settings, files.schedule, today, session.machine.host_files);
  if (!json) return print_findings(findings, session.out);
  const int status = has_warnings(findings) ? 1 : 0;
  std::string text;
  JsonWriter writer(text);
  // Opens the object that end_object closes below. The text is built whole in memory and printed
  // only then.
  begin_edit_report(writer, session.machine.host_files, today);
  writer.key("findings");
  json_findings(writer, findings);
  writer.key("exit_status");
  writer.value(status);
  writer.end_object();
  session.out << text << '\n';
  return status;
}

}  // namespace pellix::editor

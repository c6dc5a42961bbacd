#pragma once
// What every JSON object of pellix-edit holds in the same form: its opening
// members (the form's version, the directory, today) and its findings.
#include <string>

#include "editor/checks/finding.h"
#include "editor/plan/plan.h"
#include "editor/plan/status.h"
#include "host/clock.h"
#include "host/host_files.h"
#include "textio/json_writer.h"

namespace pellix::editor {

// Opens the object: "format_version", "directory" (the working directory, as the
// host's files give it; null when it cannot be had) and "today".
void begin_edit_report(JsonWriter& json, host::HostFiles& host_files, const host::Date& today);

// {"kind", "information" (true when it leaves the exit status 0), "file", "line",
// "record" (each null when the finding is about none), "command" (a command
// object, or null), "text"}.
void json_finding(JsonWriter& json, const Finding& finding, bool information);
// An array of findings, information as check counts it.
void json_findings(JsonWriter& json, const Findings& findings);
// An array of findings that are all information, or none of them.
void json_findings(JsonWriter& json, const Findings& findings, bool information);

// The command object of an event.
void json_event(JsonWriter& json, const Plan& plan, const Event& event);
// {"date", "in_place", "commands": the command objects of the day's events}.
void json_missed_day(JsonWriter& json, const Plan& plan, const MissedDay& day);

}  // namespace pellix::editor

#include "tests/support/outside_checks.h"

#include "tests/support/child_run.h"

namespace pellix::testing {

namespace {

// What a check printed, or why it could not check (env says a tool is missing);
// empty when it passed.
std::string said(const ChildRun& run, const std::string& tool) {
  if (run.status == 0) return {};
  const std::string text = run.out + run.err;
  return text.empty() ? tool + " ended with status " + std::to_string(run.status) : text;
}

}  // namespace

std::string schema_problems(const std::string& name, const std::string& json) {
  const ChildRun run = run_child(
      "/usr/bin/env", {"python3", PELLIX_JSON_SCHEMA_CHECK, PELLIX_SCHEMA_DIR, name}, {.input = json});
  return said(run, "json_schema_check.py");
}

std::string kinds_problems(const std::string& kinds) {
  const ChildRun run = run_child(
      "/usr/bin/env", {"python3", PELLIX_JSON_SCHEMA_CHECK, PELLIX_SCHEMA_DIR, "--kinds"},
      {.input = kinds});
  return said(run, "json_schema_check.py");
}

std::string promtool_problems(const std::string& metrics) {
  const ChildRun run = run_child("/usr/bin/env", {"promtool", "check", "metrics"}, {.input = metrics});
  return said(run, "promtool");
}

}  // namespace pellix::testing

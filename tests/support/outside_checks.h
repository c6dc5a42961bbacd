#pragma once
// What the tools that other programs read our output with make of it: a JSON
// object against its schema of schema/ (python3-jsonschema, through
// tests/json_schema_check.py) and metrics through `promtool check metrics`.
#include <string>

namespace pellix::testing {

// What schema/NAME.schema.json finds wrong with `json`, one object a line (as the
// programs print them), one line each ("object 2: drift/0/state: ..."); empty when
// every object holds to it.
std::string schema_problems(const std::string& name, const std::string& json);

// What is wrong with `kinds` (one a line) as the finding kinds the schemas allow:
// one they do not allow, or one they allow and `kinds` lacks.
std::string kinds_problems(const std::string& kinds);

// What `promtool check metrics` says of `metrics`; empty when it says nothing.
std::string promtool_problems(const std::string& metrics);

}  // namespace pellix::testing

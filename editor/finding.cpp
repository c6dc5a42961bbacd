#include "editor/finding.h"

namespace pellix::editor {

std::string finding_line(const Finding& finding) {
  std::string line = finding.file;
  if (finding.line > 0) line += " line " + std::to_string(finding.line);
  return line + (is_information(finding.kind) ? ": information: " : ": ") + finding.text;
}

}  // namespace pellix::editor

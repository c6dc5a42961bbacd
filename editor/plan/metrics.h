#pragma once
// The status as metrics for Prometheus, in its text exposition format (0.0.4), as
// the node exporter's textfile collector reads them: one family for each thing
// status counts, each sample labelled with the directory, so that the files of
// many directories and many machines add up without clashing. What status cannot
// know (the last run with the log off, or without the settings) has no sample.
#include <string>
#include <string_view>

#include "editor/plan/status_here.h"
#include "host/clock.h"

namespace pellix::editor {

// Every family with its HELP and TYPE lines, each line ended by a line feed; the
// next change's time as `clock` has the start of its local day.
std::string status_metrics(const Judged& judged, const host::Clock& clock);

// A label value as the format writes it: backslash, double quote and line feed
// escaped; a byte that is no part of well-formed UTF-8 (a directory's name is
// bytes) as U+FFFD, which the format requires.
std::string label_value(std::string_view text);

}  // namespace pellix::editor

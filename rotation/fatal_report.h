#pragma once
// The fatal report: a failure the error trap does not take, shown through direct
// console output with its text and, outside the start-up conditions, its place.
#include "rotation/run_context.h"

namespace pellix {

inline constexpr const char* kModuleName = "PELLIX10";

void fatal_report(RunContext& run, ErrorCode code);

// The conditions checked at start and met when the program's memory is resized:
// reported without the place and without the closing prompt.
bool is_start_up_condition(ErrorCode code);

// The place as two groups of four upper-case hexadecimal digits: "1A2F:00B0".
std::string place_text(uint16_t place);

}  // namespace pellix

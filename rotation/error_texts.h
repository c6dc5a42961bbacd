#pragma once
// The texts of the error codes, shown by the fatal report.
#include <string_view>

#include "textio/failure.h"

namespace pellix {

// The code's text; "Unprintable error" for a code without one.
std::string_view error_text(ErrorCode code);

// The conditions checked at start and met when the program's memory is resized:
// reported without the place and without the closing prompt.
bool is_start_up_condition(ErrorCode code);

}  // namespace pellix

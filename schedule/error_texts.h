#pragma once
// The texts of the error codes: what the fatal report shows, and how pellix-edit
// names the error a run would end with.
#include <string_view>

#include "textio/failure.h"

namespace pellix {

// The code's text; "Unprintable error" for a code without one.
std::string_view error_text(ErrorCode code);

}  // namespace pellix

#pragma once
// A failure: one exception carrying its error code. Every operation that fails
// raises it and never returns; the error trap catches it once, at the top of the run.
#include <cstdint>

namespace pellix {

using ErrorCode = uint16_t;

// Ordinary codes (1 to 255) go to the error trap; codes from 256 up name internal
// failures and start-up conditions and go straight to the fatal report.
namespace code {
inline constexpr ErrorCode illegal_function_call = 5;
inline constexpr ErrorCode out_of_memory = 7;
inline constexpr ErrorCode out_of_string_space = 14;
}  // namespace code

struct Failure {
  ErrorCode code;
};

[[noreturn]] void raise(ErrorCode code);

}  // namespace pellix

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
inline constexpr ErrorCode device_timeout = 24;
inline constexpr ErrorCode device_fault = 25;
inline constexpr ErrorCode out_of_paper = 27;
inline constexpr ErrorCode bad_file_name_or_number = 52;
inline constexpr ErrorCode file_not_found = 53;
inline constexpr ErrorCode bad_file_mode = 54;
inline constexpr ErrorCode file_already_open = 55;
inline constexpr ErrorCode device_io_error = 57;
inline constexpr ErrorCode disk_full = 61;
inline constexpr ErrorCode input_past_end = 62;
inline constexpr ErrorCode bad_file_name = 64;
inline constexpr ErrorCode too_many_files = 67;
inline constexpr ErrorCode device_unavailable = 68;
inline constexpr ErrorCode permission_denied = 70;
inline constexpr ErrorCode disk_not_ready = 71;
inline constexpr ErrorCode disk_media_error = 72;
inline constexpr ErrorCode path_file_access_error = 75;
inline constexpr ErrorCode path_not_found = 76;
// Internal failures and start-up conditions: never taken by the error trap.
inline constexpr ErrorCode dos_memory_arena_error = 256;
inline constexpr ErrorCode far_heap_corrupt = 257;
inline constexpr ErrorCode out_of_memory_at_start = 258;
inline constexpr ErrorCode requires_dos_2_10 = 259;
inline constexpr ErrorCode dos_version_below_2 = 260;  // ends without a message
}  // namespace code

struct Failure {
  ErrorCode code;
};

[[noreturn]] void raise(ErrorCode code);

}  // namespace pellix

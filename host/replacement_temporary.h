#pragma once
// The names of the new files that a replacement writes beside its target until it
// puts them in place (the POSIX machine's replace_file.h): hidden, of one scheme,
// so that no wildcard of the user's matches one and no program takes one for a
// file of its own.
#include <cstddef>
#include <string_view>

namespace pellix::host {

inline constexpr std::string_view kTemporaryPrefix = ".pellix-new-";
// The letters or digits after the prefix, and those they are drawn from.
inline constexpr size_t kTemporarySuffix = 6;
inline constexpr std::string_view kSuffixLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Whether `name` is that of a replacement's temporary file: ".pellix-new-" and six
// letters or digits, or the names earlier versions used (".pellix-copy-" and six,
// "." NAME ".pellix-edit-" PID).
bool is_replacement_temporary(std::string_view name);

}  // namespace pellix::host

#pragma once
// How the POSIX machine maps DOS names onto the host's files. Drive C: is the
// host's root `/` and the only drive; its current directory is the working
// directory. `\` and `/` both separate components, and every component is matched
// against the host directory's entries: an exact match first; else, among the
// entries that differ from it only in case, the one on the way to the working
// directory, else the first in byte order.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/host_files.h"

namespace pellix::posix {

using host::HostPath;

// Resolves `dos_path`: a full path ("C:\DIR\NAME.EXT", "c:/dir/name.ext", any
// case), or a name relative to the working directory ("DIR\NAME", "\DIR\NAME" from
// the root). Every directory component must exist and be a directory (else 3).
// When `missing_last_ok`, a last component that matches no entry is kept in the
// caller's own spelling, so that a file can be created under it; otherwise it
// gives 2. A drive other than C: gives 3.
HostPath resolve_dos_path(std::string_view dos_path, bool missing_last_ok);

// Resolves a full path as the file layer builds it from a name of the current
// directory: "C:\" and the current directory exactly as dos_current_directory()
// gives it, then the name. That part is the working directory itself, even where
// the host also holds a directory spelled so (/HOME/ANN beside the working
// directory /home/ann), for a run's files are the working directory's. Any other
// path as resolve_dos_path.
HostPath resolve_full_path(std::string_view full_path, bool missing_last_ok);

// The current directory of drive C: as the DOS machine gives it: the working
// directory upper-cased (a to z only), `\` between components, without drive or
// leading separator ("" at the root). Empty optional when the working directory
// cannot be had.
std::optional<std::string> dos_current_directory();

}  // namespace pellix::posix

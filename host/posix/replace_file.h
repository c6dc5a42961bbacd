#pragma once
// Replacing a file so that nobody ever meets half of it, not even after a power
// cut or a kill: the new content goes into a new file in the target's directory,
// is written out to the disk, and is renamed over the target.
//
// One policy for every program that replaces files:
// - An existing target that the user may not write is refused, and so is one
//   owned by another user unless the user is root: the replacement could not keep
//   its owner. A read-only target, one that nobody may write, is refused to root
//   too. A directory or a device is never replaced.
// - A replaced file keeps its permissions, its owner and, where the user may give
//   it, its group. A new file takes the permissions the caller gives, under the
//   umask.
// - For a symbolic link, the file it leads to is replaced and the link stays,
//   when the rule of write_target.h lets it be followed; another user's link is
//   refused.
// - The new file is anonymous until it is complete where the file system allows
//   it (Linux's O_TMPFILE), so a killed writer leaves nothing; elsewhere it has a
//   hidden name of one scheme (see is_replacement_temporary) and is locked for its
//   writer's life, and each replacement first removes the stale ones of its
//   directory, whose writer is gone.
// - Termination signals wait while the new file is put in place, and only then:
//   one that comes while the new file is written (a long copy, say) ends the
//   program at once, leaving the target as it was and no new file, or a hidden one
//   that the next replacement in the directory sweeps.
// Failures raise HostError; the target is then as it was and nothing is left.
#include <string>
#include <string_view>

#include "host/posix/host_files.h"
#include "host/replacement_temporary.h"

namespace pellix::posix {

// Replaces, or creates with `new_permissions`, the file at `host_path`.
void replace_file(const std::string& host_path, std::string_view content, unsigned new_permissions);

// The same with the bytes of `source`, read a piece at a time, whatever its size.
void replace_file(const std::string& host_path, host::InputFile& source,
                  unsigned new_permissions);

using host::is_replacement_temporary;

}  // namespace pellix::posix

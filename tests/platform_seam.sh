#!/usr/bin/env bash
# The platform seam holds: only host/posix/ includes an OS header, and only it and
# app/ (where each main() builds the POSIX machine) include a header of
# host/posix/. An OS header is one of the C library's or the system's, <NAME.h>
# or <DIR/NAME.h>; the compiler's intrinsics (<emmintrin.h> and the like) are
# none. bench/ may call the OS where it measures the host itself: floor.cpp and
# display_bench.cpp, named in ARCHITECTURE.md. Prints every include that breaks
# the rule, and fails when there is one.
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"

product=(app rotation editor interpreter schedule textio host bench)
# Where the POSIX machine's own headers may be included.
posix_allowed='^(host/posix|app)/|^bench/(floor|display_bench)\.cpp:'
# Where OS headers may be included.
os_allowed='^host/posix/|^bench/(floor|display_bench)\.cpp:'

includes=$(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include' "${product[@]}")
[ -n "$includes" ] || { echo "no include lines found under $root" >&2; exit 1; }

broken=0
if found=$(grep -E '#[[:space:]]*include[[:space:]]*"host/posix/' <<<"$includes" |
            grep -vE "$posix_allowed"); then
  echo "a header of host/posix/ outside host/posix/ and app/:"
  echo "$found"
  broken=1
fi
if found=$(grep -E '#[[:space:]]*include[[:space:]]*<[^>]+\.h>' <<<"$includes" |
            grep -vE '<[a-z0-9]*intrin\.h>' | grep -vE "$os_allowed"); then
  echo "an OS header outside host/posix/:"
  echo "$found"
  broken=1
fi
exit $broken

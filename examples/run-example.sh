#!/usr/bin/env bash
# Runs pellix on the bundled example: a fresh copy of its settings file, screens
# and live directory, with a schedule whose dates are made today's from
# post.template (TODAY and TOMORROW become MM-DD-YYYY dates; lines end with
# CR LF), then shows what the run left: the live directory and the activity log.
#
#   run-example.sh [--dir DIR] [--prepare-only]
#
# The demo is prepared in DIR when it is given (created if missing; it must be
# empty or hold an earlier demo); else in examples/demo/ of a source checkout
# whose examples/ may be written; else (an installed, read-only copy) in a new
# temporary directory. The script says where, and writes nowhere else.
# --prepare-only prepares the demo without running pellix.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

fail() {
  echo "run-example: $*" >&2
  exit 1
}

dir= prepare_only=0
while (($#)); do
  case $1 in
    --dir) (($# >= 2)) || fail "--dir needs a directory"; dir=$2; shift 2 ;;
    --dir=*) dir=${1#--dir=}; shift ;;
    --prepare-only) prepare_only=1; shift ;;
    -h | --help) sed -n '2,13s/^# \{0,1\}//p' "$0"; exit 0 ;;
    *) fail "unknown argument '$1' (see --help)" ;;
  esac
done

# The file that marks a directory as a demo of this script, which it may empty.
marker=.pellix-example

if [[ -n $dir ]]; then
  mkdir -p -- "$dir" || fail "cannot create $dir"
  demo=$(cd -- "$dir" && pwd)
  if [[ -n $(ls -A -- "$demo") && ! -e $demo/$marker ]]; then
    fail "$demo is neither empty nor an earlier demo: give a new or empty directory"
  fi
elif [[ -f $here/../CMakeLists.txt && -w $here ]]; then
  demo=$here/demo
  mkdir -p "$demo"
else
  demo=$(mktemp -d "${TMPDIR:-/tmp}/pellix-example.XXXXXX") ||
    fail "cannot create a temporary directory"
fi

# pellix: PELLIX names it; else the checkout's build; else the one on the PATH.
if [[ -n ${PELLIX:-} ]]; then
  pellix=$PELLIX
elif [[ -x $here/../build/pellix ]]; then
  pellix=$here/../build/pellix
else
  pellix=$(command -v pellix) || pellix=$here/../build/pellix
fi
((prepare_only)) || [[ -x $pellix ]] || fail "build pellix first ($pellix)"

echo "run-example: the demo is in $demo"
find "$demo" -mindepth 1 -delete
cp -R "$here/screens" "$here/live" "$here/pellix.CFG" "$demo/"
# A copy of a read-only example is read-only too: the run writes into live/.
chmod -R u+w "$demo"
today=$(date +%m-%d-%Y)
tomorrow=$(date -d tomorrow +%m-%d-%Y)
sed -e "s/TODAY/$today/g" -e "s/TOMORROW/$tomorrow/g" -e 's/$/\r/' \
  "$here/post.template" >"$demo/post.dat"
: >"$demo/$marker"
((prepare_only)) && exit 0

cd "$demo"
status=0
"$pellix" || status=$?
echo
echo "--- live/ after the run:"
ls -l live
echo "--- PELLIX.LOG:"
cat PELLIX.LOG 2>/dev/null || echo "(none)"
((status == 0)) || echo "run-example: pellix ended with status $status; see $demo/pellix.err" >&2
exit "$status"

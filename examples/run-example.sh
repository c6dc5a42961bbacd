#!/usr/bin/env bash
# Runs pellix on the bundled example: a fresh copy of this directory in demo/,
# with a schedule whose dates are made today's from post.template (TODAY and
# TOMORROW become MM-DD-YYYY dates; lines end with CR LF), then shows what the
# run left: the live directory and the activity log.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# The build's pellix, else an installed one on the PATH; PELLIX names another.
pellix=${PELLIX:-$here/../build/pellix}
if [[ -z ${PELLIX:-} && ! -x $pellix ]] && command -v pellix >/dev/null; then
  pellix=$(command -v pellix)
fi
[[ -x $pellix ]] || { echo "run-example: build pellix first ($pellix)" >&2; exit 1; }

demo=$here/demo
rm -rf "$demo"
mkdir -p "$demo"
cp -R "$here/screens" "$here/live" "$here/pellix.CFG" "$demo/"
today=$(date +%m-%d-%Y)
tomorrow=$(date -d tomorrow +%m-%d-%Y)
sed -e "s/TODAY/$today/g" -e "s/TOMORROW/$tomorrow/g" -e 's/$/\r/' \
  "$here/post.template" >"$demo/post.dat"

cd "$demo"
"$pellix"
echo
echo "--- live/ after the run:"
ls -l live
echo "--- PELLIX.LOG:"
cat PELLIX.LOG

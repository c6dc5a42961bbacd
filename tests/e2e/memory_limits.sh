#!/usr/bin/env bash
# The programs under address-space limits (ulimit -v) from the lowest at which
# the loader can map them up to one at which they do their work: at every level
# each ends in one of the ways it says it can, never killed by a signal (an
# abort and a core). A run: its work done (0), error 7 through the error trap
# (the report holds 7), or the start-up condition "Out of memory" (255, no
# report). A dry run: its report (0 or 7), or the start-up condition, or no report
# made (2). pellix-edit show and pellix-command /C: done, or 1 with a message.
source "$(dirname "$0")/../e2e_start.sh"
dir=$(dirname "$bin")
root=$work/run
mkdir -p "$root/screens" "$root/live"
crlf live screens ON >"$root/pellix.CFG"
crlf "$today,12-31-2099,A.TXT,B.TXT" "01-01-1980,$today,C.TXT,D.TXT" >"$root/post.dat"
printf 'screen\r\n' >"$root/screens/A.TXT"
export COMSPEC=$dir/pellix-command

# Runs PROGRAM ARGS in the run's directory under LEVEL KiB of address space;
# sets status, and out and err to the output files.
out=$work/out err=$work/err
run_at() {
  local level=$1
  shift
  rm -f "$root/pellix.err"
  (cd "$root" && timeout -k 5 20 bash -c 'ulimit -c 0 -v "$0" && exec "$@"' "$level" "$@" \
    </dev/null >"$out" 2>"$err")
  status=$?
}

# The loader could not map the program: no program of ours ran.
not_loaded() { ((status == 127)) && grep -qE 'error while loading|cannot allocate TLS' "$err"; }

# The lowest level from LOW up to HIGH at which TEST (a function of the status)
# holds, by halving: the levels below it do not all fail it, but the sweep goes
# through them anyway.
lowest() {
  local test=$1 low=$2 high=$3 middle
  shift 3
  while ((low < high)); do
    middle=$(((low + high) / 2))
    run_at "$middle" "$@"
    if $test; then high=$middle; else low=$((middle + 1)); fi
  done
  echo "$low"
}
loaded() { ! not_loaded; }
done_ok() { ((status == 0)); }

# Whether the outcome at this level is one the program may end with; fails the
# script naming the level otherwise.
judge() {
  local what=$1 level=$2
  local said
  said=$(head -c 300 "$err")
  if ((status > 128 && status < 128 + 65)); then
    fail "$what under ulimit -v $level: killed by signal $((status - 128)): $said"
  fi
  not_loaded && return 0
  case "$what:$status" in
    pellix:0 | "pellix -n:0") ;;
    pellix:7)
      [[ $(cat "$root/pellix.err") == "$today     7 "$'\r' ]] ||
        fail "$what under ulimit -v $level: status 7 without its report: $said"
      [[ $said == "pellix: error 7 (Out of memory) "* ]] || fail "$what under $level: $said" ;;
    "pellix -n:7")
      grep -q "The run would end with error 7 (Out of memory)" "$out" ||
        fail "$what under ulimit -v $level: status 7 without the report saying so" ;;
    pellix:255 | "pellix -n:255")
      [[ $said == "pellix: error 258 (Out of memory) starting; no report written" ]] ||
        fail "$what under ulimit -v $level: status 255 with '$said'"
      [[ $(cat "$out") == $'\r\nOut of memory\r' ]] ||
        fail "$what under ulimit -v $level: the start-up report is not 'Out of memory' alone"
      [[ -e $root/pellix.err ]] && fail "$what under ulimit -v $level: a report at start-up" ;;
    "pellix -n:2")
      [[ $said == "pellix: out of memory for the dry run; no report made" ]] ||
        fail "$what under ulimit -v $level: status 2 with '$said'" ;;
    "pellix-edit show:0" | "pellix-command /C:0") ;;
    "pellix-edit show:1")
      [[ $said == "pellix-edit: out of memory" || $said == "pellix-edit: error 7 (Out of memory)" ]] ||
        fail "$what under ulimit -v $level: status 1 with '$said'" ;;
    "pellix-command /C:1")
      [[ $said == "pellix-command: out of memory" ]] || grep -q "Insufficient memory" "$out" ||
        fail "$what under ulimit -v $level: status 1 without a word of memory: '$said'" ;;
    *) fail "$what under ulimit -v $level: status $status: $said" ;;
  esac
}

levels=0
for program in "pellix" "pellix -n" "pellix-edit show" "pellix-command /C"; do
  read -r name option <<<"$program"
  args=("$dir/$name" $option)
  [[ $name == pellix-command ]] && args+=("copy screens\\A.TXT live\\X.TXT")
  low=$(lowest loaded 1024 262144 "${args[@]}")
  high=$(lowest done_ok "$low" 262144 "${args[@]}")
  run_at "$high" "${args[@]}"
  done_ok || fail "$program: no level up to 256 MiB at which it does its work"
  # Fine steps over the levels that fail, then a few past the first that works.
  step=$(((high - low) / 60 + 1))
  for ((level = low; level <= high + 8 * step; level += step)); do
    run_at "$level" "${args[@]}"
    judge "$program" "$level"
    ((levels += 1))
  done
done

echo "memory_limits: ok ($levels levels)"

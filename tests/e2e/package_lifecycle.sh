#!/usr/bin/env bash
# The .deb's whole life on a Debian 12 system (a minbase root of debian_root.sh,
# with apt-get chrooted into it; the links that `systemctl enable` makes are
# files, so no running systemd is needed): installed, with instances enabled
# and a timer's stamp of its last run; removed, which keeps them; installed
# again; purged, which leaves /etc/systemd and /var/lib/systemd as they were
# before the first install (another package's timer link and stamp untouched),
# and the user pellix; installed and purged once more. Then the same with a
# systemd that seems to run (/run/systemd/system, and systemctl and
# deb-systemd-invoke that note their calls): removal stops every instance,
# installing again starts the timers that are still enabled, and each step has
# the units read again. Skipped where the root or the .deb cannot be made.
source "$(dirname "$0")/../e2e_start.sh"
source "$(dirname "$0")/../debian_root.sh"

build=$(dirname "$bin")
[[ -f $build/CPackConfig.cmake ]] || fail "$build is not a build directory"
command -v dpkg-deb >/dev/null || skip "no .deb is built: dpkg-deb is not installed"
command -v dpkg-shlibdeps >/dev/null || skip "no .deb is built: dpkg-shlibdeps (dpkg-dev) is not installed"
command -v systemctl >/dev/null || skip "systemctl, which enables the instances, is not installed"
root=$work/root
debian_root "$root"

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb") \
  >"$work/cpack.out" 2>&1 || fail "cpack -G DEB failed: $(cat "$work/cpack.out")"
debs=("$work"/deb/pellix_*.deb)
[[ -f ${debs[0]} ]] || fail "cpack made no .deb: $(ls "$work/deb")"
cp "${debs[0]}" "$root/tmp/pellix.deb"

apt() {
  in_root "$root" apt-get -y "$@" >"$work/apt.out" 2>&1 ||
    fail "apt-get $* failed: $(tail -n 20 "$work/apt.out")"
}
units=/usr/lib/systemd/system
wants=$root/etc/systemd/system
lobby=pellix@srv-pellix-lobby
hall=pellix@srv-pellix-hall
# Two directories, as an administrator gives them to systemd: the timer of one
# enabled, the service of the other wanted by a target (the link that
# `systemctl add-wants`, which needs the target's unit, would make); and the
# stamp that systemd keeps of the persistent timer's last run.
enable_instances() {
  systemctl --root="$root" enable "$lobby.timer" >"$work/enable.out" 2>&1 ||
    fail "systemctl --root enable failed: $(cat "$work/enable.out")"
  mkdir -p "$wants/multi-user.target.wants"
  ln -s $units/pellix@.service "$wants/multi-user.target.wants/$hall.service"
  [[ $(readlink "$wants/timers.target.wants/$lobby.timer") == */pellix@.timer &&
    $(readlink "$wants/multi-user.target.wants/$hall.service") == */pellix@.service ]] ||
    fail "systemctl --root made other links: $(find "$wants" -name 'pellix@*' -printf '%p -> %l\n')"
  touch "$root/var/lib/systemd/timers/stamp-$lobby.timer"
}
enabled() {
  [[ -L $wants/timers.target.wants/$lobby.timer && -L $wants/multi-user.target.wants/$hall.service &&
    -f $root/var/lib/systemd/timers/stamp-$lobby.timer ]]
}
# What systemd has under /etc and /var/lib: every name, its kind and its target.
systemd_state() {
  (cd "$root" && find etc/systemd var/lib/systemd -printf '%p %y %l\n' | LC_ALL=C sort)
}
user_once() {
  [[ $(grep -c '^pellix:' "$root/etc/passwd") == 1 && $(grep -c '^pellix:' "$root/etc/group") == 1 ]] ||
    fail "$1: the user and group pellix are not there once: $(grep pellix "$root"/etc/{passwd,group})"
}
left_as_before() {
  systemd_state >"$work/after"
  diff "$work/before" "$work/after" >"$work/diff" ||
    fail "$1 left systemd's files changed (< before the install, > after the purge):
$(cat "$work/diff")"
}

# What systemd and another package left before Pellix came (apt enables its
# daily timer in a minbase root already): they stay.
mkdir -p "$wants/timers.target.wants" "$root/var/lib/systemd/timers"
[[ -L $wants/timers.target.wants/apt-daily.timer ]] ||
  ln -s /usr/lib/systemd/system/apt-daily.timer "$wants/timers.target.wants/apt-daily.timer"
touch "$root/var/lib/systemd/timers/stamp-apt-daily.timer"
systemd_state >"$work/before"

# ---- Installed, enabled, removed, installed again, purged ----

apt install /tmp/pellix.deb
[[ -f $root$units/pellix@.timer && -x $root/usr/bin/pellix ]] || fail "the install put no units or programs"
user_once "the install"
enable_instances
apt remove pellix
[[ ! -e $root$units/pellix@.timer ]] || fail "the removal left the units"
enabled || fail "the removal did not keep the enabled instances: $(find "$wants" -name 'pellix@*')"
apt install /tmp/pellix.deb
enabled || fail "installing again lost the enabled instances"
apt purge pellix
left_as_before "the purge of an installed package"
user_once "the purge"

# ---- Installed again after the purge, and purged from the removed state ----

apt install /tmp/pellix.deb
user_once "installing after the purge"
enable_instances
apt remove pellix
apt purge pellix
left_as_before "the purge of a removed package"

# ---- With a systemd that seems to run ----

# The stand-ins go where the real ones are (apt gives the maintainer scripts a
# PATH without /usr/local), in this scratch root.
mkdir -p "$root/run/systemd/system"
for tool in systemctl deb-systemd-invoke; do
  printf '#!/bin/sh\necho "%s $*" >>/tmp/systemd.calls\n' "$tool" >"$root/usr/bin/$tool"
  chmod +x "$root/usr/bin/$tool"
done
# $1: the step, then the calls it must have made, in order.
calls() {
  local step=$1
  shift
  local want
  want=$(printf '%s\n' "$@")
  [[ $(cat "$root/tmp/systemd.calls" 2>/dev/null) == "$want" ]] ||
    fail "$step called: $(cat "$root/tmp/systemd.calls" 2>/dev/null); not: $want"
  rm -f "$root/tmp/systemd.calls"
}
reload="systemctl --system daemon-reload"
stop="deb-systemd-invoke stop pellix@*.timer pellix@*.service"
apt install /tmp/pellix.deb
calls "the install" "$reload"
enable_instances
apt remove pellix
calls "the removal" "$stop" "$reload"
apt install /tmp/pellix.deb
calls "installing again" "$reload" "deb-systemd-invoke start $lobby.timer"
apt purge pellix
calls "the purge" "$stop" "$reload" "$reload"
rm -r "$root/run/systemd"
left_as_before "the purge under a running systemd"

echo "package_lifecycle: ok"

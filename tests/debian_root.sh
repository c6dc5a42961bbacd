# Sourced by the end-to-end scripts that need a whole Debian system of their own
# (after e2e_start.sh, whose fail, skip and $work it uses). It gives:
#   debian_root DIR [PACKAGE...]
#                  makes DIR a Debian 12 root, debootstrap's minbase variant with
#                  the PACKAGEs installed by apt-get in it. Each root is made once
#                  and kept as a tarball in $PELLIX_ROOT_CACHE (/var/tmp/pellix-roots):
#                  a later call unpacks it in seconds; the first takes minutes and
#                  needs the Debian mirror ($PELLIX_DEBIAN_MIRROR, Debian's own).
#                  Delete the cache to have the roots made afresh. It skips the
#                  script when it cannot run here: without root, debootstrap,
#                  unshare -m, or (the first time) the mirror;
#   in_root DIR COMMAND...
#                  runs COMMAND chrooted into DIR, with /proc and /dev/pts mounted
#                  in a mount namespace of its own (so that no mount outlives it, whatever
#                  ends it), a clean environment and standard input from /dev/null;
#                  gives its exit status.
debian_root_cache=${PELLIX_ROOT_CACHE:-/var/tmp/pellix-roots}
debian_root_mirror=${PELLIX_DEBIAN_MIRROR:-http://deb.debian.org/debian}
debian_root_suite=bookworm

in_root() {
  local dir=$1
  shift
  env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    DEBIAN_FRONTEND=noninteractive \
    unshare --mount --propagation private -- \
    sh -c 'mount -t proc proc "$0/proc" && mount -t devpts -o newinstance devpts "$0/dev/pts" &&
      exec chroot "$0" "$@"' "$dir" "$@" </dev/null
}

# $1: the tarball to make, $2...: the packages. Made in a directory beside the
# cache and renamed into it, so that a run that is killed leaves no half root.
debian_root_make() {
  local tarball=$1 base=$debian_root_cache/$debian_root_suite-minbase.tar
  shift
  local scratch
  scratch=$(mktemp -d "$debian_root_cache/making.XXXXXX") || fail "cannot write in $debian_root_cache"
  local log=$scratch.log
  if [[ $tarball != "$base" ]]; then
    [[ -f $base ]] || debian_root_make "$base"
    tar -C "$scratch" -xpf "$base" || fail "cannot unpack $base"
    cp /etc/resolv.conf "$scratch/etc/resolv.conf" 2>/dev/null
    echo "debian_root: installing $* into a Debian root for $debian_root_cache (once)"
    if ! in_root "$scratch" sh -c 'apt-get update && apt-get install -y "$@" && apt-get clean' \
      apt-get "$@" >"$log" 2>&1; then
      rm -rf "$scratch"
      fail "apt-get install $* in the Debian root failed: $(tail -n 20 "$log")"
    fi
  else
    echo "debian_root: making a Debian $debian_root_suite minbase root for $debian_root_cache (once)"
    # In a mount namespace of its own: the file systems it mounts in the root
    # go with it, however it ends.
    if ! unshare --mount --propagation private -- \
      debootstrap --variant=minbase "$debian_root_suite" "$scratch" "$debian_root_mirror" \
      >"$log" 2>&1; then
      rm -rf "$scratch"
      fail "debootstrap failed: $(tail -n 20 "$log")"
    fi
  fi
  # What apt fetched is of no use to a test; the lists it needs are kept.
  rm -rf "$scratch/var/cache/apt/archives/"*.deb "$scratch/etc/resolv.conf"
  tar -C "$scratch" -cpf "$tarball.new" . && mv "$tarball.new" "$tarball" ||
    fail "cannot write $tarball"
  rm -rf "$scratch" "$log"
}

debian_root() {
  local dir=$1
  shift
  ((EUID == 0)) || skip "a Debian root needs root (debootstrap, chroot)"
  command -v debootstrap >/dev/null || skip "debootstrap is not installed"
  unshare -m true 2>/dev/null || skip "unshare -m is refused here"
  local name=$debian_root_suite-minbase
  (($#)) && name+=,$(printf '%s\n' "$@" | LC_ALL=C sort | paste -sd,)
  local tarball=$debian_root_cache/$name.tar
  mkdir -p "$debian_root_cache" || fail "cannot make $debian_root_cache"
  # One maker at a time: the scripts run side by side under ctest -j.
  exec {debian_root_lock}>"$debian_root_cache/lock"
  flock "$debian_root_lock" || fail "cannot lock $debian_root_cache/lock"
  if [[ ! -f $tarball ]]; then
    # What a maker that was killed left (no maker runs but the lock's holder).
    rm -rf --one-file-system "$debian_root_cache"/making.*
    wget -q -T 20 -t 1 --spider "$debian_root_mirror/dists/$debian_root_suite/Release" ||
      skip "the Debian mirror $debian_root_mirror cannot be reached, and $tarball is not made yet"
    debian_root_make "$tarball" "$@"
  fi
  exec {debian_root_lock}>&-
  mkdir -p "$dir" && tar -C "$dir" -xpf "$tarball" || fail "cannot unpack $tarball into $dir"
}

#!/usr/bin/env bash
# The .deb that CPack makes: its control fields; the files of `cmake --install`
# and its lintian overrides, owned by root, with the units, the sysusers.d entry,
# the compressed manual pages, the copyright and the changelog of its version;
# programs hardened as the distribution's (BIND_NOW, RELRO, PIE, the stack
# protector) and stripped as its tools strip, that still run the example; the
# maintainer scripts making the user pellix (with systemd-sysusers, and with
# useradd where that is missing) into a scratch root, again on an upgrade; and
# lintian, which finds nothing. Skipped where dpkg-deb or dpkg-shlibdeps is
# missing; without lintian or root, the rest is checked and the test ends as
# skipped.
source "$(dirname "$0")/../e2e_start.sh"

build=$(dirname "$bin")
source=$(cd "$(dirname "$0")/../.." && pwd)
[[ -f $build/CPackConfig.cmake ]] || fail "$build is not a build directory"
command -v dpkg-deb >/dev/null || skip "no .deb is built: dpkg-deb is not installed"
command -v dpkg-shlibdeps >/dev/null || skip "no .deb is built: dpkg-shlibdeps (dpkg-dev) is not installed"
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(cache CMAKE_PROJECT_VERSION)
[[ -n $version ]] || fail "the build's cache names no project version"

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb") \
  >"$work/cpack.out" 2>&1 || fail "cpack -G DEB failed: $(cat "$work/cpack.out")"
deb=$work/deb/pellix_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || fail "cpack made no $(basename "$deb"): $(ls "$work/deb")"

# ---- The control fields ----

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == pellix && $(field Version) == "$version" ]] ||
  fail "the package is $(field Package) $(field Version), not pellix $version"
[[ $(field Maintainer) == "$(cache PELLIX_PACKAGE_MAINTAINER)" ]] ||
  fail "the Maintainer field is '$(field Maintainer)', not the PELLIX_PACKAGE_MAINTAINER setting"
[[ -n $(field Description) && $(field Section) == utils ]] || fail "the package has no Description or Section"
# The C and C++ runtimes, each with the version the programs need, and what the
# postinst makes the user with.
depends=$(field Depends)
IFS=, read -ra dependencies <<<"$depends"
for dependency in "${dependencies[@]}"; do
  dependency=${dependency# }
  case ${dependency%% (*} in
    libc6 | libgcc-s1 | libstdc++6)
      [[ $dependency == *" (>= "*")" ]] || fail "the package depends on $dependency without a version" ;;
    "systemd | passwd") ;;
    *) fail "the package depends on more than the runtimes and the user's makers: $depends" ;;
  esac
done
[[ $depends == *"systemd | passwd"* ]] || fail "the package does not depend on what makes its user: $depends"

# ---- The files ----

# The installation's files under /usr, and the lintian overrides.
cmake --install "$build" --prefix "$work/prefix" >"$work/install.out" 2>&1 ||
  fail "cmake --install failed: $(cat "$work/install.out")"
{
  (cd "$work/prefix" && find . -type f -printf 'usr/%P\n')
  echo usr/share/lintian/overrides/pellix
} | LC_ALL=C sort >"$work/expected"
dpkg-deb -c "$deb" >"$work/contents"
awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' "$work/contents" | LC_ALL=C sort >"$work/found"
diff "$work/expected" "$work/found" >"$work/diff" ||
  fail "the .deb does not hold the installed files (< missing, > extra):
$(cat "$work/diff")"
for file in usr/lib/systemd/system/pellix@.service usr/lib/systemd/system/pellix@.timer \
  usr/lib/systemd/system/pellix-failure@.service usr/lib/sysusers.d/pellix.conf \
  usr/share/doc/pellix/copyright usr/share/doc/pellix/changelog.gz \
  $(cd "$source/man" && printf 'usr/share/man/man1/%s.gz\n' *.1) \
  $(cd "$source/man" && printf 'usr/share/man/man5/%s.gz\n' *.5); do
  grep -qx "$file" "$work/found" || fail "the .deb lacks $file"
done
awk '$2 != "root/root" { print }' "$work/contents" >"$work/owners"
[[ ! -s $work/owners ]] || fail "files of the .deb not owned by root: $(cat "$work/owners")"

unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked" || fail "dpkg-deb -x failed"
[[ $(gzip -dc "$unpacked/usr/share/doc/pellix/changelog.gz" | head -n 1) == "pellix ($version) "* ]] ||
  fail "the changelog's first entry is not version $version: \
$(gzip -dc "$unpacked/usr/share/doc/pellix/changelog.gz" | head -n 1)"
grep -q "^ExecStart=/usr/bin/pellix$" "$unpacked/usr/lib/systemd/system/pellix@.service" ||
  fail "the package's pellix@.service does not start /usr/bin/pellix"

# ---- The programs ----

for program in "$unpacked"/usr/bin/*; do
  name=$(basename "$program")
  # Whole outputs first: grep -q would end a pipe early.
  header=$(readelf -hW "$program") dynamic=$(readelf -dW "$program")
  segments=$(readelf -lW "$program") symbols=$(readelf --dyn-syms -W "$program")
  [[ $header =~ Type:\ *DYN && $dynamic =~ FLAGS_1[^$'\n']*PIE ]] || fail "$name is not a PIE"
  [[ $dynamic =~ \(FLAGS\)[^$'\n']*BIND_NOW || $dynamic =~ FLAGS_1[^$'\n']*NOW ]] ||
    fail "$name is not bound at once (BIND_NOW)"
  [[ $segments == *GNU_RELRO* ]] || fail "$name has no RELRO segment"
  [[ $symbols == *__stack_chk_fail* ]] || fail "$name is not built with the stack protector"
  sections=$(readelf -SW "$program" | grep -oE '\.(symtab|comment|note) ' | tr '\n' ' ')
  [[ -z $sections ]] || fail "$name is not stripped: it holds $sections"
done
# The stripped programs still run the example: two copies, two deletes.
env -u COMSPEC PELLIX="$unpacked/usr/bin/pellix" timeout 60 \
  bash "$unpacked/usr/share/doc/pellix/examples/run-example.sh" --dir "$work/demo" \
  </dev/null >"$work/example.out" 2>&1 || fail "the .deb's example failed: $(cat "$work/example.out")"
[[ $(grep -c "1 file(s) copied" "$work/example.out") == 2 && $(wc -l <"$work/demo/PELLIX.LOG") == 4 ]] ||
  fail "the .deb's programs did not rotate the example: $(cat "$work/example.out")"

# ---- The maintainer scripts, into a scratch root (DPKG_ROOT) ----

dpkg-deb -e "$deb" "$work/control" || fail "dpkg-deb -e failed"
for script in postinst prerm postrm; do
  [[ -x $work/control/$script ]] || fail "the .deb has no executable $script"
done
# $1: the scratch root, then the PATH the scripts see. Installs, upgrades and
# removes; the user pellix is there once, with no login shell.
check_scripts() {
  local scratch=$1 path=$2 what=$3
  mkdir -p "$scratch/etc"
  cp -R "$unpacked/usr" "$scratch/"
  touch "$scratch"/etc/{passwd,group,shadow,gshadow}
  local step
  for step in "configure" "configure $version" "remove" "purge"; do
    local script=postinst
    [[ $step == remove ]] && script=prerm
    [[ $step == purge ]] && script=postrm
    DPKG_ROOT=$scratch PATH=$path sh "$work/control/$script" $step >"$work/script.out" 2>&1 ||
      fail "$what: $script $step failed: $(cat "$work/script.out")"
  done
  [[ $(grep -c '^pellix:' "$scratch/etc/passwd") == 1 && $(grep -c '^pellix:' "$scratch/etc/group") == 1 ]] ||
    fail "$what: the user and group pellix are not there once: $(cat "$scratch/etc/passwd" "$scratch/etc/group")"
  IFS=: read -r _ _ uid _ _ _ shell < <(grep '^pellix:' "$scratch/etc/passwd")
  ((uid > 0 && uid < 1000)) && [[ $shell == */nologin ]] ||
    fail "$what: pellix is no system user without a login: $(grep '^pellix:' "$scratch/etc/passwd")"
}
if ((EUID == 0)); then
  if command -v systemd-sysusers >/dev/null; then
    check_scripts "$work/scratch-sysusers" "$PATH" "with systemd-sysusers"
  else
    skip_case "the postinst with systemd-sysusers: it is not installed"
  fi
  # Where systemd is missing: a PATH with the shell, grep, useradd and the
  # essential rm and rmdir only.
  mkdir -p "$work/plain-bin"
  for tool in sh grep useradd rm rmdir; do
    ln -s "$(command -v $tool)" "$work/plain-bin/$tool" || fail "$tool is not installed"
  done
  check_scripts "$work/scratch-useradd" "$work/plain-bin" "with useradd"
else
  skip_case "the maintainer scripts: making a user needs root"
fi

# ---- lintian ----

command -v lintian >/dev/null || skip_case "lintian: it is not installed"
if command -v lintian >/dev/null; then
  # Any tag at all, information and pedantic ones included, fails: what is
  # accepted is overridden, with the reason, in dist/debian/lintian-overrides.
  status=0
  lintian -EvIL +pedantic --fail-on error,warning,info,pedantic "$deb" >"$work/lintian.out" 2>&1 ||
    status=$?
  if grep -E '^[EWIPX]: ' "$work/lintian.out" >"$work/tags" || ((status != 0)); then
    fail "lintian finds (status $status): $(cat "$work/lintian.out")"
  fi
fi

echo "package: ok"

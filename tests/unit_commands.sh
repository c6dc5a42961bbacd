# Sourced by the end-to-end tests of the units (after e2e_start.sh): runs a
# unit's commands as systemd would run them, without systemd.
#   unit_user ROOT
#       makes the user pellix in ROOT/etc, as the package's sysusers.d entry
#       makes it, and sets uid, gid, home and shell (the uid need not exist on
#       this machine: setpriv takes numbers);
#   unit_command UNIT INSTANCE KEY [NAME=VALUE...]
#       sets unit_user, unit_group, unit_dir, unit_umask, unit_stdin, unit_env
#       (NAME=VALUE words), unit_prefix (the command's prefix, "-+" say) and
#       unit_argv from the one KEY= line (ExecStart, ExecStopPost) of the unit's
#       [Service] section, with systemd's specifiers expanded (%u and %g as the
#       numbers uid and gid) and ${NAME} from the NAME=VALUE words;
#   run_unit UNIT INSTANCE [KEY] [NAME=VALUE...]
#       runs that command (ExecStart when KEY is not given) as the unit's user,
#       or as root for a command prefixed "+", in the environment systemd gives
#       a service with User= plus the unit's and the NAME=VALUE words; standard
#       output to $work/out, standard error to $work/err, the exit status to
#       $work/status.

unit_user() {
  local root=$1
  for tool in systemd-sysusers systemd-escape setpriv python3; do
    command -v $tool >/dev/null || fail "$tool is not installed"
  done
  mkdir -p "$root/etc"
  systemd-sysusers --root="$root" >"$work/sysusers.out" 2>&1 ||
    fail "systemd-sysusers failed: $(cat "$work/sysusers.out")"
  IFS=: read -r _ _ uid gid _ home shell < <(grep '^pellix:' "$root/etc/passwd") ||
    fail "the sysusers.d entry made no user pellix: $(cat "$root/etc/passwd")"
  ((uid > 0 && uid < 1000)) || fail "the user pellix is no system user (uid $uid)"
}

unit_command() {
  local script
  script=$(python3 - "$1" "$2" "$(systemd-escape --unescape "$2")" \
    "$(systemd-escape --unescape --path "$2")" "$3" "$uid" "$gid" "${@:4}" <<'PY'
import re, shlex, sys
path, instance, unescaped, directory, key, uid, gid = sys.argv[1:8]
given = dict(word.split("=", 1) for word in sys.argv[8:])
name = path.rsplit("/", 1)[1]
prefix, suffix = name.split("@")[0], name.rsplit(".", 1)[1]
full = f"{prefix}@{instance}.{suffix}"
specifiers = {"i": instance, "I": unescaped, "f": directory, "n": full,
              "N": full.rsplit(".", 1)[0], "p": prefix, "u": uid, "g": gid, "%": "%"}
def expand(word):
    def one(m):
        if m.group(1) not in specifiers:
            sys.exit(f"unit_command: specifier %{m.group(1)} is not known here")
        return specifiers[m.group(1)]
    return re.sub(r"%(.)", one, word)
def variables(word):
    # ${NAME} from the given words; a $ of anything else is not known here.
    word = re.sub(r"\$\{([A-Za-z_][A-Za-z0-9_]*)\}", lambda m: given.get(m.group(1), ""), word)
    if re.search(r"\$(?!\$)", word.replace("$$", "")):
        sys.exit(f"unit_command: {word} holds a variable not known here")
    return word.replace("$$", "$")
service, section = {}, None
for line in open(path).read().replace("\\\n", " ").splitlines():
    line = line.strip()
    if not line or line[0] in "#;":
        continue
    if line.startswith("["):
        section = line
    elif section == "[Service]":
        k, value = line.split("=", 1)
        service.setdefault(k, []).append(value)
def one(k, default):
    return expand(service.get(k, [default])[-1])
lines = [v for v in service.get(key, []) if v]
if len(lines) != 1:
    sys.exit(f"unit_command: not one {key}= line")
command = lines[0]
prefixes = re.match(r"[-+@:!]*", command).group(0)
if set(prefixes) - set("-+"):
    sys.exit(f"unit_command: the prefix {prefixes} is not known here")
# Words first, then specifiers in each, then variables and $$ (a literal $), as
# systemd does.
argv = [variables(expand(w)) for w in shlex.split(command[len(prefixes):])]
env = [expand(w) for v in service.get("Environment", []) for w in shlex.split(v)]
q = shlex.quote
print(f"unit_user={q(one('User', 'root'))} unit_group={q(one('Group', ''))}")
print(f"unit_dir={q(one('WorkingDirectory', '/'))} unit_umask={q(one('UMask', '0022'))}")
print(f"unit_stdin={q(one('StandardInput', 'null'))} unit_prefix={q(prefixes)}")
print("unit_env=(" + " ".join(q(e) for e in env) + ")")
print("unit_argv=(" + " ".join(q(a) for a in argv) + ")")
PY
  ) || fail "cannot read the $3= command of $1"
  eval "$script"
}

run_unit() {
  local unit=$1 instance=$2 key=ExecStart
  shift 2
  if [[ ${1:-} == Exec* ]]; then
    key=$1
    shift
  fi
  unit_command "$unit" "$instance" "$key" "$@"
  [[ $unit_user == pellix && $unit_group == pellix ]] ||
    fail "$(basename "$unit") runs as $unit_user:$unit_group, not pellix:pellix"
  [[ $unit_stdin == null ]] || fail "$(basename "$unit")'s standard input is $unit_stdin"
  local as=(setpriv --reuid="$uid" --regid="$gid" --clear-groups --inh-caps=-all --no-new-privs)
  local environment=(HOME="$home" USER=pellix LOGNAME=pellix SHELL="$shell")
  if [[ $unit_prefix == *+* ]]; then
    as=()
    environment=()
  fi
  local status=0
  "${as[@]}" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin "${environment[@]}" \
    "${unit_env[@]}" "$@" \
    sh -c 'umask "$1" && cd "$2" && shift 2 && exec "$@"' sh "$unit_umask" "$unit_dir" \
    "${unit_argv[@]}" </dev/null >"$work/out" 2>"$work/err" || status=$?
  echo "$status" >"$work/status"
}

#!/usr/bin/env bash
# The manual pages of man/: mandoc's lint, its style warnings included, groff's
# warnings and man's are silent on each; each has the usual sections, in their
# usual order; and the OPTIONS of each names every option that its program's
# usage lists (so that an option added to a program and missed in its page fails
# here).
source "$(dirname "$0")/../e2e_start.sh"
source "$(dirname "$0")/../usage_text.sh"
source=$(cd "$(dirname "$0")/../.." && pwd)
build=$(dirname "$bin")
sections=(NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES "SEE ALSO")

pages=("$source"/man/*.1)
((${#pages[@]} == 3)) || fail "man/ holds ${#pages[@]} pages, not one for each of the three programs"
command -v mandoc >/dev/null || skip "mandoc is not installed (Debian's mandoc)"
for page in "${pages[@]}"; do
  name=$(basename "$page")
  program=$build/${name%.1}
  [[ -x $program ]] || fail "$name is the page of no program"

  lint=$(mandoc -Tlint -Wstyle "$page" 2>&1) || fail "$name: mandoc -Tlint fails: $lint"
  [[ -z $lint ]] || fail "$name: mandoc -Tlint -Wstyle says: $lint"
  if command -v groff >/dev/null; then
    warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1)
    [[ -z $warnings ]] || fail "$name: groff warns: $warnings"
  else
    skip_case "$name: groff's warnings: groff is not installed"
  fi
  if command -v man >/dev/null; then
    warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "$name: man --warnings says: $warnings"
  else
    skip_case "$name: man's warnings: man-db is not installed"
  fi

  # The sections, as the page is read: those of the list, in its order, each once.
  found=$(sed -n 's/^\.SH "\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$page" | grep -Fx -f <(printf '%s\n' "${sections[@]}"))
  [[ $found == "$(printf '%s\n' "${sections[@]}")" ]] ||
    fail "$name: its usual sections are, in order: $(tr '\n' ',' <<<"$found")"

  # Every spelling of every option of the usage heads an item of OPTIONS, as the
  # page is shown: a word of a line that begins at the items' indent.
  mandoc -Tascii -O width=200 "$page" | col -b |
    awk '/^OPTIONS$/ { on = 1; next } /^[A-Z]/ { on = 0 } on && /^       [^ ]/' >"$work/heads"
  [[ -s $work/heads ]] || fail "$name: OPTIONS is empty"
  words=$(usage_commands "$program")
  # shellcheck disable=SC2086 # the words one by one
  for word in "" $words -n; do usage_options "$program" "$word"; done | sort -u |
    while read -r option; do
      LC_ALL=C awk -v want="${option%=}" '{
          n = split($0, spellings, /[ ,()|]+/)
          for (k = 1; k <= n; k++) {
            spelling = spellings[k]
            sub(/=.*/, "", spelling)
            if (spelling == want) found = 1
          }
        }
        END { exit !found }' "$work/heads" || fail "$name: OPTIONS has no item for $option"
    done || exit 1
done

echo "manual_pages: ok"

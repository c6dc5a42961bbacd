# shellcheck shell=bash
# Sourced by the tests that hold something against a program's own usage text
# (what PROGRAM --help prints), so that an option added there and missed
# elsewhere fails them. The text's rules: an option's line begins with two to six
# spaces and its first spelling ("-C DIR, --directory=DIR", "/?, -h, --help");
# two spaces or more end the spellings; a text that begins "WORD: ",
# "WORD, WORD: " or "with WORD: " takes the option only with those words (the
# commands, or -n); a line of "Commands:" begins with two spaces and the
# command ("DEL PATH, ERASE PATH" names two). It gives:
#   usage_options PROGRAM [WORD]
#       the spellings of the options, one a line: the option's name alone, with
#       the "=" of a long option that takes a value ("--directory="); those that
#       go with anything, and with WORD also those that go with WORD
#   usage_commands PROGRAM
#       the command words of its "Commands:" list, one a line, each once

usage_options() {
  "$1" --help | LC_ALL=C awk -v word="${2-}" '
    match($0, /^ +/) && RLENGTH >= 2 && RLENGTH <= 6 && substr($0, RLENGTH + 1, 1) ~ /[-\/]/ {
      line = substr($0, RLENGTH + 1)
      names = line
      sub(/  .*/, "", names)
      text = substr(line, length(names) + 1)
      sub(/^ +/, "", text)
      if (match(text, /^(with )?[a-z-]+(, [a-z-]+)*: /)) {
        words = substr(text, 1, RLENGTH - 2)
        sub(/^with /, "", words)
        n = split(words, each, /, /)
        fits = 0
        for (k = 1; k <= n; k++) if (each[k] == word) fits = 1
        if (!fits) next
      }
      n = split(names, spellings, /, /)
      for (k = 1; k <= n; k++) {
        s = spellings[k]
        sub(/ .*/, "", s)
        sub(/=.*/, "=", s)
        print s
      }
    }'
}

usage_commands() {
  "$1" --help | LC_ALL=C awk '
    /^Commands:/ { listing = 1; next }
    listing && /^$/ { exit }
    listing && /^  [^ ]/ {
      names = substr($0, 3)
      sub(/  .*/, "", names)
      n = split(names, each, /, /)
      for (k = 1; k <= n; k++) {
        split(each[k], words, / /)
        if (!(words[1] in seen)) print words[1]
        seen[words[1]] = 1
      }
    }'
}

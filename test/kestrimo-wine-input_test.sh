#!/usr/bin/env bash
# The typed line on Windows as the program gets it from the programs around it,
# under Wine: piped by cmd's echo on a console set to another code page, saved by
# Notepad or Windows PowerShell 5.1 as UTF-16, and typed on a console that the
# program that started it left without line editing, with Enter or with Ctrl+C.
# A console needs a terminal: `script` gives Wine one.
# Usage: kestrimo-wine-input_test.sh WINE KESTRIMO.EXE CONSOLE_WITHOUT_LINE_INPUT.EXE
set -u
wine=$1
here=$(mktemp -d)
trap 'rm -rf "$here"' EXIT
source "$(dirname "$0")/support/check.sh"

windows() { printf 'Z:%s' "${1//\//\\}"; }
program=$(realpath "$2")
exe=$(windows "$program")
helper=$(windows "$(realpath "$3")")

# A sound folder whose name holds a letter beyond ASCII, with one sound in it.
folder="$here/M$(printf '\xc3\xba')sica"  # Música
mkdir -p "$folder"
: > "$folder/rain.ogg"
typed="$(windows "$folder")\\"
rain_key='    "rain": {'

# Runs a command line on a console of its own, in a fresh folder, with the keys
# that are typed on it.
on_console() {  # folder, command line for bash, keys
  mkdir -p "$1"
  printf 'cd %q && %s\n' "$1" "$2" > "$1/run.sh"
  printf '%s' "$3" | timeout 120 script -qec "bash $(printf '%q' "$1/run.sh")" /dev/null >/dev/null 2>&1
}

if command -v script >/dev/null; then
  # cmd's echo writes the console's code page (850 here, where ú is A3), not the
  # ANSI one (1252, where A3 is £): the folder is found, not "M£sica".
  on_console "$here/cp850" "$(printf '%q' "$wine") cmd /c \"chcp 850 >nul & echo ${typed}| ${exe} >out.txt 2>err.txt\"" k
  check "piped by cmd on a console in code page 850: the folder is listed" "$rain_key" \
    "$(tr -d '\r' 2>/dev/null < "$here/cp850/sounds.json" | grep -F "$rain_key")"
  check "piped by cmd on a console in code page 850: no folder missing" "" \
    "$(grep -a 'does not exist' "$here/cp850/err.txt" 2>/dev/null)"

  # A console without line input gives a lone CR for Enter: the line ends there,
  # and the console's modes are as they were when the program has ended.
  on_console "$here/raw" "$(printf '%q ' "$wine" "$helper" "$exe" "$typed")>out.txt 2>err.txt; echo \$? >status.txt" ""
  check "console without line input: the line is read, and the modes put back" "0" \
    "$(cat "$here/raw/status.txt" 2>/dev/null)$(grep -a 'modes left' "$here/raw/err.txt" 2>/dev/null)"
  check "console without line input: the folder is listed" "$rain_key" \
    "$(tr -d '\r' 2>/dev/null < "$here/raw/sounds.json" | grep -F "$rain_key")"

  # Ctrl+C while the line is typed ends the program, as from any console, and
  # the modes that the read had set are put back all the same.
  on_console "$here/raw-ctrl-c" "$(printf '%q ' "$wine" "$helper" "$exe" "$typed" ctrl-c)>out.txt 2>err.txt; echo \$? >status.txt" ""
  check "console without line input, Ctrl+C: the program ended, the modes put back" "" \
    "$(grep -axE '10[0-2]' "$here/raw-ctrl-c/status.txt" 2>/dev/null)$(grep -a 'modes left' "$here/raw-ctrl-c/err.txt" 2>/dev/null)"
  check "console without line input, Ctrl+C: no sounds.json" "no" \
    "$([ -e "$here/raw-ctrl-c/sounds.json" ] && echo yes || echo no)"
else
  echo "skipped: no script to give Wine a console (package bsdutils)"
fi

# Piped with no console at all (a pipe, no terminal): the ANSI code page, 1252,
# where E9 is é (the console's 437 would make it Θ).
ansi="$here/ansi/Jos$(printf '\xc3\xa9')"  # José
mkdir -p "$ansi"
: > "$ansi/rain.ogg"
(cd "$here/ansi" && printf '%s\xe9\\\r\n' "$(windows "$here/ansi/Jos")" | "$wine" "$program" >out.txt 2>err.txt)
check "piped with no console, in the ANSI code page: the folder is listed" "$rain_key" \
  "$(tr -d '\r' 2>/dev/null < "$here/ansi/sounds.json" | grep -F "$rain_key")"

# The typed line as UTF-16 after its byte-order mark, piped with no console:
# read as UTF-16, not cut at its first NUL byte.
for order in le be; do
  mkdir -p "$here/utf16$order"
  if [ "$order" = le ]; then mark=$'\xff\xfe'; else mark=$'\xfe\xff'; fi
  (cd "$here/utf16$order" &&
    { printf '%s' "$mark"; printf '%s\r\n' "$typed" | iconv -f UTF-8 -t "UTF-16${order^^}"; } |
    "$wine" "$program" >out.txt 2>err.txt)
  check "UTF-16 ($order) with its mark: the folder is listed" "$rain_key" \
    "$(tr -d '\r' 2>/dev/null < "$here/utf16$order/sounds.json" | grep -F "$rain_key")"
  check "UTF-16 ($order) with its mark: no NUL byte" "" "$(grep -a 'NUL' "$here/utf16$order/err.txt")"
done

finish

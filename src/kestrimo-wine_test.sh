#!/usr/bin/env bash
# The Windows program under Wine, seen from a POSIX shell: the exit status that a
# script sees, and a write that fails because a file size limit is set on the
# Wine process, which Windows itself gives no way to arrange.
# Usage: kestrimo-wine_test.sh WINE KESTRIMO.EXE
set -u
wine=$1
exe=$(readlink -f "$2")
passed=0
failures=0
here=$(mktemp -d)
trap 'rm -rf "$here"' EXIT

check() {  # label, expected, actual
  if [ "$2" == "$3" ]; then
    echo "ok: $1"
    passed=$((passed + 1))
  else
    echo "FAILED: $1"
    printf '  expected: %q\n  actual:   %q\n' "$2" "$3"
    failures=$((failures + 1))
  fi
}

welcome=$'Welcome to Orvandel\'s Kestrimo for Map Makers!\r\nInput the folder path of the directory where your sound files are stored.\r\nE.g. C:\\Users\\Pellory\\Documents\\Minecraft\\Sounds\\\r\n\r\n'

# A folder named sounds.json cannot be opened.
mkdir -p "$here/open/sounds.json"
output=$(cd "$here/open" && printf '\n' | "$wine" "$exe" 2>/dev/null; echo "status=$?")
check "open failure: text and status 255" "${welcome}Error opening file for output"$'\r\n'"status=255" "$output"

# A write past the file size limit fails; the earlier file stays, no temporary
# file is left. The limit is in blocks of 512 bytes (bash's ulimit -f in POSIX
# mode) or 1024; both are far below the document of 2,000 names.
mkdir -p "$here/write/Sounds"
(cd "$here/write/Sounds" && for i in $(seq 1 2000); do : > "sound_$i.ogg"; done)
printf 'earlier run\n' > "$here/write/sounds.json"
output=$(cd "$here/write" && printf 'Z:%s\\\n' "${here//\//\\}\\write\\Sounds" |
  (trap '' XFSZ; ulimit -f 16; "$wine" "$exe" 2>/dev/null); echo "status=$?")
check "write failure: text and status 255" "${welcome}Error writing file for output"$'\r\n'"status=255" "$output"
check "write failure: earlier sounds.json kept" "earlier run" "$(cat "$here/write/sounds.json")"
check "write failure: nothing else left" "Sounds sounds.json" "$(cd "$here/write" && echo *)"

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]

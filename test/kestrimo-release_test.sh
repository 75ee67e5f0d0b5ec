#!/usr/bin/env bash
# The Windows release as a map maker gets it: an exe with its manifest, large-
# address-aware, that needs no DLL but Windows' own, in a zip that unpacks the exe
# and its how-to text with no folder around them.
# Usage: kestrimo-release_test.sh OBJDUMP KESTRIMO.EXE CPACK CPACK-CONFIG
set -u
objdump=$1 exe=$2 cpack=$3 config=$4
here=$(mktemp -d)
trap 'rm -rf "$here"' EXIT
source "$(dirname "$0")/support/check.sh"

headers=$("$objdump" -p "$exe")
check "large address aware" "yes" "$(grep -q 'large address aware' <<<"$headers" && echo yes)"
check "imports only KERNEL32 and msvcrt" "KERNEL32.dll msvcrt.dll" \
  "$(grep 'DLL Name:' <<<"$headers" | awk '{print $3}' | sort | tr '\n' ' ' | sed 's/ $//')"
# The manifest: asInvoker, long paths, and Windows 7 and Windows 10 among the
# systems it names.
missing=$(for word in asInvoker longPathAware 35138b9a-5d96-4fbd-8e2d-a2440225f93a \
                      8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a; do
            grep -a -q "$word" "$exe" || printf '%s ' "$word"; done)
check "manifest embedded, nothing missing from it" "" "$missing"

(cd "$here" && "$cpack" --config "$config" -B "$here/package" >"$here/cpack.log" 2>&1) ||
  cat "$here/cpack.log"
zip=$(ls "$here"/package/*.zip 2>/dev/null | head -1)
check "the zip is made" "yes" "$([ -n "$zip" ] && echo yes)"
if [ -n "$zip" ]; then
  check "the zip holds the exe and the how-to text, no folder" "How to use Kestrimo.txt|kestrimo.exe" \
    "$(unzip -Z1 "$zip" | sort | tr '\n' '|' | sed 's/|$//')"
  # The how-to text says where the program and sounds.json go, and that both
  # come out of the pack before it is shared; its lines fit Notepad's window.
  howto=$(unzip -p "$zip" "How to use Kestrimo.txt" | tr -d '\r')
  check "the how-to text puts the program into assets\\minecraft" "yes" \
    "$(grep -q 'unpack the zip into assets\\minecraft of the pack' <<<"$howto" && echo yes)"
  check "the how-to text takes the program and itself out before the pack is shared" "yes" \
    "$(grep -q 'take kestrimo.exe and this text out of it' <<<"$howto" && echo yes)"
  check "no line of the how-to text is longer than 79 characters" "" \
    "$(awk 'length($0) > 79' <<<"$howto")"
fi

finish

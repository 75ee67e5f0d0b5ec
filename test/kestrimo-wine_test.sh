#!/usr/bin/env bash
# The Windows program under Wine, seen from a POSIX shell, for what the test
# programs cannot arrange from inside Windows: the exit status that a script
# sees, a write that fails because a file size limit is set on the Wine process,
# a read-only folder for a user who is not root, and a double-byte ANSI code page.
# Usage: kestrimo-wine_test.sh WINE KESTRIMO.EXE
set -u
wine=$1
here=$(mktemp -d)
trap 'rm -rf "$here"' EXIT
source "$(dirname "$0")/support/check.sh"
# A copy of the program, which the other user below can reach wherever the build
# is (a clone under a folder of mode 0700 keeps every other user out of it).
mkdir -p "$here/program"
cp "$2" "$here/program/"
exe="$here/program/$(basename "$2")"

# Every name in a folder, dot files too, on one line.
names() { (cd "$1" && ls -A | tr '\n' ' ' | sed 's/ $//'); }

welcome=$'Welcome to Orvandel\'s Kestrimo for Map Makers!\r\nInput the folder path of the directory where your sound files are stored.\r\nE.g. C:\\Users\\Pellory\\Documents\\Minecraft\\Sounds\\\r\n\r\n'
pause='Press any key to continue... '
# An earlier run's sounds.json, which a failed run must leave as it is.
earlier='earlier run'

# A folder named sounds.json cannot be opened.
mkdir -p "$here/open/sounds.json"
output=$(cd "$here/open" && printf '\n' | "$wine" "$exe" 2>/dev/null; echo "status=$?")
check "open failure: text, pause and status 255" "${welcome}Error opening file for output"$'\r\n'"${pause}status=255" "$output"

# A write past the file size limit fails, and nothing was replaced, so nothing
# changed: the earlier file stays, an earlier backup too (with no earlier one,
# none is made), and no temporary file is left. Windows has no SIGXFSZ: the
# write fails as on a full disk, which is what ignoring it here gives Wine. The
# limit is in blocks of 512 bytes (bash's ulimit -f in POSIX mode) or 1024; both
# are far below the document of 2,000 names.
mkdir -p "$here/Sounds"
(cd "$here/Sounds" && for i in $(seq 1 2000); do : > "sound_$i.ogg"; done)
backup='the file edited by hand'
for kind in write write-with-backup; do
  mkdir -p "$here/$kind"
  printf '%s\n' "$earlier" > "$here/$kind/sounds.json"
  expected="sounds.json"
  if [ "$kind" = write-with-backup ]; then
    printf '%s\n' "$backup" > "$here/$kind/sounds.json.bak"
    expected="sounds.json sounds.json.bak"
  fi
  output=$(cd "$here/$kind" && printf 'Z:%s\\\n' "${here//\//\\}\\Sounds" |
    (trap '' XFSZ; ulimit -f 16; "$wine" "$exe" 2>/dev/null); echo "status=$?")
  check "$kind failure: text, pause and status 255" "${welcome}Error writing file for output"$'\r\n'"${pause}status=255" "$output"
  check "$kind failure: earlier sounds.json kept" "$earlier" "$(cat "$here/$kind/sounds.json")"
  if [ "$kind" = write-with-backup ]; then
    check "$kind failure: earlier sounds.json.bak kept" "$backup" "$(cat "$here/$kind/sounds.json.bak")"
  fi
  check "$kind failure: nothing else left" "$expected" "$(names "$here/$kind")"
done

# Standard output on a full disk: sounds.json is written all the same, but a run
# that could not say "File created!" does not end 0, and standard error says so.
mkdir -p "$here/full"
output=$(cd "$here/full" && printf '\n' | "$wine" "$exe" >/dev/full 2>"$here/full.err"; echo "status=$?")
check "standard output on a full disk: status 255" "status=255" "$output"
said=$(tr -d '\r' <"$here/full.err" | grep -A1 '^sounds.json was written' | cut -c 1-22)
check "standard output on a full disk: said on standard error, with the reason" \
  $'sounds.json was writte\nNote: standard output:' "$said"
check "standard output on a full disk: sounds.json written" "sounds.json" "$(names "$here/full")"

# A read-only working directory, for a user whom its permissions bind (Wine run by
# root writes anywhere): an open failure, and nothing made in it.
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  user_home="$here/nobody"
  mkdir -p "$user_home"
  chown nobody:nogroup "$user_home"
  chmod 755 "$here"
  # A Wine prefix must belong to the user who runs it.
  user_env=(env HOME="$user_home" WINEPREFIX="$user_home/prefix")
  "${as_user[@]}" "${user_env[@]}" bash -c 'wineboot -i >"$HOME/boot.log" 2>&1; wineserver -w'
else
  as_user=()
  user_env=(env)
fi
mkdir -p "$here/readonly"
printf '%s\n' "$earlier" > "$here/readonly/sounds.json"
chmod 555 "$here/readonly"
output=$(cd "$here/readonly" && printf '\n' | "${as_user[@]}" "${user_env[@]}" "$wine" "$exe" 2>"$here/readonly.err"; echo "status=$?")
check "read-only working directory: open failure" "${welcome}Error opening file for output"$'\r\n'"${pause}status=255" "$output"
check "read-only working directory: nothing changed" "sounds.json" "$(names "$here/readonly")"
chmod 755 "$here/readonly"

# A sound folder that is there but that this user may not read: an error, and
# the earlier sounds.json stays; not the empty file that an empty folder gives.
mkdir -p "$here/unreadable/Sounds"
: > "$here/unreadable/Sounds/rain.ogg"
printf '%s\n' "$earlier" > "$here/unreadable/sounds.json"
chmod 777 "$here/unreadable"
chmod 666 "$here/unreadable/sounds.json"
chmod 700 "$here/unreadable/Sounds"
[ "$(id -u)" -eq 0 ] || chmod 000 "$here/unreadable/Sounds"
output=$(cd "$here/unreadable" && printf 'Sounds\\\n' | "${as_user[@]}" "${user_env[@]}" "$wine" "$exe" 2>"$here/unreadable.err"; echo "status=$?")
check "unreadable sound folder: an error" "${welcome}Error reading the sound folder"$'\r\n'"${pause}status=255" "$output"
check "unreadable sound folder: the reason, in the system's words" "Note: Sounds\\: Access denied"$'\r' "$(cat "$here/unreadable.err")"
check "unreadable sound folder: earlier sounds.json kept" "$earlier" "$(cat "$here/unreadable/sounds.json")"
chmod 755 "$here/unreadable/Sounds"
[ "$(id -u)" -eq 0 ] && "${as_user[@]}" "${user_env[@]}" wineserver -k 2>/dev/null

# The closing line: the program's own folder is told by what Windows knows it by,
# not by its path. Started as Z:\...\program\kestrimo.exe in that folder reached
# as Y:\ (Wine takes the most specific drive for the working directory), it is in
# its own folder; from another folder, the line names that one. Y: is made for
# this run only, as winecfg would make it, and taken away at the end.
dosdevices="${WINEPREFIX:-$HOME/.wine}/dosdevices"
if [ -d "$dosdevices" ] && [ ! -e "$dosdevices/y:" ]; then
  mkdir -p "$here/program" "$here/pack"
  cp "$exe" "$here/program/kestrimo.exe"
  ln -s "$here/program" "$dosdevices/y:"
  trap 'rm -f "$dosdevices/y:"; rm -rf "$here"' EXIT
  look_here=$'Look for "sounds.json" in the folder where this program is located.\r'
  output=$(cd "$here/program" && printf '\n' | "$wine" "Z:${here//\//\\}\\program\\kestrimo.exe" 2>/dev/null | grep '^Look for')
  check "second drive letter for the program's folder: its own folder" "$look_here" "$output"
  output=$(cd "$here/pack" && printf '\n' | "$wine" 'Y:\kestrimo.exe' 2>/dev/null | grep '^Look for')
  check "second drive letter, started elsewhere: that folder named" \
    "Look for \"sounds.json\" in Z:${here//\//\\}\\pack."$'\r' "$output"
  # "Y:" alone names the drive's current folder, its root here, as "Y:\" does:
  # the sounds are listed and looked into there, and no separator is missing.
  : > "$here/program/rain.ogg"
  output=$(cd "$here/pack" && printf 'Y:\r\n' | "$wine" "$exe" 2>&1 >/dev/null | tr -d '\r')
  check "a drive letter alone: its sounds looked into there" "  rain.ogg   (empty)" \
    "$(grep '^  rain.ogg' <<<"$output")"
  check "a drive letter alone: no separator missing" "" "$(grep 'lacks the final' <<<"$output")"
  rm -f "$dosdevices/y:"
else
  echo "skipped: no dosdevices folder, or y: is taken"
fi

# Under the Japanese ANSI code page (932), where the second byte of many letters is
# 0x5C, the backslash: names reach sounds.json as UTF-8, and a path piped in code
# page 932 reaches the listing.
locales="$here/locales"
mkdir -p "$locales"
if localedef -i ja_JP -f UTF-8 "$locales/ja_JP.UTF-8" 2>/dev/null; then
  mkdir -p "$here/ja/$(printf '\xe8\xa1\xa8')snd"  # 表snd
  folder="$here/ja/$(printf '\xe8\xa1\xa8')snd"
  : > "$folder/$(printf '\xe3\x82\xbd').ogg"  # ソ.ogg
  : > "$folder/$(printf '\xe8\xa1\xa8').ogg"  # 表.ogg
  : > "$folder/rain.ogg"
  output=$(cd "$here/ja" && printf 'Z:%s\\\x95\x5csnd\\\r\n' "${here//\//\\}\\ja" |
    LOCPATH="$locales" LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8 "$wine" "$exe" 2>/dev/null | head -c 200 >/dev/null
    echo "status=${PIPESTATUS[1]}")
  check "code page 932: written" "status=0" "$output"
  keys=$(grep -o '^    "[^"]*": {' "$here/ja/sounds.json" | sort | tr '\n' ' ')
  expected=$(printf '    "rain": {\n    "\xe3\x82\xbd": {\n    "\xe8\xa1\xa8": {\n' | sort | tr '\n' ' ')
  check "code page 932: the three keys in UTF-8" "$expected" "$keys"
  check "code page 932: the file is UTF-8" "ok" "$(iconv -f UTF-8 -t UTF-8 "$here/ja/sounds.json" >/dev/null 2>&1 && echo ok)"
else
  echo "skipped: no ja_JP locale to make (package locales)"
fi

finish

#!/usr/bin/env bash
# The Windows program under Wine and a sounds.json that is a symbolic link made on
# the host, in a folder that Wine sees through its Z: drive: the file the link
# leads to is replaced and kept as a backup beside it, the link stays, and a link
# to a folder, to nothing (Windows cannot tell the file it would name), or in a
# loop is an open failure.
# Usage: kestrimo-wine-links_test.sh WINE KESTRIMO.EXE
set -u
wine=$1
exe=$(readlink -f "$2")
here=$(mktemp -d)
trap 'rm -rf "$here"' EXIT
source "$(dirname "$0")/support/check.sh"

names() { (cd "$1" && ls -A | tr '\n' ' ' | sed 's/ $//'); }
winpath() { printf 'Z:%s' "${1//\//\\}"; }
run() {  # folder: runs the program there on an empty line; prints standard error, then the status
  (cd "$1" && printf '\n' | "$wine" "$exe" 2>&1 >/dev/null; echo "status=$?")
}

# A plain sounds.json of other content is kept as sounds.json.bak.
mkdir -p "$here/plain"
printf 'earlier run\n' > "$here/plain/sounds.json"
output=$(run "$here/plain")
check "plain: written" "status=0" "${output##*$'\n'}"
check "plain: the note" "yes" "$([[ $output == *"Note: the earlier sounds.json was kept as sounds.json.bak."* ]] && echo yes)"
check "plain: the backup" "earlier run" "$(cat "$here/plain/sounds.json.bak")"
check "plain: nothing else left" "sounds.json sounds.json.bak" "$(names "$here/plain")"

# The working directory reached through a link to its folder, as Wine's own
# Desktop leads to the home folder: sounds.json there is no link, and the note
# and the closing line name the folder as it was reached.
mkdir -p "$here/real"
printf 'earlier run\n' > "$here/real/sounds.json"
ln -s real "$here/through"
output=$(cd "$here" && printf '\n' |
  "$wine" cmd /c "cd /d $(winpath "$here/through") & $(winpath "$exe")" 2>&1; echo "status=$?")
check "through a folder link: written" "0" "${output##*status=}"
check "through a folder link: the backup beside it, named as it was reached" "yes" \
  "$([[ $output == *"kept as sounds.json.bak."* ]] && echo yes)"
check "through a folder link: the closing line names the folder as it was reached" "yes" \
  "$([[ $output == *"Look for \"sounds.json\" in $(winpath "$here/through")."* ]] && echo yes)"
check "through a folder link: the backup made" "earlier run" "$(cat "$here/real/sounds.json.bak")"

# A link to the file in a resource pack.
mkdir -p "$here/link/pack"
printf 'earlier run\n' > "$here/link/pack/sounds.json"
ln -s pack/sounds.json "$here/link/sounds.json"
output=$(run "$here/link")
check "link: written" "status=0" "${output##*$'\n'}"
check "link: the link stays" "pack/sounds.json" "$(readlink "$here/link/sounds.json")"
check "link: the target written" "{" "$(head -c 1 "$here/link/pack/sounds.json")"
check "link: the backup beside the target" "earlier run" "$(cat "$here/link/pack/sounds.json.bak" 2>&1)"
check "link: the note gives the backup's full path" "yes" \
  "$([[ $output == *"kept as $(winpath "$here/link/pack/sounds.json.bak")."* ]] && echo yes)"
check "link: nothing left beside the link" "pack sounds.json" "$(names "$here/link")"
check "link: nothing left beside the target" "sounds.json sounds.json.bak" "$(names "$here/link/pack")"

# Links that no file can take the place of.
for kind in folder nowhere missing loop; do
  mkdir -p "$here/$kind"
  case $kind in
    folder) mkdir "$here/$kind/pack"; ln -s pack "$here/$kind/sounds.json" ;;
    nowhere) ln -s missing/sounds.json "$here/$kind/sounds.json" ;;
    missing) ln -s pack.json "$here/$kind/sounds.json" ;;
    loop) ln -s sounds.json "$here/$kind/sounds.json" ;;
  esac
  before=$(names "$here/$kind")
  output=$(cd "$here/$kind" && printf '\n' | "$wine" "$exe" 2>/dev/null; echo "status=$?")
  check "link to a $kind: open failure" "yes" \
    "$([[ $output == *"Error opening file for output"* && $output == *"status=255" ]] && echo yes)"
  check "link to a $kind: nothing changed" "$before" "$(names "$here/$kind")"
done

finish

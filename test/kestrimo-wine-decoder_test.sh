#!/usr/bin/env bash
# The Windows program under Wine, judged against the game's decoder on every
# real sound file that the host's suite makes, and on the sounds that it makes to
# be heard as too quiet, clipped, silent or long: the host's end-to-end tests (the
# dev build's, which have the encoders and Java at hand) run those cases with the
# Windows program started through Wine, in four shards side by side.
# Usage: kestrimo-wine-decoder_test.sh WINE KESTRIMO.EXE HOST_E2E_TESTS [FILTER]
# FILTER: the host's cases to run (the decoder comparison and the hearing cases
# when not given), such as the map maker's folders of real files or the games'
# packages.
# Exits 77 (skipped) when the host's tests are not built, or skip every case.
set -u
wine=$1
exe=$2
host_tests=$3
filter=${4:-Files/SoundFilesAsTheDecoderJudges.*:Sounds/SoundsAsThePlayerHears.*}
if [ ! -x "$host_tests" ]; then
  echo "skipped: no host end-to-end tests at $host_tests to make the files and ask the" \
    "decoder (build the dev preset first)"
  exit 77
fi
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
shards=4
pids=()
for ((i = 0; i < shards; i++)); do
  KESTRIMO_TEST_EMULATOR=$wine GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i \
    "$host_tests" --gtest_filter="$filter" "$exe" >"$logs/$i" 2>&1 &
  pids+=($!)
done
status=0
for ((i = 0; i < shards; i++)); do
  wait "${pids[$i]}" || status=1
  cat "$logs/$i"
done
# Every case skipped (no Java, no jars, no encoders: the reasons are above) is
# the test skipped, not passed.
if [ $status -eq 0 ] && ! cat "$logs"/* | grep -q '^\[       OK \]'; then
  exit 77
fi
exit $status

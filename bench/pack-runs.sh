# The runs of the bench scripts on a pack's sound folder, against the floors:
# sourced after timing.sh, not run. Each reads $run (the pack's
# assets/minecraft), $sounds (its sound folder), $program, $floor and $work;
# the program's standard error goes to $work/warnings.txt.

run_program() {
  (cd "$run" && printf '%s/\n' "$sounds" | "$program" >/dev/null 2>"$work/warnings.txt")
}
run_floor() {
  (cd "$run" && "$floor" "$sounds/" >/dev/null)
}
run_decode_floor() {
  (cd "$run" && "$floor" --decode "$sounds/" >/dev/null)
}
# The largest resident set of a command run from the pack, in KiB.
peak_kib() {  # command...
  (cd "$run" && /usr/bin/time -o "$work/peak.txt" -f '%M' "$@" >/dev/null 2>&1)
  cat "$work/peak.txt"
}

# The program and the two floors on the pack, timed in turn N times as
# time_against_floors tells it, then the peak memory of the program and of
# the decode floor.
time_and_peak_against_floors() {  # N
  time_against_floors "$1" run_floor run_decode_floor run_program
  local program_kib floor_kib
  program_kib=$(printf '%s/\n' "$sounds" | peak_kib "$program")
  floor_kib=$(peak_kib "$floor" --decode "$sounds/")
  awk -v p="$program_kib" -v f="$floor_kib" 'BEGIN {
  printf "  peak memory: kestrimo %.1f MiB, the decode floor %.1f MiB\n", p / 1024, f / 1024 }'
}

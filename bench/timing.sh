# Timing for the bench scripts: sourced, not run.

# Wall seconds of one run of a command.
time_once() {  # command...
  local start end
  start=$EPOCHREALTIME
  "$@"
  end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }'
}

# The median wall time of each of two commands over N runs of each, taken in
# turn so that a busy spell of the machine falls on both alike: sets t_first
# and t_second.
median_of_pairs() {  # N first second
  local n=$1 first=$2 second=$3 times_first=() times_second=()
  for ((i = 0; i < n; i++)); do
    times_first+=("$(time_once "$first")")
    times_second+=("$(time_once "$second")")
  done
  t_first=$(printf '%s\n' "${times_first[@]}" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
  t_second=$(printf '%s\n' "${times_second[@]}" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
}

# Each of several commands run N times, all of them once in a round and round
# after round, so that a busy spell of the machine falls on each alike. Sets,
# one entry a command, t_median, t_min and t_max (wall seconds); and, one entry
# for each command but the last, r_median, r_min and r_max: the last command's
# time over that command's, round by round.
times_in_turn() {  # N command...
  local n=$1
  shift
  local rounds c i j
  rounds=$(mktemp)
  for ((i = 0; i < n; i++)); do
    for c in "$@"; do printf '%s ' "$(time_once "$c")"; done >>"$rounds"
    echo >>"$rounds"
  done
  t_median=() t_min=() t_max=() r_median=() r_min=() r_max=()
  local spread
  for ((j = 1; j <= $#; j++)); do
    spread=$(awk -v j="$j" '{ print $j }' "$rounds" | sort -g | awk '{ a[NR] = $1 }
      END { print a[int((NR + 1) / 2)], a[1], a[NR] }')
    read -r 't_median[j - 1]' 't_min[j - 1]' 't_max[j - 1]' <<<"$spread"
    ((j < $#)) || continue
    spread=$(awk -v j="$j" -v last="$#" '{ printf "%.4f\n", $last / $j }' "$rounds" | sort -g |
      awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)], a[1], a[NR] }')
    read -r 'r_median[j - 1]' 'r_min[j - 1]' 'r_max[j - 1]' <<<"$spread"
  done
  rm -f "$rounds"
}

# The program against the two floors of reading sound files, run in turn N
# times: the medians, with the least and the most of N, and the program's time
# over each floor's, round by round.
time_against_floors() {  # N floor decode-floor program
  times_in_turn "$@"
  awk -v n="$1" -v t="${t_median[*]}" -v lo="${t_min[*]}" -v hi="${t_max[*]}" \
    -v r="${r_median[*]}" -v rlo="${r_min[*]}" -v rhi="${r_max[*]}" 'BEGIN {
    split(t, a); split(lo, b); split(hi, c); split(r, d); split(rlo, e); split(rhi, f)
    split("floor: read and checksum|floor: read, checksum and decode|kestrimo", name, "|")
    split("the read-and-checksum floor|the decode floor", floor, "|")
    printf "  %d rounds, wall seconds, median (least to most):\n", n
    for (i = 1; i <= 3; i++)
      printf "  %-35s %8.4f s (%.4f to %.4f)\n", name[i], a[i], b[i], c[i]
    for (i = 1; i <= 2; i++)
      printf "  %-35s %8.2f   (%.2f to %.2f)\n", "kestrimo over " floor[i], d[i], e[i], f[i]
  }'
}

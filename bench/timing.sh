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

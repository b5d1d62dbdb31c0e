# Timing shared by the comparison scripts in this directory (sourced, not run).
#
# Commands that are compared are timed in interleaved rounds: one warm-up round that is not
# counted, then ROUNDS rounds in which every command runs once, the order turned by one
# place each round, so that a slow spell of a shared machine falls on all of them alike.
# Figures are the median of the rounds with their range [lowest-highest]; a ratio is taken
# round by round (each command against its peer of the same round) and given the same way.

declare -A ROUND_TIMES  # command name -> its round times in seconds, blank-separated

# rounds ROUNDS PREPARE NAME COMMAND [NAME COMMAND ...]: times each COMMAND (shell text,
# run with eval) in interleaved rounds under its NAME. PREPARE, when not empty, runs
# untimed before each command.
rounds() {
  # Names of its own: the commands run in this function's scope.
  local _count=$1 _prepare=$2 _round _k _i _t0 _t1
  shift 2
  local -a _names=() _commands=()
  while [ $# -gt 0 ]; do
    _names+=("$1")
    _commands+=("$2")
    shift 2
  done
  for _i in "${!_names[@]}"; do ROUND_TIMES[${_names[_i]}]=""; done
  for ((_round = 0; _round <= _count; ++_round)); do
    for ((_k = 0; _k < ${#_names[@]}; ++_k)); do
      _i=$(((_k + _round) % ${#_names[@]}))
      if [ -n "$_prepare" ]; then eval "$_prepare"; fi
      _t0=$EPOCHREALTIME
      eval "${_commands[_i]}"
      _t1=$EPOCHREALTIME
      ((_round > 0)) || continue
      ROUND_TIMES[${_names[_i]}]+="$(awk -v a="$_t0" -v z="$_t1" 'BEGIN { printf "%.6f", z - a }') "
    done
  done
}

# The median, lowest and highest of the numbers on standard input, scaled by $1 and
# printed with the format $2 ("%.3f" gives "1.234 [1.200-1.300]").
spread() {
  sort -g | awk -v scale="$1" -v format="$2" '
    { v[NR] = $1 * scale }
    END {
      if (NR == 0) { print "-"; exit }
      m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf format " [" format "-" format "]\n", m, v[1], v[NR]
    }'
}

# time_of NAME [SCALE [FORMAT]]: NAME's median time and range (seconds times SCALE).
time_of() { tr ' ' '\n' <<<"${ROUND_TIMES[$1]}" | grep . | spread "${2:-1}" "${3:-%.3f}"; }

# median_of NAME: NAME's median time in seconds.
median_of() { time_of "$1" 1 %.6f | cut -d' ' -f1; }

# ratio_of NAME PEER: NAME's time over PEER's, round by round (above 1: NAME is slower).
ratio_of() {
  paste -d' ' <(tr ' ' '\n' <<<"${ROUND_TIMES[$1]}" | grep .) \
    <(tr ' ' '\n' <<<"${ROUND_TIMES[$2]}" | grep .) |
    awk '{ print $1 / $2 }' | spread 1 %.2f
}

# net_ratio_of NAME PEER BASE: as ratio_of, with BASE's time (the cost both share, such as
# starting a process) taken off both first.
net_ratio_of() {
  paste -d' ' <(tr ' ' '\n' <<<"${ROUND_TIMES[$1]}" | grep .) \
    <(tr ' ' '\n' <<<"${ROUND_TIMES[$2]}" | grep .) \
    <(tr ' ' '\n' <<<"${ROUND_TIMES[$3]}" | grep .) |
    awk '{ print ($1 - $3) / ($2 - $3) }' | spread 1 %.2f
}

# speed_of NAME PEER: NAME's throughput over PEER's, round by round (above 1: NAME is faster).
speed_of() { ratio_of "$2" "$1"; }

# The machine the figures were taken on.
machine_line() {
  echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $(uname -r)"
}

# best_time TRIES COMMAND [PREPARE]: the shortest wall time, in seconds, of TRIES runs of
# COMMAND (shell text, run with eval); PREPARE, when given, runs untimed before each try.
# For scripts that time one command alone; comparisons use rounds.
best_time() {
  local tries=$1 command=$2 prepare=${3:-} best=999999 t0 t1 try
  for ((try = 0; try < tries; ++try)); do
    if [ -n "$prepare" ]; then eval "$prepare"; fi
    t0=$EPOCHREALTIME
    eval "$command"
    t1=$EPOCHREALTIME
    best=$(awk -v a="$t0" -v z="$t1" -v b="$best" 'BEGIN { t = z - a; print (t < b ? t : b) }')
  done
  echo "$best"
}

# ratio A B: A / B with two decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

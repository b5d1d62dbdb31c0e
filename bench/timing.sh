# Timing shared by the comparison scripts in this directory (sourced, not run).

# best_time TRIES COMMAND [PREPARE]: the shortest wall time, in seconds, of TRIES runs of
# COMMAND (shell text, run with eval); PREPARE, when given, runs untimed before each try.
best_time() {
  local tries=$1 command=$2 prepare=${3:-} best=999999 t0 t1 try
  for ((try = 0; try < tries; ++try)); do
    if [ -n "$prepare" ]; then eval "$prepare"; fi
    t0=$(date +%s.%N)
    eval "$command"
    t1=$(date +%s.%N)
    best=$(awk -v a="$t0" -v z="$t1" -v b="$best" 'BEGIN { t = z - a; print (t < b ? t : b) }')
  done
  echo "$best"
}

# ratio A B: A / B with two decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

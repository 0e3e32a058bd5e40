#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build (make fuzz):
#   scripts/fuzz.sh BUILD SECONDS          each target for SECONDS
#   scripts/fuzz.sh BUILD 0 RUNS [TARGET]  each target (or one) for RUNS executions
# A target keeps its corpus in BUILD/corpus/NAME between runs, seeded from
# fuzz/corpus/NAME and the real assets and scenarios as they are now, and
# puts what crashes in BUILD/crashes/NAME. Each run's executions are added to
# BUILD/fuzz-executions.txt. Exits non-zero when anything crashed.
# FUZZ_WORKERS=N runs N copies of each target side by side on one corpus
# (each with its own log), for machines with cores to spare.
set -uo pipefail
cd "$(dirname "$0")/.."
build=$1
seconds=$2
runs=${3:-0}
only=${4:-}

targets=(scene_file scenario json_record remote_config prefs_file data_json)
# Pieces of the real scenes and scenarios, cut afresh at every run.
seeds_dir=$(mktemp -d)
trap 'rm -rf "$seeds_dir"' EXIT
python3 scripts/fuzz_seeds.py "$seeds_dir" > /dev/null
declare -A seeds=(
  [scene_file]="fuzz/corpus/scene_file $seeds_dir/scene_file"
  [scenario]="fuzz/corpus/scenario $seeds_dir/scenario"
  [json_record]="fuzz/corpus/json_record fuzz/corpus/data_json"
  [remote_config]="fuzz/corpus/remote_config assets/settings"
  [prefs_file]="fuzz/corpus/prefs_file"
  [data_json]="fuzz/corpus/data_json fuzz/corpus/json_record"
)
declare -A dicts=([scenario]=fuzz/scenario.dict [prefs_file]=)
# Longer inputs reach nothing new in the scene reader and slow every run.
declare -A max_len=([scene_file]=8192)

# The log of worker $2 of a target whose log is $1 (one worker: the log itself).
worker_log() { if [ "${FUZZ_WORKERS:-1}" -gt 1 ]; then echo "${1%.log}-w$2.log"; else echo "$1"; fi; }

failed=0
for t in "${targets[@]}"; do
  [ -n "$only" ] && [ "$only" != "$t" ] && continue
  bin="$build/fuzz/fuzz_$t"
  corpus="$build/corpus/$t"
  crashes="$build/crashes/$t"
  log="$build/fuzz-$t${runs:+-$runs}.log"
  mkdir -p "$corpus" "$crashes"
  args=(-rss_limit_mb=2560 -timeout=20 "-max_len=${max_len[$t]-65536}" -print_final_stats=1 "-artifact_prefix=$crashes/")
  dict=${dicts[$t]-fuzz/json.dict}
  [ -n "$dict" ] && args+=("-dict=$dict")
  if [ "$runs" -gt 0 ]; then args+=("-runs=$runs"); else args+=("-max_total_time=$seconds"); fi
  before=$(find "$crashes" -type f | wc -l)
  workers=${FUZZ_WORKERS:-1}
  pids=()
  for ((w = 1; w <= workers; ++w)); do
    wlog=$(worker_log "$log" "$w")
    # shellcheck disable=SC2086
    "$bin" "${args[@]}" "$corpus" ${seeds[$t]} > "$wlog" 2>&1 &
    pids+=($!)
  done
  rc=0
  for p in "${pids[@]}"; do wait "$p" || rc=$?; done
  execs=0
  for ((w = 1; w <= workers; ++w)); do
    n=$(grep -a -o 'stat::number_of_executed_units: [0-9]*' "$(worker_log "$log" "$w")" | tail -1 | grep -o '[0-9]*$')
    execs=$((execs + ${n:-0}))
  done
  after=$(find "$crashes" -type f | wc -l)
  found=$((after - before))
  echo "$t $execs $found $(date -u +%FT%TZ)" >> "$build/fuzz-executions.txt"
  total=$(awk -v t="$t" '$1 == t { s += $2 } END { print s + 0 }' "$build/fuzz-executions.txt")
  echo "fuzz_$t: $execs executions, $found crashes (all runs: $total executions; log $log)"
  if [ "$found" -ne 0 ] || { [ "$rc" -ne 0 ] && [ "$execs" -eq 0 ]; }; then
    failed=1
    grep -h -E "ERROR|fuzz check failed|SUMMARY" "${log%.log}"*.log | head -5
  fi
done
exit $failed

#!/usr/bin/env bash
# Fuzzes one target for a bounded time, starting from a copy of its seeds: what the fuzzer adds
# to its corpus stays in the work folder, so the seeds kept with the sources never change.
# Fails when the target crashes, leaks, hangs or runs out of memory, and prints the input.
#   scripts/run-fuzzer.sh <fuzz target> <seed folder> <work folder> <seconds>
set -euo pipefail
fuzzer=${1:?fuzz target}
seeds=${2:?seed folder}
work=${3:?work folder}
seconds=${4:?seconds}

rm -rf "$work"
mkdir -p "$work/corpus" "$work/found"
cp -R "$seeds/." "$work/corpus/"

# Leaks are looked for here, unlike in the rest of the test run (run-tests.sh turns them off for
# the caches of Qt's application objects): the targets start no application, and what Qt keeps
# in its global caches stays reachable, which the leak checker does not report.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The fuzzer logs a line per new input; only the end of the log, where the report is, matters.
status=0
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/found/" "$work/corpus" >"$work/log" 2>&1 || status=$?

if [ "$status" -eq 0 ]; then
  grep -E '^(INFO: Seed|#[0-9]+[[:space:]]+DONE|stat::)' "$work/log" || true
else
  tail -n 150 "$work/log"
  for input in "$work"/found/*; do
    [ -f "$input" ] || continue
    echo "--- input that failed: $input ($(stat -c %s "$input") bytes), replay with: $fuzzer $input"
    od -A x -t x1z -v "$input" | head -n 64
  done
fi
exit "$status"

#!/usr/bin/env bash
# Runs every test of one or more build folders, each inside a private headless desktop. All
# folders run even when an earlier one fails; the exit code is non-zero if any failed.
#   scripts/run-tests.sh <build folder> [<build folder>...]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 <build folder>..." >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)

# Qt's and fontconfig's caches stay alive until exit by design; leak reports would only show them.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=()
for build in "$@"; do
  "$here/desktop-session.sh" ctest --test-dir "$build" --output-on-failure -j2 --timeout 300 \
    || failed+=("$build")
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "Tests failed in: ${failed[*]}" >&2
  exit 1
fi

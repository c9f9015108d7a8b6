#!/usr/bin/env bash
# Runs one test program of the sanitizer build.
#
# At exit LeakSanitizer stops the program's threads with ptrace to scan their
# stacks. Where it cannot (a shared runner refusing or interrupting the
# trace), it prints "LeakSanitizer has encountered a fatal error" and fails a
# run whose cases all passed, having checked nothing. Such a run, and only
# such a run, is tried once more; a failed case or a reported leak stands.
set -uo pipefail
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for attempt in 1 2; do
  "$@" 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  if [ "$rc" -eq 0 ] || [ "$attempt" -eq 2 ] ||
     ! grep -q 'LeakSanitizer has encountered a fatal error' "$log" ||
     ! grep -q -e '^\[  PASSED  \]' "$log" ||
     grep -q -e '^\[  FAILED  \]' -e 'ERROR: LeakSanitizer: detected memory leaks' \
       -e 'ERROR: AddressSanitizer' -e 'runtime error:' "$log"; then
    exit "$rc"
  fi
  echo "run-sanitized-test: LeakSanitizer could not scan this run; running it once more" >&2
done

#!/usr/bin/env bash
# A test program that goes on past its stall limit says what it was doing, prints its threads'
# stacks and fails with status 3, long before CTest would end it.
#   stall-watch.sh TEST_PROGRAM
# The test below waits 4 s for a server that trickles; a limit of 1 s is passed in it.
set -uo pipefail
program=$1
out=$(mktemp)
trap 'rm -f "$out"' EXIT
RELAVO_TEST_STALL_SECONDS=1 timeout 120 "$program" --gtest_filter='WebClient.AServerThatTricklesEndsAtTheTotalTimeOut' >"$out" 2>&1
status=$?
failed=0
if [[ $status -ne 3 ]]; then
  echo "FAILED: the program ended with $status, not 3"
  failed=1
fi
if ! grep -q '^relavo tests: WebClient.AServerThatTricklesEndsAtTheTotalTimeOut has gone on for [0-9]* s; the threads follow$' "$out"; then
  echo "FAILED: the program did not name the test that went on"
  failed=1
fi
if command -v gdb >/dev/null && ! grep -q '^Thread 1 ' "$out"; then
  echo "FAILED: gdb is there, yet no thread's stack was printed"
  failed=1
fi
if [[ $failed -ne 0 ]]; then
  tail -40 "$out"
  exit 1
fi
echo "ok: the stalled test was named, its threads' stacks printed, the program failed"

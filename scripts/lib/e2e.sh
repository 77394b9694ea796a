# Building for, and running, the tests that drive the real program. Sourced after common.sh.
# shellcheck shell=bash

export ZELVIK_PRESET=${ZELVIK_PRESET:-linux}
# For the build under ThreadSanitizer (ZELVIK_PRESET=threads).
export TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$root/tests/harness/tsan.supp}
# The web view's collector stops the page's thread with a signal, and ThreadSanitizer holds signals
# back until that thread leaves the wait in which it waits for the collector.
if [ "$ZELVIK_PRESET" = threads ]; then export JSC_useConcurrentGC=false; fi

# Builds the Linux host and its stand-ins, and fetches the outside programs that it drives.
need_running_program() {
  need_group build
  need_group run
  need_node
  agent_folder >/dev/null
  speech_folder linux >/dev/null
  build_preset "$ZELVIK_PRESET" all stand-ins
}

# Runs each test file on a desktop of its own, a few at a time, and prints its output in one piece.
run_isolated() {
  # Under AddressSanitizer (ZELVIK_PRESET=sanitized), for the leak check as a program ends. The libraries
  # keep no frame pointers, so only the slow unwinder shows the suppressions where memory was taken.
  local -x ASAN_OPTIONS=${ASAN_OPTIONS:-fast_unwind_on_malloc=0}
  local -x LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/harness/lsan.supp}
  # shellcheck disable=SC2016 # The inner shell expands these.
  printf '%s\0' "$@" | xargs -0 -n 1 -P $(((ZELVIK_JOBS + 1) / 2)) bash -c '
    report=$(NO_COLOR=1 tests/harness/isolated vitest run --project e2e --reporter verbose ${ZELVIK_TEST_NAME:+-t "$ZELVIK_TEST_NAME"} "$0" 2>&1)
    status=$?
    printf "%s\n" "$report"
    exit $((status > 0))'
}

#!/usr/bin/env bash
# Code that two threads touch: the tests marked THREADS, built alone and run again under
# ThreadSanitizer, then under AddressSanitizer and UndefinedBehaviorSanitizer with Qt.
set -euo pipefail
cd "$(dirname "$0")/../.."
JOBS=$(nproc)
run() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVEX_WERROR=ON -DTARVEX_BENCH=OFF "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS" --target tarvex_thread_tests
  QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" --output-on-failure -j "$JOBS" -L threads \
    --no-tests=ignore
}
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1
run build-tsan -DTARVEX_TSAN=ON
# The worker's hand-back is a matter of timing: a race shows in some runs only. Its test
# (a second or so) runs again until it fails, 50 times in all.
QT_QPA_PLATFORM=offscreen ctest --test-dir build-tsan --output-on-failure \
  -R '^tarvexshared_worker_test$' --repeat until-fail:50
unset TSAN_OPTIONS
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  run build-asan-qt -DTARVEX_SANITIZE=ON
echo "threads: sanitizer runs clean"

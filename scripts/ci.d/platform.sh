#!/usr/bin/env bash
# Store checks: a short libFuzzer run of the loaders of the phone-line, invoice
# and call files, seeded with files the store writes itself.
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$PWD"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

FUZZ_SECONDS="${PLATFORM_FUZZ_SECONDS:-30}"
# Qt Core is built without the sanitizers; only our code is instrumented.
# shellcheck disable=SC2046
clang++ -std=c++20 -O1 -g -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I platform/include -I platform/orbly $(pkg-config --cflags Qt6Core) \
  platform/fuzz/orbly_fuzz.cpp platform/orbly/billingperiod.cpp platform/orbly/calldetail.cpp \
  platform/orbly/callimport.cpp platform/orbly/invoice.cpp platform/orbly/phone.cpp \
  platform/orbly/storage.cpp $(pkg-config --libs Qt6Core) -o "$work/orbly_fuzz"
mkdir -p "$work/corpus"
cp platform/fuzz/corpus/* "$work/corpus/"
# The store's files: in memory when the machine offers it (every input is saved with fsync).
files="$work/files"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  files="$(mktemp -d -p /dev/shm orbly_fuzz.XXXXXX)"
  trap 'rm -rf "$work" "$files"' EXIT
fi
mkdir -p "$files"
cd "$work"
ORBLY_FUZZ_FOLDER="$files" UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ./orbly_fuzz -max_total_time="$FUZZ_SECONDS" -max_len=4096 -timeout=10 -print_final_stats=1 corpus 2>"$work/fuzz.log" || {
  tail -60 "$work/fuzz.log" >&2
  echo "platform: fuzzing found a fault" >&2
  exit 1
}
grep -E "stat::number_of_executed_units|Done" "$work/fuzz.log" | tail -2
echo "platform: fuzz run clean (${FUZZ_SECONDS}s)"
cd "$root"

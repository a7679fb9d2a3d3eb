# Shared by the scripts of scripts/ci.d that build and run libFuzzer targets; sourced,
# never run on its own. Moves to the repository's root and sets root, work (a scratch
# folder removed on exit), FUZZ_FLAGS (to build a target in one step) and COMPILE_FLAGS
# (for its objects).
cd "$(dirname "${BASH_SOURCE[0]}")/../../.."
root="$PWD"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
FUZZ_FLAGS=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
COMPILE_FLAGS=("${FUZZ_FLAGS[@]/-fsanitize=fuzzer,/-fsanitize=fuzzer-no-link,}")

# Writes the engine's tables ($work/tariff_tables.cpp) and its catalogue header
# ($work/include/brix/catalogue.h) with the data compiler, as the build does.
generate_engine_tables() {
  clang++ -std=c++20 -O1 -I engine/tools engine/tools/*.cpp -o "$work/tariffc"
  mkdir -p "$work/include/brix"
  "$work/tariffc" --countries scripts/geography/data/countries.txt \
    --header "$work/include/brix/catalogue.h" engine/tariffs "$work/tariff_tables.cpp" 2>/dev/null
}

# run_fuzz LABEL TARGET CORPUS MAX_LEN SECONDS: runs $work/TARGET in $work on the corpus
# folder $work/CORPUS; a finding prints the end of the log (with the saved crash-* input)
# and ends the script with an error.
run_fuzz() {
  local log="$work/$2.log"
  (cd "$work" && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "./$2" -max_total_time="$5" -max_len="$4" -timeout=10 -print_final_stats=1 "$3" \
    2>"$log") || {
    tail -60 "$log" >&2
    echo "$1: fuzzing $2 found a fault" >&2
    exit 1
  }
  grep -E "stat::number_of_executed_units" "$log" | tail -1
  echo "$1: $2 ran clean for $5 s"
}

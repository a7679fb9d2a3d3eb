#!/usr/bin/env bash
# Rating service checks: a short libFuzzer run of its text entry points (the SetInfo
# forms with their numbers, countries, plans and dates, and the number questions) over
# the real engine and geography, seeded from calls of the service's tests.
set -euo pipefail
source "$(dirname "$0")/lib/fuzz.bash"
FUZZ_SECONDS="${RATING_FUZZ_SECONDS:-30}"

generate_engine_tables
clang++ -std=c++20 -O1 -I rating/include rating/tools/carriersc.cpp -o "$work/carriersc"
"$work/carriersc" rating/data/carriers.txt "$work/carrier_rows.cpp"

# Engine, geography and service, each with its own include path (both libraries have a
# src/tables.h), two at a time; then linked with the fuzz target.
ENGINE=(-I engine/include -I engine/src -I "$work/include" -I shared/order/include)
GEOGRAPHY=(-I geography/include -I geography/src)
RATING=(-I engine/include -I "$work/include" -I geography/include -I rating/include -I rating/src)
objects=()
compile() {  # compile SOURCE INCLUDE...
  local object="$work/${#objects[@]}.o"
  objects+=("$object")
  clang++ "${COMPILE_FLAGS[@]}" "${@:2}" -c "$1" -o "$object" &
  if (( ${#objects[@]} % 2 == 0 )); then wait; fi
}
for f in engine/src/*.cpp "$work/tariff_tables.cpp"; do compile "$f" "${ENGINE[@]}"; done
for f in geography/src/lookup.cpp geography/src/callinfo.cpp \
         geography/src/generated/torvik_tables.cpp; do compile "$f" "${GEOGRAPHY[@]}"; done
for f in rating/src/*.cpp "$work/carrier_rows.cpp" rating/fuzz/textentry_fuzz.cpp; do
  compile "$f" "${RATING[@]}"
done
wait
clang++ "${FUZZ_FLAGS[@]}" "${objects[@]}" -o "$work/textentry_fuzz"

mkdir -p "$work/corpus"
cp rating/fuzz/corpus/* "$work/corpus/"
run_fuzz rating textentry_fuzz corpus 512 "$FUZZ_SECONDS"

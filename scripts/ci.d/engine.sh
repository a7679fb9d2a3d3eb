#!/usr/bin/env bash
# Engine checks: short libFuzzer runs of the engine's text exports (a record as text, the
# call file, plan names) and of the rate-data compiler's parser, seeded from the
# project's own rate data and test records.
set -euo pipefail
source "$(dirname "$0")/lib/fuzz.bash"
FUZZ_SECONDS="${ENGINE_FUZZ_SECONDS:-30}"

generate_engine_tables
clang++ "${FUZZ_FLAGS[@]}" -I engine/include -I engine/src -I "$work/include" \
  -I shared/order/include engine/fuzz/textinterface_fuzz.cpp engine/src/*.cpp "$work/tariff_tables.cpp" \
  -o "$work/textinterface_fuzz" &
clang++ "${FUZZ_FLAGS[@]}" -DTARIFF_DATA_DIR="\"$root/engine/tariffs\"" -I engine/tools \
  engine/fuzz/tariffc_fuzz.cpp engine/tools/tariffparse.cpp engine/tools/tariffresolve.cpp \
  engine/tools/tariffemit.cpp -o "$work/tariffc_fuzz" &
wait %1 && wait %2

# Seeds: the test records, and every record of the rate data and of the test fixture.
mkdir -p "$work/corpus-textinterface" "$work/corpus-tariffc"
cp engine/fuzz/corpus/textinterface/* "$work/corpus-textinterface/"
for f in engine/tariffs/*.txt engine/tests/fixture/*.txt; do
  awk -v out="$work/corpus-tariffc/$(basename "$f" .txt)" '/^record /{n++} {print > (out "-" n)}' "$f"
done

run_fuzz engine textinterface_fuzz corpus-textinterface 1024 "$FUZZ_SECONDS"
run_fuzz engine tariffc_fuzz corpus-tariffc 4096 "$FUZZ_SECONDS"

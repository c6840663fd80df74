#!/usr/bin/env bash
# Builds the fuzz preset (clang-14, libFuzzer with the address and
# undefined-behaviour sanitizers) and runs every fuzz target for SECONDS each
# (default 600), as many at once as there are cores, from its checked-in seed
# corpus. New inputs go to build/fuzz/corpus/<target>; a crash or a broken
# property fails the run and names the input that reproduces it
# (build/fuzz/findings/<target>-...: run the target on that file).
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]      targets: holdings code_table titles
#                                              credentials numbers settings
#                                              journal answers paths
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
seconds="${1:-600}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(holdings code_table titles credentials numbers settings journal answers paths)

"$root/scripts/configure.sh" --preset fuzz
cmake --build --preset fuzz -j "$(nproc)" >/dev/null

export ASAN_SYMBOLIZER_PATH="${ASAN_SYMBOLIZER_PATH:-/usr/lib/llvm-14/bin/llvm-symbolizer}"
out="$root/build/fuzz"
mkdir -p "$out/findings" "$out/logs"
run_one() {
  local target="$1"
  mkdir -p "$out/corpus/$target"
  "$out/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="$out/findings/$target-" \
    "$out/corpus/$target" "$root/tests/fuzz/corpus/$target" >"$out/logs/$target.log" 2>&1
}

failed=()
pids=()
names=()
wait_one() {
  local status=0
  wait "${pids[0]}" || status=$?
  local target="${names[0]}"
  pids=("${pids[@]:1}")
  names=("${names[@]:1}")
  local runs
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/logs/$target.log" | grep -o '[0-9]*$' || echo '?')"
  if [ $status -eq 0 ]; then
    echo "  fuzz $target: $runs inputs in ${seconds}s, nothing found"
  else
    echo "  FAIL fuzz $target (see $out/logs/$target.log):"
    grep -E 'ERROR|property broken|SUMMARY|Test unit written' "$out/logs/$target.log" | head -5 | sed 's/^/    /'
    failed+=("$target")
  fi
}
for target in "${targets[@]}"; do
  [ ${#pids[@]} -lt "$(nproc)" ] || wait_one
  run_one "$target" &
  pids+=($!)
  names+=("$target")
done
while [ ${#pids[@]} -gt 0 ]; do
  wait_one
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzz: findings in ${failed[*]}"; exit 1; }

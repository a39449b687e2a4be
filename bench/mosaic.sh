#!/usr/bin/env bash
# Speed of the mosaic on a 24-megapixel picture: the whole 6000 x 4000 picture
# is covered with blocks of 2, 16 and 64 pixels. Prints, from one run, the time
# per mosaic, the ratio to a plain fill of the same bytes (goal: at most 3x)
# and the ratio to ImageMagick doing the same point-sampled pixelation
# (-sample down and up on the same region; goal: Pixora at least 10x faster).
#
# Environment (set by tools/bench): PIXORA_NATIVE_RELEASE (optimised native
# tree), PIXORA_BENCH_TMP (scratch folder).
set -euo pipefail

tree=${PIXORA_NATIVE_RELEASE:?run through tools/bench, or set PIXORA_NATIVE_RELEASE}
tmp=${PIXORA_BENCH_TMP:-/tmp}
bench=$tree/editor/core/pixora_mosaic_bench
if [ ! -x "$bench" ]; then
  echo "mosaic: $bench is missing (is libbenchmark-dev installed?)" >&2
  exit 1
fi
convert_bin=$(command -v convert-im6.q16 || command -v convert)
mkdir -p "$tmp"

# Pixora's mosaic and the plain fill, as Google Benchmark measures them.
json=$tmp/mosaic-bench.json
"$bench" --benchmark_format=json --benchmark_min_time=1 >"$json"

# ImageMagick on the same 6000 x 4000 picture. The picture is read from its
# memory-mapped cache and written nowhere, and the time of that read alone is
# subtracted, so that the figure is the pixelation itself.
picture=$tmp/mosaic-24mp.mpc
if [ ! -f "$picture" ]; then
  "$convert_bin" -seed 42 -size 6000x4000 xc:gray +noise Random "$picture"
fi
best_of() {  # best_of N command...: the shortest wall time in seconds
  local n=$1 best= t; shift
  for _ in $(seq "$n"); do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    t=$(awk -v a="$start" -v b="$end" 'BEGIN{printf "%.3f", b - a}')
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN{exit !(a<b)}'; then best=$t; fi
  done
  echo "$best"
}
read_only=$(best_of 3 "$convert_bin" "$picture" null:)
declare -A magick
for b in 2 16 64; do
  small="$(( (6000 + b - 1) / b ))x$(( (4000 + b - 1) / b ))!"
  magick[$b]=$(best_of 3 "$convert_bin" "$picture" -sample "$small" -sample '6000x4000!' null:)
done

python3 - "$json" "$read_only" "${magick[2]}" "${magick[16]}" "${magick[64]}" "$tmp/results.tsv" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
# The lines for tools/bench's table, in the fields of bench/lib/results.sh.
results = open(sys.argv[6], "a", encoding="utf-8")
read_only = float(sys.argv[2])
magick = {2: float(sys.argv[3]), 16: float(sys.argv[4]), 64: float(sys.argv[5])}
ms = {}
for b in data["benchmarks"]:
    unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    ms[b["name"]] = b["real_time"] * unit
fill = ms["PlainFill"]
print("Mosaic of a 6000 x 4000 selection of a 24-megapixel picture (32-bit pixels, 96 MB)")
print(f"plain fill of the same bytes: {fill:8.1f} ms")
print(f"ImageMagick read of the picture alone (subtracted below): {read_only * 1000:8.1f} ms")
print(f"{'block':>5} {'Pixora ms':>10} {'x fill':>7} {'ImageMagick ms':>15} {'Pixora faster by':>17}")
for block in (2, 16, 64):
    ours = ms[f"Mosaic/{block}"]
    theirs = max(magick[block] - read_only, 0.0) * 1000
    print(f"{block:>5} {ours:10.1f} {ours / fill:7.2f} {theirs:15.1f} {theirs / ours:16.1f}x")
    results.write(f"mosaic\tblocks of {block}, 24 MP\t{ours:.1f}\tplain fill\t{fill:.1f}\tms\t3\n")
    results.write(f"mosaic\tblocks of {block}, 24 MP\t{ours:.1f}\tImageMagick -sample\t{theirs:.1f}\tms\t0.1\n")
print("goals: at most 3x the plain fill; at least 10x faster than ImageMagick")
PY

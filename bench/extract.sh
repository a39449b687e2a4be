#!/usr/bin/env bash
# Speed of taking files out of setup.zip: the installer's FileInstaller (its
# 50 ms pace per row switched off) against Info-ZIP unzip, both extracting
# the same ~200 MB archive of a few hundred mixed files (text, already
# compressed data, Windows libraries) into an empty folder on the same disk.
# One run each; the installer's figure is the extraction alone, measured
# inside the program (Wine's start is not counted), unzip's is its whole run.
# Goal: the installer takes at most 1.5 times unzip's time.
#
# Environment (set by tools/bench): PIXORA_WIN64 (x86_64 tree),
# PIXORA_WINE_RUN (its Wine wrapper), PIXORA_BENCH_TMP (scratch folder).
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/lib/results.sh"

tree=${PIXORA_WIN64:?run through tools/bench, or set PIXORA_WIN64}
wine_run=${PIXORA_WINE_RUN:-$tree/wine-run}
tmp=${PIXORA_BENCH_TMP:-/tmp}/extract
bench=$tree/setup/engine/setup_extract_bench.exe
if [ ! -f "$bench" ]; then
  cmake --build "$tree" --target setup_extract_bench >/dev/null
fi
mkdir -p "$tmp"

# The archive, made once: 100 text files of about 400 KB, 100 files of
# random bytes of about 1 MB (stored as they are: they do not compress) and
# the first 300 of Wine's own 64-bit libraries, about 200 MB in all.
archive=$tmp/setup.zip
list=$tmp/entries.txt
if [ ! -f "$archive" ]; then
  src=$tmp/src
  rm -rf "$src"
  mkdir -p "$src/text" "$src/packed" "$src/lib"
  python3 - "$src" <<'PY'
import os, random, sys
src = sys.argv[1]
rng = random.Random(42)
words = [("word%d" % i).encode() for i in range(5000)]
for i in range(100):
    with open(os.path.join(src, "text", "notes%03d.txt" % i), "wb") as f:
        f.write(b" ".join(rng.choice(words) for _ in range(60000)))
for i in range(100):
    with open(os.path.join(src, "packed", "image%03d.jpg" % i), "wb") as f:
        f.write(os.urandom(1000000 + rng.randrange(200000)))
PY
  libs=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows
  find "$libs" -maxdepth 1 -name '*.dll' | sort | head -n 300 | xargs -I{} cp {} "$src/lib/"
  (cd "$src" && zip -q -r "$archive" text packed lib)
  rm -rf "$src"
fi
unzip -Z1 "$archive" | grep -v '/$' >"$list"
files=$(wc -l <"$list")
megabytes=$(( $(stat -c %s "$archive") / 1000000 ))

# Info-ZIP unzip.
out=$tmp/out-unzip
rm -rf "$out"
sync
start=$(date +%s.%N)
unzip -q -o "$archive" -d "$out"
end=$(date +%s.%N)
unzip_seconds=$(awk -v a="$start" -v b="$end" 'BEGIN{printf "%.3f", b - a}')
rm -rf "$out"

# The installer's FileInstaller, under Wine on the same disk. The paths are
# handed over as the Unix root drive's Windows paths.
out=$tmp/out-setup
rm -rf "$out"
mkdir -p "$out"
sync
start=$(date +%s.%N)
result=$("$wine_run" "$bench" "Z:${archive//\//\\}" "Z:${out//\//\\}" "Z:${list//\//\\}" | tr -d '\r')
end=$(date +%s.%N)
wine_seconds=$(awk -v a="$start" -v b="$end" 'BEGIN{printf "%.3f", b - a}')
setup_seconds=$(echo "$result" | awk '/^seconds/{print $2}')
extracted=$(echo "$result" | awk '/^files/{print $2}')
rm -rf "$out"

echo "extract: $files files, $megabytes MB archive"
echo "  unzip (Info-ZIP):          ${unzip_seconds} s"
echo "  FileInstaller (no pace):   ${setup_seconds} s  ($extracted files installed; ${wine_seconds} s with Wine's start)"
awk -v s="$setup_seconds" -v u="$unzip_seconds" \
  'BEGIN{r = s / u; printf "  ratio FileInstaller/unzip: %.2f  (goal <= 1.5: %s)\n", r, (r <= 1.5 ? "met" : "missed")}'
bench_result extraction "FileInstaller, $files files, $megabytes MB" "$setup_seconds" "unzip (Info-ZIP)" "$unzip_seconds" s 1.5

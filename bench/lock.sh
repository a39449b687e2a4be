#!/usr/bin/env bash
# The password lock on a 24-megapixel picture (6000 x 4000) with a covered
# 2000 x 2000 area: saving the file with the area sealed, unlocking it, and
# the cost of one password guess, each beside the XOR kind that Pixora 1.2.0
# wrote, in the same run. Only the file format's work is timed (the JPEGs
# are made once by cjpeg; encoding and decoding them is the same for both
# kinds, see jpeg.sh). Figures under Wine (the program's own libsodium
# build, what a user waits) and native (Debian's libsodium, what a guesser
# with this machine pays per guess).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/results.sh"
native=${PIXORA_NATIVE_RELEASE:?run through tools/bench}
win64=${PIXORA_WIN64:?run through tools/bench}
wine_run=${PIXORA_WINE_RUN:-$win64/wine-run}
tmp=${PIXORA_BENCH_TMP:-/tmp}/lock
mkdir -p "$tmp"
runs=${PIXORA_BENCH_RUNS:-5}

native_exe=$native/editor/format/pixora_lock_bench
windows_exe=$win64/editor/format/pixora_lock_bench.exe
for exe in "$native_exe" "$windows_exe"; do
  [ -x "$exe" ] || { echo "missing $exe (build the trees)" >&2; exit 1; }
done

# A smooth, photo-like picture and the area cut from it.
if [ ! -f "$tmp/view.jpg" ] || [ ! -f "$tmp/area.jpg" ]; then
  convert -seed 7 -size 1500x1000 plasma:fractal -resize '6000x4000!' "$tmp/view.ppm"
  convert "$tmp/view.ppm" -crop 2000x2000+1000+1000 +repage "$tmp/area.ppm"
  cjpeg -quality 85 -outfile "$tmp/view.jpg" "$tmp/view.ppm"
  cjpeg -quality 85 -outfile "$tmp/area.jpg" "$tmp/area.ppm"
  rm -f "$tmp/view.ppm" "$tmp/area.ppm"
fi

export WINEPREFIX=${PIXORA_WINEPREFIX:-$win64/wineprefix} WINEDEBUG=-all
wineserver -p 600 2>/dev/null || true
win_tmp="Z:${tmp//\//\\}"
"$wine_run" "$windows_exe" "$win_tmp\\view.jpg" "$win_tmp\\area.jpg" "$runs" | tr -d '\r' > "$tmp/windows.txt"
"$native_exe" "$tmp/view.jpg" "$tmp/area.jpg" "$runs" > "$tmp/native.txt"

value() { sed -n "s/^$2=//p" "$tmp/$1"; }

echo "pictures: view JPEG $(value windows.txt view_bytes) bytes, area JPEG $(value windows.txt area_bytes) bytes (2000 x 2000)"
echo "key: Argon2id, $(value windows.txt key_passes) passes over $(value windows.txt key_memory_mib) MiB per guess"
for side in windows native; do
  case $side in windows) where="Wine" ;; *) where="native" ;; esac
  for step in save unlock guess; do
    sealed=$(value $side.txt sealed_${step}_ms_median)
    xor=$(value $side.txt xor_${step}_ms_median)
    echo "$step ($where, median of $runs): sealed ${sealed} ms (min $(value $side.txt sealed_${step}_ms_min)), XOR kind ${xor} ms"
    case $step in
      save) measure="save with password, 2000x2000 area of 24 MP" ;;
      unlock) measure="unlock of that area" ;;
      guess) measure="one password guess" ;;
    esac
    bench_result lock "$measure ($where)" "$sealed" "XOR kind of 1.2.0" "$xor" ms -
  done
done

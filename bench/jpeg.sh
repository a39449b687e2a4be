#!/usr/bin/env bash
# JPEG speed of Pixora's file paths on a 24-megapixel picture (6000 x 4000):
#  - save: DCSavetoJPEG of SaveJPG.dll at quality setting 7 (JPEG quality 85),
#    from a bitmap selected into a memory DC to the file on disk, against
#    libjpeg-turbo's native cjpeg -quality 85 on the same pixels (PPM in,
#    JPEG out). Goal: at most 1.3x.
#  - open: the DLL's JPEG opened by Pixora's own picture loader (the one Open
#    and a drop use, OleLoadPicture), against native djpeg; for reference
#    also a bare OleLoadPicture and libjpeg-turbo decoding in process.
# The Windows side runs under Wine; its figures include Wine's overhead.
set -euo pipefail

win64=${PIXORA_WIN64:?run through tools/bench}
wine_run=${PIXORA_WINE_RUN:-$win64/wine-run}
tmp=${PIXORA_BENCH_TMP:-/tmp}/jpeg
mkdir -p "$tmp"
width=${PIXORA_BENCH_WIDTH:-6000}
height=${PIXORA_BENCH_HEIGHT:-4000}
runs=${PIXORA_BENCH_RUNS:-5}

bench_exe=$win64/editor/savejpg/savejpg_bench.exe
open_exe=$win64/editor/win/pixora_open_bench.exe
for exe in "$bench_exe" "$open_exe"; do
  [ -x "$exe" ] || { echo "missing $exe (build the win64 tree)" >&2; exit 1; }
done

# The Linux file system is drive Z: under Wine.
win_tmp="Z:${tmp//\//\\}"
WINEDEBUG=-all "$wine_run" "$bench_exe" "$win_tmp" "$width" "$height" "$runs" | tr -d '\r' > "$tmp/windows.txt"
WINEDEBUG=-all "$wine_run" "$open_exe" "$win_tmp\\bench.jpg" "$runs" | tr -d '\r' > "$tmp/pixora-open.txt"
value() { sed -n "s/^$1=//p" "$tmp/windows.txt"; }
open_value() { sed -n "s/^$1=//p" "$tmp/pixora-open.txt"; }

mean_ms() {  # hyperfine JSON -> mean in ms
  python3 -c 'import json,sys; print("%.1f" % (json.load(open(sys.argv[1]))["results"][0]["mean"] * 1000))' "$1"
}
hyperfine --style none --warmup 1 --runs "$runs" --export-json "$tmp/cjpeg.json" \
  "cjpeg -quality 85 -outfile $tmp/cjpeg.jpg $tmp/bench.ppm" >/dev/null
hyperfine --style none --warmup 1 --runs "$runs" --export-json "$tmp/djpeg.json" \
  "djpeg -outfile /dev/null $tmp/bench.jpg" >/dev/null
cjpeg_ms=$(mean_ms "$tmp/cjpeg.json")
djpeg_ms=$(mean_ms "$tmp/djpeg.json")

save_ms=$(value save_ms_median)
ole_ms=$(value olepicture_ms_median)
pixora_open_ms=$(open_value pixora_open_ms_median)
lib_ms=$(value libjpeg_decode_ms_median)
ratio() { python3 -c 'import sys; a,b=sys.argv[1:]; print("%.2f" % (float(a)/float(b)) if a.replace(".","",1).isdigit() else "n/a")' "$1" "$2"; }

echo "picture: $(value pixels), quality $(value quality), DLL JPEG $(value jpeg_bytes) bytes, cjpeg JPEG $(stat -c %s "$tmp/cjpeg.jpg") bytes"
echo "save  DCSavetoJPEG (Wine, median of $runs): ${save_ms} ms (min $(value save_ms_min) ms)"
echo "save  cjpeg -quality 85 (native, mean):     ${cjpeg_ms} ms"
echo "save  ratio DCSavetoJPEG / cjpeg:           $(ratio "$save_ms" "$cjpeg_ms")  (goal <= 1.3)"
echo "open  Pixora's loader (Wine, median):       ${pixora_open_ms} ms ($(open_value pixels)), ratio to djpeg $(ratio "$pixora_open_ms" "$djpeg_ms")"
echo "open  bare OleLoadPicture (Wine, median):   ${ole_ms} ms, ratio to djpeg $(ratio "$ole_ms" "$djpeg_ms")"
echo "open  libjpeg-turbo in process (Wine):      ${lib_ms} ms, ratio to djpeg $(ratio "$lib_ms" "$djpeg_ms")"
echo "open  djpeg (native, mean):                 ${djpeg_ms} ms"

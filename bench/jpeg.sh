#!/usr/bin/env bash
# JPEG speed and memory of Pixora's file paths on a 24-megapixel picture
# (6000 x 4000), each beside a reference doing the same work in the same run:
#  - open: Pixora's open (file read into memory, decoded by libjpeg-turbo into
#    a freshly made DIB section, EXIF orientation applied; Wine) against a
#    native program decoding the same file with Debian's libjpeg-turbo into
#    one fresh full-size 32-bit buffer (bench/jpeg_decode_reference.c).
#    Goal: at most 1.25x. Also shown: the ratio to djpeg to /dev/null (which
#    never holds the picture), the open of the same file tagged with EXIF
#    orientation 6 (turned while decoding), and the system picture loader
#    (OleLoadPicture) Pixora used before.
#  - save: DCSavetoJPEG of SaveJPG.dll at quality setting 7 (JPEG quality
#    85), bitmap in a memory DC to the file on disk, against cjpeg -quality 85
#    on the same pixels: the native cjpeg (goal 1.3x) and the MinGW build of
#    cjpeg under Wine (the same platform costs on both sides; goal 1.15x).
#    Wine's start-up is taken out of the latter by timing `cjpeg.exe
#    -version` too and subtracting.
#  - memory: Pixora's peak working set over open -> select all -> mosaic ->
#    save of the picture, as a ratio to the picture's bitmap (92 MB).
#    Goal: at most 1.5x. The untouched pixels Restore needs are kept as the
#    JPEG's own bytes; the same session on a PNG of the same pixels keeps
#    them deflated. From the JPEG's peak per pixel (above the program's own
#    memory at start) follows the largest photo the 32-bit program, large-
#    address-aware on 64-bit Windows (4 GiB), can open, cover and save;
#    goal: a 200-megapixel photo (16320 x 12240).
#  - bytes: the DLL's JPEG of the bench picture against cjpeg.exe's of the
#    same pixels at the same quality; they are expected to be identical.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/results.sh"
win64=${PIXORA_WIN64:?run through tools/bench}
wine_run=${PIXORA_WINE_RUN:-$win64/wine-run}
deps=${PIXORA_DEPS:-}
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
reference=$tmp/jpeg_decode_reference
cc -O2 -o "$reference" "$here/jpeg_decode_reference.c" -ljpeg

# One Wine server for the whole script: every Wine start below finds it
# running, as the ones timed against each other should.
export WINEPREFIX=${PIXORA_WINEPREFIX:-$win64/wineprefix} WINEDEBUG=-all
wineserver -p 600 2>/dev/null || true

# The Linux file system is drive Z: under Wine.
win_tmp="Z:${tmp//\//\\}"
"$wine_run" "$bench_exe" "$win_tmp" "$width" "$height" "$runs" | tr -d '\r' > "$tmp/windows.txt"

# The same file as a phone would tag it: EXIF orientation 6 after the JFIF
# segment (shown turned a quarter clockwise).
python3 - "$tmp/bench.jpg" "$tmp/bench-exif6.jpg" <<'PY'
import struct, sys
jpeg = open(sys.argv[1], "rb").read()
tiff = b"II" + struct.pack("<HI", 42, 8) + struct.pack("<H", 1) + struct.pack("<HHIHH", 0x0112, 3, 1, 6, 0) + b"\0" * 4
body = b"Exif\0\0" + tiff
app0_end = 4 + struct.unpack(">H", jpeg[4:6])[0]
open(sys.argv[2], "wb").write(jpeg[:app0_end] + b"\xff\xe1" + struct.pack(">H", len(body) + 2) + body + jpeg[app0_end:])
PY

"$wine_run" "$open_exe" open "$win_tmp\\bench.jpg" "$runs" | tr -d '\r' > "$tmp/pixora-open.txt"
"$wine_run" "$open_exe" open "$win_tmp\\bench-exif6.jpg" "$runs" | tr -d '\r' > "$tmp/pixora-open-turned.txt"
"$wine_run" "$open_exe" session "$win_tmp\\bench.jpg" "$win_tmp\\session.jpg" | tr -d '\r' > "$tmp/pixora-session.txt"
# The same pixels as a PNG: no file Pixora decodes itself holds them again.
convert "$tmp/bench.ppm" "$tmp/bench.png"
"$wine_run" "$open_exe" session "$win_tmp\\bench.png" "$win_tmp\\session-png.jpg" | tr -d '\r' > "$tmp/pixora-session-png.txt"
"$reference" "$tmp/bench.jpg" "$runs" > "$tmp/reference.txt"

value() { sed -n "s/^$2=//p" "$tmp/$1"; }

# hyperfine JSON -> one statistic in ms (mean, median, min). These machines
# are shared: minimums are the least disturbed figures, so they are shown
# beside the medians.
stat_ms() {
  python3 -c 'import json,sys; print("%.1f" % (json.load(open(sys.argv[1]))["results"][0][sys.argv[2]] * 1000))' "$1" "$2"
}
mean_ms() { stat_ms "$1" mean; }
hyperfine --style none --warmup 1 --runs "$runs" --export-json "$tmp/cjpeg.json" \
  "cjpeg -quality 85 -outfile $tmp/cjpeg.jpg $tmp/bench.ppm" >/dev/null
hyperfine --style none --warmup 1 --runs "$runs" --export-json "$tmp/djpeg.json" \
  "djpeg -outfile /dev/null $tmp/bench.jpg" >/dev/null
cjpeg_ms=$(mean_ms "$tmp/cjpeg.json")
djpeg_ms=$(mean_ms "$tmp/djpeg.json")

wine_cjpeg_ms=n/a
wine_cjpeg=$deps/x86_64-w64-mingw32/bin/cjpeg.exe
if [ -n "$deps" ] && [ -f "$wine_cjpeg" ]; then
  wine_runs=$((runs * 2))
  hyperfine --style none --warmup 2 --runs "$wine_runs" --export-json "$tmp/wine-cjpeg.json" \
    "'$wine_run' '$wine_cjpeg' -quality 85 -outfile '$win_tmp\\wine-cjpeg.jpg' '$win_tmp\\bench.ppm'" >/dev/null
  hyperfine --style none --warmup 2 --runs "$wine_runs" --export-json "$tmp/wine-start.json" \
    "'$wine_run' '$wine_cjpeg' -version" >/dev/null
  difference() { python3 -c 'import sys; print("%.1f" % (float(sys.argv[1]) - float(sys.argv[2])))' "$1" "$2"; }
  wine_cjpeg_ms=$(difference "$(stat_ms "$tmp/wine-cjpeg.json" median)" "$(stat_ms "$tmp/wine-start.json" median)")
  wine_cjpeg_min_ms=$(difference "$(stat_ms "$tmp/wine-cjpeg.json" min)" "$(stat_ms "$tmp/wine-start.json" min)")
  wine_start_ms=$(stat_ms "$tmp/wine-start.json" median)
fi

save_ms=$(value windows.txt save_ms_median)
save_min_ms=$(value windows.txt save_ms_min)
cjpeg_min_ms=$(stat_ms "$tmp/cjpeg.json" min)
ole_ms=$(value windows.txt olepicture_ms_median)
open_ms=$(value pixora-open.txt pixora_open_ms_median)
open_min_ms=$(value pixora-open.txt pixora_open_ms_min)
reference_min_ms=$(value reference.txt reference_open_ms_min)
turned_ms=$(value pixora-open-turned.txt pixora_open_ms_median)
reference_ms=$(value reference.txt reference_open_ms_median)
ratio() { python3 -c 'import sys; a,b=sys.argv[1:]; print("%.2f" % (float(a)/float(b)) if a.replace(".","",1).isdigit() and b.replace(".","",1).isdigit() else "n/a")' "$1" "$2"; }

echo "picture: $(value windows.txt pixels), quality $(value windows.txt quality), DLL JPEG $(value windows.txt jpeg_bytes) bytes, cjpeg JPEG $(stat -c %s "$tmp/cjpeg.jpg") bytes"
echo "open  Pixora (Wine, median of $runs):           ${open_ms} ms ($(value pixora-open.txt pixels))"
echo "open  native libjpeg-turbo into a fresh buffer: ${reference_ms} ms (median of $runs)"
echo "open  ratio Pixora / fresh-buffer reference:    $(ratio "$open_ms" "$reference_ms")  (goal <= 1.25; of the minimums $(ratio "$open_min_ms" "$reference_min_ms"))"
echo "open  ratio Pixora / djpeg to /dev/null:        $(ratio "$open_ms" "$djpeg_ms")  (djpeg ${djpeg_ms} ms, holds no picture)"
echo "open  Pixora, EXIF orientation 6 (Wine):        ${turned_ms} ms ($(value pixora-open-turned.txt pixels)), ratio to the reference $(ratio "$turned_ms" "$reference_ms")"
echo "open  system picture loader OleLoadPicture:     ${ole_ms} ms (the loader used before), ratio to the reference $(ratio "$ole_ms" "$reference_ms")"
echo "save  DCSavetoJPEG (Wine, median of $runs):     ${save_ms} ms (min ${save_min_ms} ms; encoding in memory alone $(value windows.txt encode_in_memory_ms_median) ms, the rest is the file written through Wine)"
echo "save  cjpeg -quality 85 (native, mean):         ${cjpeg_ms} ms, ratio DCSavetoJPEG / cjpeg $(ratio "$save_ms" "$cjpeg_ms")  (goal <= 1.3; of the minimums $(ratio "$save_min_ms" "$cjpeg_min_ms"))"
echo "save  cjpeg.exe -quality 85 (Wine, median):     ${wine_cjpeg_ms} ms after Wine start-up (${wine_start_ms:-n/a} ms) taken out, ratio DCSavetoJPEG / cjpeg.exe $(ratio "$save_ms" "$wine_cjpeg_ms")  (goal <= 1.15; of the minimums $(ratio "$save_min_ms" "${wine_cjpeg_min_ms:-n/a}"))"
echo "memory peak working set, open -> select all -> mosaic -> save: $(value pixora-session.txt peak_working_set_mb) MB (at start $(value pixora-session.txt working_set_at_start_mb) MB)"
echo "memory ratio to the picture's bitmap ($(value pixora-session.txt picture_mb) MB): $(value pixora-session.txt peak_ratio)  (goal <= 1.5)"
echo "memory the same session on a PNG of the same pixels: $(value pixora-session-png.txt peak_working_set_mb) MB, ratio $(value pixora-session-png.txt peak_ratio)"
# The largest photo: the peak above the program's own start-up memory,
# per pixel, into 4 GiB less that start-up memory.
largest=$(python3 -c 'import sys
start, peak, w, h = float(sys.argv[1]), float(sys.argv[2]), *map(int, sys.argv[3].split("x"))
per_pixel = (peak - start) * 1048576 / (w * h)
pixels = (4 * 1024**3 - start * 1048576) / per_pixel
print("%.2f bytes per pixel: %.0f megapixels (200 MP, 16320 x 12240: %s)" % (per_pixel, pixels / 1e6, "fits" if pixels >= 16320 * 12240 else "does not fit"))' \
  "$(value pixora-session.txt working_set_at_start_mb)" "$(value pixora-session.txt peak_working_set_mb)" "$(value pixora-session.txt session_pixels)")
echo "memory largest photo the 32-bit program can open, cover and save in 4 GiB: $largest"
if [ -f "$tmp/wine-cjpeg.jpg" ]; then
  if cmp -s "$tmp/bench.jpg" "$tmp/wine-cjpeg.jpg"; then same=yes; else same=NO; fi
  echo "bytes DCSavetoJPEG's JPEG identical to cjpeg.exe's (same pixels, quality 85): $same"
fi

pixels=$(value pixora-open.txt pixels)
bench_result open "Pixora open, $pixels (Wine)" "$open_ms" "libjpeg-turbo into a fresh buffer" "$reference_ms" ms 1.25
bench_result open "Pixora open, $pixels (Wine)" "$open_ms" "djpeg to /dev/null" "$djpeg_ms" ms -
bench_result open "Pixora open, EXIF orientation 6" "$turned_ms" "libjpeg-turbo into a fresh buffer" "$reference_ms" ms -
bench_result save "DCSavetoJPEG quality 85 (Wine)" "$save_ms" "cjpeg -quality 85 (native)" "$cjpeg_ms" ms 1.3
bench_result save "DCSavetoJPEG quality 85 (Wine)" "$save_ms" "cjpeg.exe -quality 85 (Wine)" "$wine_cjpeg_ms" ms 1.15
bench_result memory "peak working set, open to save" "$(value pixora-session.txt peak_working_set_mb)" \
  "the picture's bitmap" "$(value pixora-session.txt picture_mb)" MB 1.5
bench_result memory "peak working set, open to save, PNG" "$(value pixora-session-png.txt peak_working_set_mb)" \
  "the picture's bitmap" "$(value pixora-session-png.txt picture_mb)" MB -

# Shared by tools/test, tools/run and tools/bench: where the build trees are
# and how each is configured and built.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PIXORA_BUILD_DIR:-$root/build}
jobs=$(nproc)

# Wine needs a UTF-8 locale for file names outside ASCII (Pixora's texts and
# test files are Chinese and Japanese); keep the user's when it is UTF-8.
case "$(locale charmap 2>/dev/null)" in
  UTF-8) ;;
  *) export LC_ALL=C.UTF-8 ;;
esac

log() { printf '\n== %s\n' "$*" >&2; }

# phase NAME COMMAND [ARGS...]: runs one step of a command under a heading
# and says how long it took; phase_summary lists every step's time at the
# end, so a user sees where the minutes went.
phase_times=()
phase() {
  local name=$1 start=$SECONDS; shift
  log "$name"
  "$@"
  local took=$((SECONDS - start))
  printf -- '-- %s: %d s\n' "$name" "$took" >&2
  phase_times+=("$(printf '%5d s  %s' "$took" "$name")")
}
phase_summary() {
  [ ${#phase_times[@]} -gt 0 ] || return 0
  printf '\n== time per step\n' >&2
  printf '%s\n' "${phase_times[@]}" >&2
}

# configure_tree NAME [cmake args...]: configures $build/NAME once (later
# builds find it configured; Ninja keeps them incremental).
configure_tree() {
  local name=$1; shift
  if [ ! -f "$build/$name/build.ninja" ]; then
    echo "configuring $build/$name" >&2
    cmake -S "$root" -B "$build/$name" -G Ninja "$@" >/dev/null
  fi
}

# build_tree NAME [TARGET...]: builds the named targets of a configured
# tree, or all of it; Ninja's [done/total] lines show how far it is.
build_tree() {
  local name=$1; shift
  local targets=()
  [ $# -eq 0 ] || targets=(--target "$@")
  cmake --build "$build/$name" -j "$jobs" "${targets[@]}"
}

build_native() {
  configure_tree native -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  build_tree native
}

# build_windows TRIPLET TREE [TARGET...]: configures a Windows tree and
# builds the named targets, or everything.
build_windows() {
  local triplet=$1 tree=$2; shift 2
  configure_tree "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$triplet.cmake" \
    -DPIXORA_DEPS_PREFIX="${PIXORA_DEPS_DIR:-$build/deps}/$triplet"
  build_tree "$tree" "$@"
}

win64=win64
win32=win32

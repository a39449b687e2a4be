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

# configure_tree NAME [cmake args...]: configures $build/NAME once, then
# builds it. Ninja keeps later builds incremental.
configure_tree() {
  local name=$1; shift
  if [ ! -f "$build/$name/build.ninja" ]; then
    cmake -S "$root" -B "$build/$name" -G Ninja "$@" >/dev/null
  fi
  cmake --build "$build/$name" -j "$jobs"
}

build_native() {
  log "native build (platform-free code, sanitizers)"
  configure_tree native -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
}

# build_windows TRIPLET TREE
build_windows() {
  local triplet=$1 tree=$2
  log "Windows build $tree ($triplet)"
  configure_tree "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$triplet.cmake" \
    -DPIXORA_DEPS_PREFIX="${PIXORA_DEPS_DIR:-$build/deps}/$triplet"
}

win64=win64
win32=win32

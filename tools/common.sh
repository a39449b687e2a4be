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
  local name=$1 start=$SECONDS rc=0; shift
  log "$name"
  "$@" || rc=$?
  phase_done "$name" $((SECONDS - start)) $rc
  return $rc
}
phase_done() {
  local name=$1 took=$2 rc=$3 result=""
  [ "$rc" = 0 ] || result=" (failed)"
  printf -- '-- %s: %d s%s\n' "$name" "$took" "$result" >&2
  phase_times+=("$(printf '%5d s  %s%s' "$took" "$name" "$result")")
}

# background NAME TITLE COMMAND [ARGS...]: runs a step beside the next ones,
# its output lines marked "[NAME] "; await NAME waits for it, reports its
# time like a phase and returns its status. stop_background (for an EXIT
# trap) stops whatever still runs when the script ends early.
declare -A background_pid=() background_start=() background_title=()
background() {
  local name=$1 title=$2; shift 2
  log "$title: started beside the next steps; its lines start with [$name]"
  background_start[$name]=$EPOCHSECONDS
  background_title[$name]=$title
  # The step notes when it ended, so that its time is its own and not how
  # long the steps before its await took.
  local ended=$build/.background-$name.ended
  mkdir -p "$build"
  rm -f "$ended"
  # Job control gives the step a process group of its own, which
  # stop_background can end as a whole.
  set -m
  {
    "$@" 2>&1 | sed -u "s/^/[$name] /" >&2
    rc=${PIPESTATUS[0]}
    echo "$EPOCHSECONDS" >"$ended"
    exit "$rc"
  } &
  background_pid[$name]=$!
  set +m
}
await() {
  local name=$1 rc=0 ended end=$EPOCHSECONDS
  wait "${background_pid[$name]}" || rc=$?
  unset "background_pid[$name]"
  ended=$build/.background-$name.ended
  if [ -f "$ended" ]; then
    end=$(cat "$ended")
    rm -f "$ended"
  fi
  phase_done "${background_title[$name]} (beside the others)" \
    $((end - background_start[$name])) $rc
  return $rc
}
stop_background() {
  local pid
  for pid in "${background_pid[@]}"; do
    kill -- "-$pid" 2>/dev/null || true
  done
}

# nicely COMMAND [ARGS...]: runs a CPU-heavy step at a lower priority, so
# that tests running beside it keep the timing they have alone.
nicely() {
  ( renice -n 10 -p "$BASHPID" >/dev/null; "$@" )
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

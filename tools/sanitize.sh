#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and UBSan in build-asan/
# and runs the whole suite there, the way tools/dev.sh test runs it.
#   tools/sanitize.sh              build, then run every test
#   tools/sanitize.sh -R REGEX     build, then run the tests whose names match (ctest options)
# JOBS (default 6) sets both the build's and ctest's parallelism; ASAN_OPTIONS and
# UBSAN_OPTIONS from the environment win over the defaults below.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build-asan"
jobs=${JOBS:-6}

flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
# What the tests run: the test programs, the program, the server and the stand-in engine.
targets=$(ninja -C "$build" -t targets all | sed -n 's/^\(test_[a-z_]*\|nufaplay\|server\/nufaplay-server\|fake_engine\): .*/\1/p' | sort -u)
ninja -C "$build" -j "$jobs" $targets

# Leaks are left out: Qt keeps caches and plugins alive to the end of the process.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0:halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen
cd "$build"
start=$(date +%s)
status=0
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  ctest --output-on-failure --timeout 1200 -j "$jobs" "$@" || status=$?
echo "sanitized run took $(( $(date +%s) - start )) s"
exit $status

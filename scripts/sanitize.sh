#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (clang) into
# build-asan/ and runs the suite there, benchmarks and the large archiver cases left out.
# Any sanitizer report, in a test or in a program a test starts, fails the run.
# `bash scripts/sanitize.sh -L soak` runs one label only; the soak is left out unless asked
# for. The fuzz targets are sanitized builds of their own and belong to the plain tree.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh >/dev/null

tree=build-asan
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DVELMORE_BENCH=OFF -DVELMORE_FUZZ=OFF -DVELMORE_SOAK=ON >/dev/null
cmake --build "$tree" -j "$(nproc)"

# Reports go to files as well as stderr: a child whose output lands in a pseudo-terminal or
# a pipe nobody reads still leaves its report where this script looks.
reports="$PWD/$tree/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="log_path=$reports/asan:detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="log_path=$reports/ubsan:print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"

labels=(-LE 'bench|soak|archivers-large')
(($#)) && labels=()
status=0
ctest --test-dir "$tree" --output-on-failure -j "$(nproc)" "${labels[@]}" "$@" || status=$?

# A process killed on purpose (the crash-safety tests kill stampers at random moments) may
# die while the leak checker stops its threads at exit, which leaves this line alone. It is
# no finding; a file with anything else in it is.
for f in "$reports"/*; do
  [[ -f "$f" ]] && ! grep -qv 'Unable to get registers from thread' "$f" && rm -f "$f"
done
if compgen -G "$reports/*" >/dev/null; then
  echo "sanitizer reports:" >&2
  for f in "$reports"/*; do
    echo "== $f" >&2
    cat "$f" >&2
  done
  status=1
fi
exit "$status"

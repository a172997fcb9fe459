#!/usr/bin/env bash
# Sets up, builds and runs every test through CTest, but not the benchmarks (scripts/bench.sh)
# nor the archiver cases that take minutes (ctest --test-dir build -L archivers-large).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
ctest --test-dir build --output-on-failure -j "$(nproc)" -LE 'bench|archivers-large' "$@"

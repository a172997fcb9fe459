#!/usr/bin/env bash
# Sets up, builds and runs the benchmarks (CTest label `bench`) one at a time, so that they
# do not disturb each other's figures.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
ctest --test-dir build --output-on-failure -V -L bench "$@"

#!/usr/bin/env bash
# Sets up, builds and starts velmore in build/dist/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cd build/dist
exec ./velmore

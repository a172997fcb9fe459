#!/usr/bin/env bash
# Sets up and builds velmore, then starts it in the directory this script was called from,
# so it shows your files; the archiver programs and the help file come from build/dist/.
set -euo pipefail
start=$PWD
repo=$(cd "$(dirname "$0")/.." && pwd)
bash "$repo/scripts/setup.sh"
cd "$start"
exec "$repo/build/dist/velmore" "$@"

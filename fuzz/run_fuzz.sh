#!/usr/bin/env bash
# Runs one fuzz target from its seeds: VELMORE_FUZZ_SECONDS long when that is set (CI sets
# 30), else a short smoke run of 3000 inputs. What it learns goes to WORK/corpus, never back
# into the seeds; a crash leaves its input in WORK/artifacts/.
#   run_fuzz.sh TARGET SEEDS WORK [libFuzzer options...]
set -euo pipefail
target=$1 seeds=$2 work=$3
shift 3
mkdir -p "$work/corpus" "$work/artifacts"
if [[ -n "${VELMORE_FUZZ_SECONDS:-}" ]]; then
  length=(-max_total_time="$VELMORE_FUZZ_SECONDS")
else
  length=(-runs=3000)
fi
exec "$target" "${length[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" "$@" "$work/corpus" "$seeds"

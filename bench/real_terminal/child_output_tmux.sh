#!/usr/bin/env bash
# A child's output at the speed of the terminal it is shown in: `seq 1 3000000` in a bare
# tmux pane of 80 x 25, against the same command typed into velmore's F3 shell in a pane of
# the same size, round after round in one tmux server. The command times itself, so both
# figures are what the user's `time` would say. Prints each round and the ratio of the
# medians; fails when that ratio is above the goal or the last line did not reach the screen.
# Usage: child_output_tmux.sh VELMORE [ROUNDS]
set -euo pipefail

velmore=$(realpath "$1")
rounds=${2:-3}
readonly lines=3000000 goal=1.2 wait_s=120

work=$(mktemp -d /tmp/velmore-tmux-bench-XXXXXX)
# A server of its own, its socket in the work directory, so nothing of it outlives the run.
tmx() { tmux -S "$work/tmux.sock" -f /dev/null "$@"; }
cleanup() {
  tmx kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The command, timed by the shell that runs it; its figure lands in the named file.
timed() { echo "t0=\$(date +%s%N); seq 1 $lines; t1=\$(date +%s%N); echo \$(((t1 - t0) / 1000000)) > $work/$1"; }

# Waits until the pane shows the text (fixed string), or fails the benchmark.
wait_for_text() {
  local pane=$1 text=$2 deadline=$((SECONDS + wait_s)) screen
  while :; do
    screen=$(tmx capture-pane -p -t "$pane") || { echo "bench: $pane has ended" >&2; exit 1; }
    grep -qF -- "$text" <<<"$screen" && return
    ((SECONDS < deadline)) || { echo "bench: no \"$text\" on the screen:" >&2; echo "$screen" >&2; exit 1; }
    sleep 0.05
  done
}
wait_for_file() {
  local file=$1 deadline=$((SECONDS + wait_s))
  until [ -s "$file" ]; do
    ((SECONDS < deadline)) || { echo "bench: the command did not end" >&2; exit 1; }
    sleep 0.05
  done
}
# The screen must end with the last number and the next prompt below it.
wait_for_the_end() {
  local pane=$1 deadline=$((SECONDS + wait_s)) screen
  while :; do
    screen=$(tmx capture-pane -p -t "$pane" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' | tail -n 2 | tr '\n' '|')
    [ "$screen" = "$lines|velsh\$|" ] && return
    ((SECONDS < deadline)) || { echo "bench: the screen does not end with $lines:" >&2; tmx capture-pane -p -t "$pane" >&2; exit 1; }
    sleep 0.05
  done
}

env_vars=(env -i TERM=tmux-256color PATH=/usr/bin:/bin HOME="$work" LANG=C.UTF-8 SHELL=/bin/sh "PS1=velsh\$ ")
tmx new-session -d -s bench -x 80 -y 25 -c "$work" "${env_vars[@]}" sh
tmx set-option -g status off
tmx set-option -g remain-on-exit off

bare=() shown=()
for ((round = 1; round <= rounds; ++round)); do
  # A bare pane.
  tmx new-window -t bench -n bare -c "$work" "${env_vars[@]}" sh
  wait_for_text bench:bare 'velsh$'
  tmx send-keys -t bench:bare "$(timed bare$round)" Enter
  wait_for_file "$work/bare$round"
  wait_for_the_end bench:bare
  tmx kill-window -t bench:bare
  bare+=("$(cat "$work/bare$round")")

  # The same command in velmore's F3 shell.
  tmx new-window -t bench -n velmore -c "$work" "${env_vars[@]}" "$velmore"
  wait_for_text bench:velmore 'PRESS Any Key To Continue'
  sleep 0.2
  tmx send-keys -t bench:velmore x
  wait_for_text bench:velmore 'Please Enter Your Choice'
  tmx send-keys -t bench:velmore F3
  wait_for_text bench:velmore 'velsh$'
  tmx send-keys -t bench:velmore "$(timed velmore$round)" Enter
  wait_for_file "$work/velmore$round"
  wait_for_the_end bench:velmore
  tmx send-keys -t bench:velmore "exit" Enter
  wait_for_text bench:velmore 'Please Enter Your Choice'
  tmx kill-window -t bench:velmore
  shown+=("$(cat "$work/velmore$round")")
  awk -v r="$round" -v b="${bare[-1]}" -v v="${shown[-1]}" \
    'BEGIN { printf "round %d: bare tmux pane %.2f s, through velmore F3 %.2f s, ratio %.2f\n", r, b / 1000, v / 1000, v / b }'
done

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
awk -v n="$lines" -v r="$rounds" -v b="$(median "${bare[@]}")" -v v="$(median "${shown[@]}")" -v goal="$goal" 'BEGIN {
  printf "seq 1 %d in tmux 80 x 25, median of %d rounds: bare pane %.2f s, through velmore F3 %.2f s, ratio %.2f (goal %.1f)\n",
         n, r, b / 1000, v / 1000, v / b, goal
  exit !(v / b <= goal)
}'

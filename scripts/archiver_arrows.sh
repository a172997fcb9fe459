#!/usr/bin/env bash
# The include arrows between the folders of src/archivers/, and a failure for any that
# does not point down the stack: a folder includes only its own files and those of the
# floors below it. "." is the files at the top of src/archivers/.
set -euo pipefail
cd "$(dirname "$0")/../src/archivers"

# Floor of each folder, from the bottom.
declare -A floor=([.]=0 [info_zip]=0 [session]=1 [parallel]=2 [repair]=2 [programs]=3)

folder_of() {
  case "$1" in
    */*) echo "${1%%/*}" ;;
    *) echo . ;;
  esac
}

bad=0
arrows=$(
  grep -rHo '^#include "archivers/[^"]*"' --include='*.h' --include='*.cpp' . |
    sed -E 's#^\./([^:]*):\#include "archivers/([^"]*)"#\1 \2#' |
    while read -r from to; do
      a=$(folder_of "$from")
      b=$(folder_of "$to")
      [ "$a" = "$b" ] || echo "$a -> $b"
    done | sort | uniq -c | sort -k2
)
echo "$arrows"

for folder in $(find . -name '*.h' -o -name '*.cpp' | sed -E 's#^\./##' |
                while read -r f; do folder_of "$f"; done | sort -u); do
  if [ -z "${floor[$folder]+x}" ]; then
    echo "no floor for folder $folder" >&2
    bad=1
  fi
done

while read -r _ a _ b; do
  [ -n "${a:-}" ] || continue
  if [ "${floor[$a]:-99}" -le "${floor[$b]:-99}" ]; then
    echo "arrow up or across: $a -> $b" >&2
    bad=1
  fi
done <<<"$arrows"
exit $bad

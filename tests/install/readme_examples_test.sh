#!/usr/bin/env bash
# The README's worked examples run as written, in the order the README gives them, in a folder
# of their own: every indented line that starts with build/bin/minihost (the help listings,
# which start with "$ ", are checked elsewhere).
set -euo pipefail
readme=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build"
ln -s "$build/bin" "$work/build/bin"
ln -s "$build/plugins" "$work/build/plugins"
ln -s "$build/lib" "$work/build/lib"
cd "$work"
count=0
while IFS= read -r line; do
  command=${line#    }
  count=$((count + 1))
  if ! out=$(bash -c "$command" 2>&1 </dev/null); then
    echo "FAIL: README example $count: $command"
    echo "$out"
    exit 1
  fi
done < <(grep -E '^    build/bin/minihost ' "$readme")
[[ $count -gt 5 ]] || { echo "FAIL: found only $count examples in $readme"; exit 1; }
echo "$count README examples ran as written"

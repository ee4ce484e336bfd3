#!/usr/bin/env bash
# The farm render on a real single-node Slurm cluster started for the test:
#  1. a 4-task array gives every frame byte for byte equal to one process's render;
#  2. a task cancelled mid-render leaves its part missing, the final check says which frames
#     and fails; resubmitted, the render is complete and identical, and no file under a frame's
#     name was ever seen incomplete.
# Usage: slurm_render_test.sh BUILD_DIR. Exit 77 (skipped) where the daemons cannot start.
set -euo pipefail
build=$(cd "${1:?usage: slurm_render_test.sh BUILD_DIR}" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
minihost="$build/bin/minihost"
farm="$source_dir/tools/farm"
work=$(mktemp -d /tmp/kestrum-farm.XXXXXX)
cluster="$work/cluster"
watcher=""

cleanup() {
  [ -n "$watcher" ] && kill "$watcher" 2>/dev/null || true
  "$farm/test-cluster" stop "$cluster" || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

started=$("$farm/test-cluster" start "$cluster" 2>"$work/cluster-start.err") || {
  status=$?
  if [ $status -eq 3 ]; then
    echo "SKIP: this machine refuses to start a test Slurm cluster: $(tail -n 1 "$work/cluster-start.err")"
    exit 77
  fi
  cat "$work/cluster-start.err" >&2
  fail "test-cluster start failed"
}
eval "$started"
echo "cluster up: $SLURM_CONF"

cd "$work"
"$minihost" footage --out clip/f%04d.png --size 640x360 --frames 24 >/dev/null
render=(--map "$work/clip/f.ifl" --fields even --filter none)

# The reference: one process.
start=$SECONDS
"$minihost" render "${render[@]}" --out "$work/single/r%04d.png" >/dev/null
echo "one process: $((SECONDS - start)) s"
mapfile -t frames < <("$minihost" render "${render[@]}" --out "$work/single/r%04d.png" --list-frames)
[ ${#frames[@]} -eq 24 ] || fail "expected 24 frames, the render lists ${#frames[@]}"

same_as_single() {
  local dir=$1 name
  for name in "${frames[@]}"; do
    cmp -s "$name" "$dir/$(basename "$name")" || fail "$dir/$(basename "$name") differs from $name"
  done
}

# 1. Four tasks at once, waited for.
start=$SECONDS
"$farm/slurm-render" "${render[@]}" --out "$work/farm/r%04d.png" --tasks 4 \
  --minihost "$minihost" --wait >"$work/farm.log" || { cat "$work/farm.log"; fail "the 4-task render failed"; }
echo "4-task render: $((SECONDS - start)) s (cluster overhead included)"
grep -q "every frame" "$work/farm.log" || { cat "$work/farm.log"; fail "the check job did not report"; }
same_as_single "$work/farm"

# 2. A lost task. Larger frames so a task takes long enough to be cancelled while it renders.
"$minihost" footage --out big/f%04d.png --size 1920x1080 --frames 24 >/dev/null
big=(--map "$work/big/f.ifl" --fields even --filter none)
start=$SECONDS
"$minihost" render "${big[@]}" --out "$work/big-single/r%04d.png" >/dev/null
echo "one process, 1920x1080: $((SECONDS - start)) s"
mapfile -t frames < <("$minihost" render "${big[@]}" --out "$work/big-single/r%04d.png" --list-frames)
mapfile -t chunk2 < <("$minihost" render "${big[@]}" --out "$work/lost/r%04d.png" --list-frames --chunk 2/4)

# Every file that appears under a frame's name is copied the moment it is seen; each copy must
# equal the final file.
mkdir -p "$work/lost" "$work/seen"
(
  while :; do
    for f in "$work"/lost/r*.png; do
      [ -e "$f" ] || continue
      seen="$work/seen/$(basename "$f")"
      [ -e "$seen" ] || cp "$f" "$seen" 2>/dev/null || true
    done
    sleep 0.02
  done
) &
watcher=$!

submitted=$("$farm/slurm-render" "${big[@]}" --out "$work/lost/r%04d.png" --tasks 4 \
  --minihost "$minihost") || fail "submitting the second render failed"
array_id=$(sed -n 's/^render array: job \([0-9]*\).*/\1/p' <<<"$submitted")
check_id=$(sed -n 's/^final check: *job \([0-9]*\).*/\1/p' <<<"$submitted")
[ -n "$array_id" ] && [ -n "$check_id" ] || fail "no job ids in: $submitted"

# Task 2 is cancelled once it has written its first frame, while it renders the rest.
for _ in $(seq 1500); do
  [ -e "${chunk2[0]}" ] && break
  sleep 0.02
done
[ -e "${chunk2[0]}" ] || fail "task 2 wrote nothing within 30 s"
scancel "${array_id}_2"
while squeue -h -j "$check_id" 2>/dev/null | grep -q .; do sleep 0.2; done
done_in_chunk2=0
for f in "${chunk2[@]}"; do [ -e "$f" ] && done_in_chunk2=$((done_in_chunk2 + 1)); done
[ $done_in_chunk2 -lt ${#chunk2[@]} ] ||
  fail "task 2 finished all its ${#chunk2[@]} frames before it was cancelled; nothing was lost"
report=$(cat "$(dirname "${chunk2[0]}")/.slurm-render/check-$check_id.log")
exit_code=$(scontrol show job "$check_id" | sed -n 's/.*ExitCode=\([0-9]*\):.*/\1/p')
[ "$exit_code" != 0 ] || fail "the check passed although task 2 was cancelled: $report"
missing_expected=$((${#chunk2[@]} - done_in_chunk2))
grep -q "missing" <<<"$report" || fail "the check report names no missing frame: $report"
for f in "${chunk2[@]}"; do
  if [ ! -e "$f" ]; then
    grep -qF "$f" <<<"$report" || fail "the check report does not name $f: $report"
  fi
done
echo "lost task: $missing_expected of ${#chunk2[@]} frames of task 2 missing, and the check said so"

# Resubmitted, only the missing frames are rendered and the result is complete.
start=$SECONDS
"$farm/slurm-render" "${big[@]}" --out "$work/lost/r%04d.png" --tasks 4 \
  --minihost "$minihost" --wait >"$work/resubmit.log" || { cat "$work/resubmit.log"; fail "the resubmitted render failed"; }
echo "resubmitted: $((SECONDS - start)) s"
grep -q "left .* frames alone" "$work/lost/.slurm-render/"render-*.log ||
  fail "no resubmitted task left its complete frames alone"
same_as_single "$work/lost"
kill "$watcher"
wait "$watcher" 2>/dev/null || true
watcher=""
for seen in "$work"/seen/*.png; do
  cmp -s "$seen" "$work/lost/$(basename "$seen")" || fail "$(basename "$seen") was seen incomplete"
done
echo "PASS"

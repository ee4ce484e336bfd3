#!/usr/bin/env bash
# The movie job of a farm render, run as sbatch would run it (in a job folder, with a job id)
# but without a cluster: a movie that is what was asked is renamed into place; one whose frame
# count or declared field order is not, or that cannot be written, is refused, the movie already
# at the target is left as it was, and the state says what was found.
# Usage: movie_check_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$(cd "${1:?usage: movie_check_test.sh SOURCE_DIR BUILD_DIR}" && pwd)
build=$(cd "${2:?usage: movie_check_test.sh SOURCE_DIR BUILD_DIR}" && pwd)
minihost="$build/bin/minihost"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"$minihost" footage --out "$work/clip/f%04d.png" --size 64x48 --frames 6 >/dev/null
"$minihost" render --map "$work/clip/f.ifl" --fields even --filter none \
  --out "$work/frames/f%06d.png" >/dev/null

# Each case: a name | what is done to the frames | the movie job's render options | what the
# movie state must say.
cases=(
  "asked|none|--fields even|checked: 6 frames, declared field order even, rate [^,]*, every frame decoded"
  "odd order|none|--fields odd|failed: 6 frames, declared field order odd; expected declared field order even (the movie is left as .*)"
  "short|none|--fields even --frames 0-4|failed: 5 frames, declared field order even; expected 6 frames (the movie is left as .*)"
  "frame lost|remove f000003.png|--fields even|failed: minihost render could not write the movie"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name damage options verdict <<<"$c"
  read -r -a options <<<"$options"
  job="$work/$name/.slurm-render-r.mkv"
  mkdir -p "$job/state"
  cp -r "$work/frames" "$job/frames"
  for n in 0 1 2 3 4 5; do printf 'f%06d.png\n' "$n"; done >"$job/frames/frames.ifl"
  [ "$damage" = none ] || rm "$job/frames/${damage#remove }"
  target="$work/$name/r.mkv"
  echo "the movie of an earlier render" >"$target"
  printf '%s\0' "$minihost" render --map "$job/frames/frames.ifl" --map-class plain --filter none \
    --frames 0-5 "${options[@]}" >"$job/movie.args"
  printf '%s\0' "$target" >"$job/movie.target"
  printf 'frames 6\nfield-order even\nrate \n' >"$job/movie.expect"
  status=0
  (cd "$job" && SLURM_JOB_ID=7 "$source_dir/tools/farm/batch/movie-task") >"$job/log" 2>&1 || status=$?
  grep -qx "$verdict" "$job/state/movie" || fail "$name: the state says '$(cat "$job/state/movie")'"
  if [ "$name" = asked ]; then
    [ $status -eq 0 ] || fail "$name: exit $status: $(cat "$job/log")"
    "$minihost" inspect --map "$target" --detect-frames 2 | grep -qx "frames: 6" || fail "$name: no movie at $target"
    [ ! -e "$work/$name/.r.unchecked-7.mkv" ] || fail "$name: the unchecked movie was left beside it"
  else
    [ $status -eq 1 ] || fail "$name: exit $status, not 1"
    [ "$(cat "$target")" = "the movie of an earlier render" ] || fail "$name: the movie at $target was replaced"
    grep -q "^movie check failed: " "$job/log" || fail "$name: the log does not say why: $(cat "$job/log")"
  fi
  echo "$name: $(cat "$job/state/movie")"
done
echo "PASS"

#!/usr/bin/env bash
# The farm render on a real single-node Slurm cluster started for the test:
#  1. a 4-task array gives every frame byte for byte equal to one process's render;
#  2. a task cancelled mid-render leaves its part missing, the final check says which frames
#     and fails, and the status says which task ended unfinished; resubmitted, the render is
#     complete and identical, and no file under a frame's name was ever seen incomplete;
#  3. an output folder named with a space, a newline and $(...) renders there and runs nothing,
#     and --time and --partition values that are not Slurm's are refused before anything is
#     queued;
#  4. movies out of 4-task arrays decode to the same frames as one process's movie render, with
#     the field order studied once by the submission and the movie read back by the last job;
#  5. a task that fails once is requeued and the job completes; with no retries left it fails,
#     and the status says so at each stage.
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
# A PAL movie of the same frames: a movie out of it declares its 25 frames a second.
ffmpeg -v error -framerate 25 -i clip/f%04d.png -c:v ffv1 clip/pal.mkv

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
small_frames=("${frames[@]}")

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
lost_status=0
"$farm/slurm-render" --status "$work/lost/.slurm-render" >"$work/lost-status.txt" || lost_status=$?
[ $lost_status -eq 1 ] || { cat "$work/lost-status.txt"; fail "--status exits $lost_status for a job with a lost task, not 1"; }
for expected in "frames: $((24 - missing_expected)) of 24 done" \
  "task 2: failed (ended during attempt 1 without finishing" "task 0: done (attempt 1)" \
  "check: failed: $missing_expected of 24 frames of 0-23 missing or unreadable" "status: failed"; do
  grep -qF "$expected" "$work/lost-status.txt" ||
    { cat "$work/lost-status.txt"; fail "the status of the lost task does not say: $expected"; }
done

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
# The parts below submit their jobs together and wait for them together.

# Waits until --status says the job in DIR is no longer under way; its last status output is in
# DIR.status and its exit status is returned.
wait_for() {
  local dir=$1 status
  for _ in $(seq 600); do
    status=0
    # From another folder: the status finds relative output names where the tasks wrote them.
    (cd / && "$farm/slurm-render" --status "$dir") >"$dir.status" 2>&1 || status=$?
    [ $status -eq 3 ] || return $status
    sleep 0.3
  done
  cat "$dir.status"
  fail "the job in $dir is still under way after 180 s"
}

# The frames in a folder equal to one process's render of the small clip.
same_as_small() {
  local dir=$1 name
  for name in "${small_frames[@]}"; do
    cmp -s "$name" "$dir/$(basename "$name")" || fail "$dir/$(basename "$name") differs from $name"
  done
}

# The decoded frames of a movie, one checksum a line.
decoded() {
  ffmpeg -v error -i "$1" -f framemd5 - | grep -v '^#' | cut -d, -f6
}

# A status output holds every line given.
status_says() {
  local file=$1 line
  shift
  for line in "$@"; do
    grep -qxF "$line" "$file" || { cat "$file"; fail "$file does not say: $line"; }
  done
}

# 3. Values that would change the batch scripts. An output folder whose name holds a space, a
# newline and a command substitution: rendered there, and nothing run.
odd="$work/odd dir"$'\n''$(touch ran)'
odd_jobs="$odd/.slurm-render"
"$farm/slurm-render" "${render[@]}" --out "$odd/r%04d.png" --tasks 4 --time=10 --partition=test \
  --minihost "$minihost" >"$work/odd.log" || { cat "$work/odd.log"; fail "submitting into an odd folder failed"; }

# --time and --partition go to sbatch only as Slurm's own values.
for refused in "--time"$'\t''10'$'\n''#SBATCH --wrap=touch x' "--time"$'\t''1:00; touch x' \
  "--time"$'\t''soon' "--time"$'\t''10 ' "--partition"$'\t''test x' "--partition"$'\t''$(touch x)' \
  "--partition"$'\t''test'$'\n''#SBATCH -o /x'; do
  option=${refused%%$'\t'*} value=${refused#*$'\t'}
  status=0
  "$farm/slurm-render" "${render[@]}" --out "$work/refused/r%04d.png" --tasks 2 "$option" "$value" \
    --minihost "$minihost" >"$work/refused.out" 2>"$work/refused.err" || status=$?
  [ $status -eq 1 ] || fail "$option '$value' was not refused (exit $status)"
  grep -q "^slurm-render: $option takes" "$work/refused.err" || fail "$option '$value': $(cat "$work/refused.err")"
  [ ! -e "$work/refused" ] || fail "$option '$value' was refused after the job folder was made"
done
echo "--time and --partition: 7 values refused before anything was made"

# 4. Movies. Each case: name, the footage, then the render options both renders take.
movie_cases=(
  "r.mkv|clip/f.ifl|--fields even --field-order auto"
  "r.mp4|clip/f.ifl|--fields odd --field-order odd --codec libx264 --depth 8"
  "r odd"$'\n''$(touch ran).mov|clip/f.ifl|--fields none --codec prores_ks'
  "pal.mkv|clip/pal.mkv|--fields even --field-order even"
)
for c in "${!movie_cases[@]}"; do
  name=${movie_cases[$c]%%|*}
  rest=${movie_cases[$c]#*|}
  footage=$work/${rest%%|*}
  read -r -a options <<<"${rest#*|}"
  "$minihost" render --map "$footage" --filter none "${options[@]}" --out "$work/single-movie/$c-$name" \
    >/dev/null 2>&1 || fail "the single render of $name failed"
  "$farm/slurm-render" --map "$footage" --filter none "${options[@]}" \
    --out "$work/movie$c/$name" --tasks 4 --minihost "$minihost" >"$work/movie$c.log" 2>&1 ||
    { cat "$work/movie$c.log"; fail "submitting $name failed"; }
  early=0
  "$farm/slurm-render" --status "$work/movie$c/.slurm-render-$name" >"$work/movie$c.early" || early=$?
  [ $early -eq 3 ] || { cat "$work/movie$c.early"; fail "--status exits $early while $name is under way, not 3"; }
  grep -qx "movie: not written yet (job [0-9]* pending)" "$work/movie$c.early" ||
    { cat "$work/movie$c.early"; fail "--status does not say the movie $name is pending"; }
  grep -qx "status: under way" "$work/movie$c.early" || fail "--status of $name under way: $(cat "$work/movie$c.early")"
done

# 5. Retries: a wrapper of minihost under which task 2's first run finds the name of its first
# frame taken by a folder, so that its render fails; later runs find the name free.
cat >"$work/fail-once" <<WRAPPER
#!/usr/bin/env bash
if [ -n "\${FAIL_ONCE_AT:-}" ] && [[ " \$* " == *" --chunk 2/4 "* ]] && [ ! -e "\$FAIL_ONCE_AT.failed" ]; then
  touch "\$FAIL_ONCE_AT.failed"
  mkdir -p "\$FAIL_ONCE_AT"
  "$minihost" "\$@"
  status=\$?
  rmdir "\$FAIL_ONCE_AT"
  exit \$status
fi
exec "$minihost" "\$@"
WRAPPER
chmod +x "$work/fail-once"
mapfile -t retry_chunk2 < <("$minihost" render "${render[@]}" --out "$work/retry/r%04d.png" --list-frames --chunk 2/4)
FAIL_ONCE_AT=${retry_chunk2[0]} "$farm/slurm-render" "${render[@]}" --out retry/r%04d.png \
  --tasks 4 --minihost "$work/fail-once" >/dev/null || fail "submitting the retried render failed"
# With no retries, the same failure ends the task, the check fails and no movie is written.
given_up_dir="$work/given-up/.slurm-render-r.mkv"
given_up_first=$("$minihost" render "${render[@]}" --out "$given_up_dir/frames/f%06d.png" --list-frames --chunk 2/4 | head -n 1)
FAIL_ONCE_AT=$given_up_first \
  "$farm/slurm-render" "${render[@]}" --out "$work/given-up/r.mkv" --tasks 4 --retries 0 \
  --minihost "$work/fail-once" >/dev/null || fail "submitting the render without retries failed"

# 3 done: the frames at the odd name, nothing run.
wait_for "$odd_jobs" || { cat "$odd_jobs.status"; fail "the render into the odd folder failed"; }
# Whatever folder it would have run in, it would have made a file "ran".
[ -z "$(find "$work" -name ran)" ] || fail "a command in the output folder's name ran"
same_as_small "$odd"
status_says "$odd_jobs.status" "frames: 24 of 24 done" "status: done and checked"
echo "odd folder name: rendered there, nothing ran"

# 4 done: each movie decodes to the single render's frames and was checked by the last job.
for c in "${!movie_cases[@]}"; do
  name=${movie_cases[$c]%%|*}
  jobs="$work/movie$c/.slurm-render-$name"
  wait_for "$jobs" || { cat "$jobs.status"; cat "$jobs"/movie-*.log "$jobs"/check-*.log; fail "the movie $name failed"; }
  [ -f "$work/movie$c/$name" ] || fail "$name was not written"
  decoded "$work/movie$c/$name" >"$work/movie$c.farm"
  decoded "$work/single-movie/$c-$name" >"$work/movie$c.single"
  [ "$(wc -l <"$work/movie$c.farm")" -eq 24 ] || fail "$name holds $(wc -l <"$work/movie$c.farm") frames, not 24"
  cmp -s "$work/movie$c.farm" "$work/movie$c.single" || fail "$name decodes to other frames than one process's render"
  declared=$(sed -n 's/^.*--fields \([a-z]*\).*$/\1/p' <<<"${movie_cases[$c]}")
  [ "$declared" = none ] && declared=progressive
  status_says "$jobs.status" "frames: 24 of 24 done" "task 3: done (attempt 1)" \
    "check: passed: every frame of 0-23 is complete (24 files)" "status: done and checked"
  grep -qx "movie: written and checked: 24 frames, declared field order $declared, rate [^,]*, every frame decoded" \
    "$jobs.status" || { cat "$jobs.status"; fail "the status of $name does not say what its check found"; }
  # The movie keeps the footage's rate: the frame list it is written from has none of its own.
  farm_rate=$(ffprobe -v error -select_streams v:0 -show_entries stream=r_frame_rate -of csv=p=0 "$work/movie$c/$name")
  single_rate=$(ffprobe -v error -select_streams v:0 -show_entries stream=r_frame_rate -of csv=p=0 \
    "$work/single-movie/$c-$name")
  [ "$farm_rate" = "$single_rate" ] || fail "$name declares $farm_rate, one process's render $single_rate"
  [[ $(cat "$jobs"/movie-*.log) == *"movie checked: $work/movie$c/$name: 24 frames"* ]] ||
    fail "the movie log of $name: $(cat "$jobs"/movie-*.log)"
  # The footage was studied by the submission alone.
  if grep -l "field order auto\|warning" "$jobs"/render-*.log; then fail "a task of $name studied the footage"; fi
done
grep -q "^field order auto: even" "$work/movie0.log" || fail "the submission did not resolve --field-order auto: $(cat "$work/movie0.log")"
tr '\0' '\n' <"$work/movie0/.slurm-render-r.mkv/task.args" | grep -qx auto &&
  fail "the tasks were given --field-order auto"
tr '\0' '\n' <"$work/movie0/.slurm-render-r.mkv/task.args" | grep -A1 -x -- --field-order | grep -qx even ||
  fail "the tasks were not given the resolved order"
[ "$(grep -c "warning: .*the texture's field order is odd, but its frames show even" "$work/movie1.log")" -eq 1 ] ||
  fail "the submission did not warn once of the odd order: $(cat "$work/movie1.log")"
[ -z "$(find "$work" -name ran)" ] || fail "a command in a movie's name ran"
echo "movies: ${#movie_cases[@]} containers, each equal to one process's render when decoded"

# 5 done: the task that failed once was requeued and the job completed.
wait_for "$work/retry/.slurm-render" || { cat "$work/retry/.slurm-render.status"; fail "the retried render failed"; }
same_as_small "$work/retry"
status_says "$work/retry/.slurm-render.status" "task 2: done (attempt 2)" "task 1: done (attempt 1)" \
  "status: done and checked"
grep -q "task 2 failed (exit 1), attempt 1; requeued for try 2 of 3" "$work/retry/.slurm-render"/render-*_2.log ||
  fail "task 2's log does not tell of its requeue: $(cat "$work/retry/.slurm-render"/render-*_2.log)"
given_up=0
wait_for "$given_up_dir" || given_up=$?
[ $given_up -eq 1 ] || { cat "$given_up_dir.status"; fail "--status exits $given_up for a task given up on, not 1"; }
grep -qx "task 2: failed (exit 1, after 1 attempts): minihost render: cannot write .*: is a directory" "$given_up_dir.status" ||
  { cat "$given_up_dir.status"; fail "the status does not give the failed task's last log line"; }
# The failed render may have written some frames of its part after the one it could not write.
frames_done=$(sed -n 's/^frames: \([0-9]*\) of 24 done$/\1/p' "$given_up_dir.status")
[ -n "$frames_done" ] && [ "$frames_done" -ge 18 ] && [ "$frames_done" -lt 24 ] ||
  { cat "$given_up_dir.status"; fail "the status gives no count of the frames done, or a wrong one"; }
status_says "$given_up_dir.status" "status: failed" \
  "check: failed: $((24 - frames_done)) of 24 frames of 0-23 missing or unreadable" \
  "movie: not written (job $(sed -n 's/^movie //p' "$given_up_dir/submission") did not run: the check did not pass)"
[ ! -e "$work/given-up/r.mkv" ] || fail "a movie was written although frames are missing"
echo "retries: a task failing once was requeued and completed; with none left the job failed, and the status said so"

# --help prints the usage.
"$farm/slurm-render" --help | grep -q "^usage: tools/farm/slurm-render" || fail "--help prints no usage"
echo "PASS"

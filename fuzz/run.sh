#!/usr/bin/env bash
# Runs fuzz targets: fuzz/run.sh BUILD_DIR SECONDS JOBS [TARGET...]
# Each target runs SECONDS on its seed corpus fuzz/corpus/<target>/ (the inputs it finds go to
# BUILD_DIR/corpus/<target>/, never into the committed seeds), with JOBS processes when JOBS > 1.
# A crash, leak, time-out or sanitizer report stops the run with a non-zero status; the input
# that caused it is saved under BUILD_DIR/artifacts/<target>/.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# The targets work in a scratch folder of their own: every path handed to them is absolute.
build="$(mkdir -p "$1" && cd "$1" && pwd)" seconds="$2" jobs="$3"
shift 3
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in "$here"/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi

status=0
for t in "${targets[@]}"; do
  seeds="$here/corpus/$t"
  work="$build/corpus/$t"
  artifacts="$build/artifacts/$t/"
  mkdir -p "$seeds" "$work" "$artifacts"
  args=(-max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 -artifact_prefix="$artifacts" -print_final_stats=1)
  # A target's words come from fuzz/dict/<target>.dict, or from the dictionary of its last word
  # (console_session and protocol_session share session.dict).
  for dict in "$here/dict/$t.dict" "$here/dict/${t##*_}.dict"; do
    if [ -f "$dict" ]; then args+=(-dict="$dict"); break; fi
  done
  case "$t" in
    *_session) args+=(-max_len=512) ;;   # longer sessions add searches, not new paths
    text_book) args+=(-max_len=768) ;;   # a dozen lines; more only lengthen every probe
    epd_suite) args+=(-max_len=512) ;;   # every position is searched
    *) args+=(-max_len=2048) ;;
  esac
  if [ "$jobs" -gt 1 ]; then args+=(-fork="$jobs"); fi
  echo "== $t: $seconds s, $jobs job(s)"
  if ! "$build/$t" "${args[@]}" "$work" "$seeds" > "$build/$t.log" 2>&1; then
    echo "FAILED: $t (log $build/$t.log, inputs in $artifacts)"
    grep -E "ERROR|SUMMARY|==[0-9]+==" "$build/$t.log" | head -20 || true
    status=1
    continue
  fi
  grep -E "^#[0-9]+.*(DONE|cov:)" "$build/$t.log" | tail -1 || true
  grep -E "stat::number_of_executed_units" "$build/$t.log" | tail -1 || true
done
exit $status

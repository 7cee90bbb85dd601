#!/bin/bash
# bench/run.sh: velkor's standard jobs beside the peer plotting tools that
# are installed, run alternately in one session, and one table of median
# wall times, median processor times (user and system), median peak memory
# and the ratios of both times to PLplot's.
#
#   usage: bash bench/run.sh [BUILD_DIR]      (default: build, a release build)
#   RUNS=5       runs of every job (the median is printed)
#   PEERS="plplot cairo mathgl"   peer tools to run beside ours
#   VELKOR_PEERS folder of the peers' programs and scripts; by default
#                ../shared/bench/peers next to the repository. Without it
#                our jobs run alone.
#   JOBS="pdf functions"   only these jobs (names as in the table's first column;
#                png-decoding for the PNG decoding line)
#   taskset -c 0,1 bash bench/run.sh   measures on two processors.
#
# The line job: 1,000,000 points x = i, y = sin(0.001 i) with an axis
# system and axis names (bench/line_job.cpp), to PNG (1200 x 900), PNG on an
# RGB raster with smoothed lines, PostScript, EPS, SVG and PDF. Every
# bench/*.vsl script is a job as well, run by velvsl; each line
# "// peer: TOOL JOB" in a script names a peer job it is compared with
# (TOOL python3: JOB is a Python file in bench/; TOOL c: JOB is a bench
# program doing the same in C; TOOL plplot, matplotlib, gnuplot, ...: the
# job of the shared peer programs and scripts). The peer columns are
# PLplot's, or those of the script's first peer, which the ratio names; a
# script's further peers follow on lines of their own. Every job's
# processor time (user and system) is printed beside its wall time.
set -u
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd) || exit 1
RUNS=${RUNS:-5}
PEERS=${PEERS:-plplot cairo mathgl}
peers_dir=${VELKOR_PEERS:-$repo/../shared/bench/peers}
JOBS=${JOBS:-}

# The benchmark programs are built only when asked for.
cmake -S "$repo" -B "$build" -DVELKOR_BENCH=ON >/dev/null || { echo "configuring $build failed" >&2; exit 1; }
cmake --build "$build" --target bench_line_job bench_fill_png bench_timejob bench_png_read bench_peers velvsl >/dev/null || { echo "build of the jobs failed" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/velkor-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Peer programs, built by the peers' own script into a folder of ours.
have_peers=0
peer_bin="$build/peers/bin"
if [ -f "$peers_dir/run_all.sh" ]; then
  have_peers=1
  for tool in $PEERS; do
    [ -x "$peer_bin/${tool}_bench" ] || PEERS_WORK="$build/peers" RUNS=1 ONLY=$tool bash "$peers_dir/run_all.sh" >/dev/null 2>&1
  done
fi

# Our jobs: name, command (OUT stands for the output file), extension, peer job.
jobs=()
for j in png png-aa ps eps svg pdf; do
  case $j in png|png-aa) ext=png peer=line_png ;; ps|eps) ext=$j peer=line_eps ;; *) ext=$j peer=line_$j ;; esac
  jobs+=("$j|$build/bench/bench_line_job $j OUT|$ext|$peer")
done
for s in "$repo"/bench/*.vsl; do
  [ -f "$s" ] || continue
  peer=$(sed -n 's|^ *// *peer: *||p' "$s" | paste -sd ';' -)
  jobs+=("$(basename "$s" .vsl)|env VSL_PATH=$repo/bench/routines $build/vsl/velvsl $s|vsl|${peer:--}")
done

# One run: prints "microseconds peak_KiB", timed by bench_timejob from the
# making of the job's process to its end (no shell or timing program inside
# the measured span); the output files stay in the work folder.
timer=$build/bench/bench_timejob
measure() { # command...
  (cd "$work" && "$timer" "$@") || echo "run failed: $*" >&2
}
peer_command() { # tool job -> command, or nothing when the peer cannot run it
  local tool=$1 job=$2
  case $tool in
    python3) [ -f "$repo/bench/$job" ] && echo "/usr/bin/python3 $repo/bench/$job" ;;
    c) [ -x "$build/bench/$job" ] && echo "$build/bench/$job" ;;
    cairo) [ -x "$peer_bin/cairo_bench" ] && [ "$job" != line_eps ] && echo "env CAIRO_CHUNK=0 $peer_bin/cairo_bench $job $work/cairo_$job.${job##*_}" ;;
    matplotlib) [ -f "$peers_dir/mpl_bench.py" ] && echo "/usr/bin/python3 $peers_dir/mpl_bench.py $job $work/matplotlib_$job.${job##*_}" ;;
    gnuplot) [ -f "$peers_dir/gnuplot_bench.sh" ] && command -v gnuplot >/dev/null &&
         echo "sh $peers_dir/gnuplot_bench.sh $job $work/gnuplot_$job.${job##*_}" ;;
    *) [ -x "$peer_bin/${tool}_bench" ] && { [ "$tool" != mathgl ] || [ "$job" != line_pdf ]; } &&
         echo "$peer_bin/${tool}_bench $job $work/${tool}_$job.${job##*_}" ;;
  esac
}

# Only the jobs asked for.
if [ -n "$JOBS" ]; then
  kept=()
  for entry in "${jobs[@]}"; do
    case " $JOBS " in *" ${entry%%|*} "*) kept+=("$entry") ;; esac
  done
  jobs=("${kept[@]}")
fi

load=$(cut -d' ' -f1 /proc/loadavg)
declare -A times mems cpus
for run in $(seq "$RUNS"); do
  for entry in "${jobs[@]}"; do
    IFS='|' read -r name cmd ext peer <<< "$entry"
    read -r t m c < <(measure ${cmd//OUT/$work/ours_$name.$ext})
    times[ours,$name]+=" $t"; mems[ours,$name]+=" $m"; cpus[ours,$name]+=" $c"
    [ $have_peers = 1 ] || continue
    # The peer jobs: "tool job" pairs separated by ";".
    if [ "$ext" = vsl ]; then
      [ "$peer" = - ] && continue
      peer_jobs=$peer
    else
      peer_jobs=""
      for tool in $PEERS; do peer_jobs+="${peer_jobs:+;}$tool $peer"; done
    fi
    IFS=';' read -r -a pairs <<< "$peer_jobs"
    for pair in "${pairs[@]}"; do
      read -r tool pjob <<< "$pair"
      pc=$(peer_command "$tool" "$pjob")
      [ -n "$pc" ] || continue
      read -r t m c < <(measure $pc)
      # Keyed by the pair: one tool may run several peer jobs of a script.
      key=$tool; [ "$ext" = vsl ] && key="$tool $pjob"
      times[$key,$name]+=" $t"; mems[$key,$name]+=" $m"; cpus[$key,$name]+=" $c"
    done
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{a[NR]=$1} END { if (NR) print a[int((NR+1)/2)]; else print "" }'; }
secs() { [ -n "$1" ] && awk -v u="$1" 'BEGIN { printf "%.3f", u / 1e6 }' || printf -- "-"; }
mib() { [ -n "$1" ] && awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }' || printf -- "-"; }

echo "velkor $(git -C "$repo" describe --always --dirty 2>/dev/null), $(date -u +%F), $(nproc) cores ($(grep -c ^processor /proc/cpuinfo) in the machine, load average $load at the start), median of $RUNS"
header=$(printf "%-10s %9s %9s %9s" job "ours_s" "ours_cpu" "ours_MiB")
[ $have_peers = 1 ] && header+=$(printf " %9s %9s %9s %7s %7s" "peer_s" "peer_cpu" "peer_MiB" ratio cpu_rat) && for tool in $PEERS; do [ "$tool" = plplot ] || header+=$(printf " %9s" "${tool}_s"); done
echo "$header"
for entry in "${jobs[@]}"; do
  IFS='|' read -r name cmd ext peer <<< "$entry"
  ot=$(echo "${times[ours,$name]:-}" | median); om=$(echo "${mems[ours,$name]:-}" | median)
  oc=$(echo "${cpus[ours,$name]:-}" | median)
  line=$(printf "%-10s %9s %9s %9s" "$name" "$(secs "$ot")" "$(secs "$oc")" "$(mib "$om")")
  extra=()
  if [ $have_peers = 1 ]; then
    keys=(plplot)
    if [ "$ext" = vsl ] && [ "$peer" != - ]; then
      IFS=';' read -r -a keys <<< "$peer"
    fi
    first=1
    for key in "${keys[@]}"; do
      read -r ref pjob <<< "$key"
      key="$ref${pjob:+ $pjob}"
      pt=$(echo "${times[$key,$name]:-}" | median); pm=$(echo "${mems[$key,$name]:-}" | median)
      pc=$(echo "${cpus[$key,$name]:-}" | median)
      ratio=- cratio=-
      [ -n "$pt" ] && [ -n "$ot" ] && ratio=$(awk -v a="$ot" -v b="$pt" 'BEGIN { printf "%.2f", a / b }')
      [ -n "$pc" ] && [ -n "$oc" ] && [ "$pc" != 0 ] && cratio=$(awk -v a="$oc" -v b="$pc" 'BEGIN { printf "%.2f", a / b }')
      [ "$ref" = plplot ] || ratio="$ratio($ref)"
      cols=$(printf " %9s %9s %9s %7s %7s" "$(secs "$pt")" "$(secs "$pc")" "$(mib "$pm")" "$ratio" "$cratio")
      if [ $first = 1 ]; then
        line+=$cols
        first=0
      else
        label=$ref; [ "$ref" = python3 ] && label=${pjob%.py}
        extra+=("$(printf "%-10s %9s %9s %9s" "  vs $label" "" "" "")$cols")
      fi
    done
    if [ "$ext" != vsl ]; then
      for tool in $PEERS; do
        [ "$tool" = plplot ] && continue
        line+=$(printf " %9s" "$(secs "$(echo "${times[$tool,$name]:-}" | median)")")
      done
    fi
  fi
  echo "$line"
  for e in "${extra[@]}"; do echo "$e"; done
done
[ $have_peers = 1 ] || echo "peers skipped: no peer folder at $peers_dir (set VELKOR_PEERS)"
# A regression line: PNG decoding of a 4000 x 3000 RGB file against libpng,
# timed inside one process (one thread: its wall time is its processor time).
if [ -z "$JOBS" ] || [[ " $JOBS " == *" png-decoding "* ]]; then
  echo "png decoding, 4000 x 3000 RGB (bench/png_read.cpp, median of 5):"
  "$build/bench/bench_png_read" 2>&1 | sed 's/^/  /'
fi

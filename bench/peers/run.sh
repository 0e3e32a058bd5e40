#!/usr/bin/env bash
# The per-script update cost of this engine next to Godot 3's on the same
# machine in the same run: 10,000 scripts, each adding one to a counter in its
# per-frame hook. Ours is bench_bench_engine's BM_FrameWithUpdateScripts/10000,
# Godot's the time between a first and a last node's _process in a frame of
# the project in bench/peers/godot (10,000 nodes with a _process script).
# Installs godot3-server from Debian when it is missing; not part of make test.
#
#   bash bench/peers/run.sh [BUILD_DIR]      (default: build)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac

if ! command -v godot3-server > /dev/null 2>&1; then
  echo "peers: installing godot3-server"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends godot3-server > /dev/null
fi

ours_bin="$build/bench/bench_bench_engine"
if [ ! -x "$ours_bin" ]; then
  echo "peers: $ours_bin is missing; build with -DHS_BENCH=ON (make build)" >&2
  exit 1
fi

ours=$("$ours_bin" --benchmark_filter='BM_FrameWithUpdateScripts/10000$' --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_format=json 2> /dev/null |
  python3 -c 'import json,sys
rows = [b for b in json.load(sys.stdin)["benchmarks"] if b.get("aggregate_name") == "median"]
# Wall time per frame, as the peer measures it; real_time is in microseconds.
print("%.2f" % (rows[0]["real_time"] * 1000.0 / 10000))')

peer=$(timeout 300 godot3-server --path "$here/godot" 2> /dev/null | sed -n 's/^peer_ns_per_script=\([0-9.]*\).*/\1/p')
if [ -z "$peer" ]; then
  echo "peers: the Godot project printed no figure" >&2
  exit 1
fi

load=$(cut -d' ' -f1 /proc/loadavg)
echo "per-script update, 10,000 scripts (load $load on $(nproc) cores):"
echo "  Home Steps engine  $ours ns per script per frame (median of 5)"
echo "  Godot 3 (server)   $peer ns per script per frame (600 frames)"
python3 -c "print('  ratio              Godot / ours = %.0f x' % ($peer / $ours))"

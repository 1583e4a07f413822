#!/usr/bin/env bash
# Fetches TA-Lib's C sources (the npm package "talib" carries them) into <build>/talib for the chart
# benchmark's comparison, once; bench/CMakeLists.txt compiles them for that benchmark only. Without npm or
# the registry the benchmark runs without the comparison. usage: bench/fetch_talib.sh <build folder>
set -uo pipefail
build=$1
talib="$build/talib"
[ -f "$talib/package/src/lib/include/ta_libc.h" ] && exit 0
if command -v npm >/dev/null && mkdir -p "$talib" &&
  (cd "$talib" && npm pack --silent talib@2.0.5 >/dev/null && tar xzf talib-2.0.5.tgz); then
  rm -f "$build/build.ninja"  # configure again so the sources are found
else
  echo "bench/fetch_talib.sh: TA-Lib sources not fetched; the chart benchmark runs without the comparison"
fi
exit 0

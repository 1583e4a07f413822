#!/usr/bin/env bash
# TA-Lib serves the chart benchmark only as a Debian package: when a Debian package holds its C sources in
# <build>/talib (bench/CMakeLists.txt looks there), the benchmark compares with them. Debian ships none
# today, so the benchmark compares with its own textbook references instead; nothing is fetched from
# anywhere else. usage: bench/fetch_talib.sh <build folder>
set -uo pipefail
build=$1
talib="$build/talib"
[ -f "$talib/package/src/lib/include/ta_libc.h" ] && exit 0
echo "bench/fetch_talib.sh: no TA-Lib sources from Debian; the chart benchmark compares with its textbook references"
exit 0

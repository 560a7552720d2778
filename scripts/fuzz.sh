#!/usr/bin/env bash
# Builds the libFuzzer targets in fuzz/ with Debian's clang into build-fuzz/ and runs them.
#   scripts/fuzz.sh                      build only
#   scripts/fuzz.sh TARGET [ARGS...]     build, then run build-fuzz/bin/TARGET on its corpus folder
#                                        (build-fuzz/corpus/TARGET, seeded from fuzz/seeds/TARGET), e.g.
#   scripts/fuzz.sh fuzz_save_loader -runs=10000000 -jobs=2 -workers=2
# Targets: fuzz_save_loader, fuzz_date_parser, fuzz_script_parser, fuzz_picture_header, fuzz_promo_marker.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
missing=()
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DMODAVEL_FUZZ=ON -DMODAVEL_ART=OFF -DMODAVEL_BENCH=OFF >/dev/null
targets=(fuzz_save_loader fuzz_date_parser fuzz_script_parser fuzz_picture_header fuzz_promo_marker)
cmake --build build-fuzz -j "${FUZZ_BUILD_JOBS:-6}" --target "${targets[@]}"
[ $# -eq 0 ] && exit 0
target=$1; shift
corpus=build-fuzz/corpus/$target
mkdir -p "$corpus"
[ -d "fuzz/seeds/$target" ] && cp -n fuzz/seeds/"$target"/* "$corpus"/ 2>/dev/null || true
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
cd build-fuzz
exec "bin/$target" "corpus/$target" -artifact_prefix="crash-$target-" "$@"

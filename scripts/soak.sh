#!/usr/bin/env bash
# Random play: the game taps random reachable buttons, drags lists, presses back and answers adverts for
# SECONDS of game time, under ASan + UBSan with leak checks (the sanitize build).
#   scripts/soak.sh [SECONDS] [SEED]        default 60 s, a random seed (printed; pass it to replay)
# Fails on a sanitizer report, an error line in the log that is not expected, a failed run, or a screen with
# nothing to tap for 30 s. When the random player quits the game, it is started again for the rest of the time. MODAVEL_SOAK_BIN picks the executable (default build-sanitize/bin/modavel, built
# when missing); MODAVEL_SOAK_ADS the ad network settings (default: adverts that sometimes fail).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
seed=${2:-$(( (RANDOM << 15) | RANDOM ))}
bin=${MODAVEL_SOAK_BIN:-build-sanitize/bin/modavel}
if [ -z "${MODAVEL_SOAK_BIN:-}" ] && [ ! -x "$bin" ]; then
  cmake --preset sanitize >/dev/null
  cmake --build --preset sanitize -j 6 --target modavel
fi
ads=${MODAVEL_SOAK_ADS:-fill=0.8,showfail=0.1,length=1,timeout=5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
echo "soak: ${seconds} s of play, seed ${seed}, ads ${ads}"
# Play is counted in frames of 1/60 s. A random player may quit (back twice on the menu); as a player would,
# the soak starts the game again on the same data folder and plays the rest, the next seed up.
left=$(( seconds * 60 ))
run=0
fail=0
: > "$work/out.txt"
while [ $left -gt 0 ]; do
  printf 'soak %sf %s\n' "$left" "$(( seed + run ))" > "$work/soak.txt"
  set +e
  # The promotion icons come from a refused loopback port (the soak never reaches the internet) and the camera
  # saves into the scratch folder.
  "$bin" --headless --seed "$(( seed + run ))" --window 180x320 --ads "$ads" --script "$work/soak.txt" \
    --store-page "http://127.0.0.1:9/store?id=" --pictures-dir "$work/pictures" --data-dir "$work/data" \
    > "$work/run.txt" 2>&1
  code=$?
  set -e
  cat "$work/run.txt" >> "$work/out.txt"
  if [ $code -ne 0 ]; then echo "soak: the game exited with $code (run $(( run + 1 )))"; fail=1; break; fi
  line=$(grep -h 'Soak:' "$work/run.txt" | tail -1 || true)
  played=$(sed -n 's/.* in \([0-9]*\)\( of [0-9]*\)\{0,1\} frames.*/\1/p' <<< "$line")
  echo "soak: run $(( run + 1 )): ${line#*Soak: }"
  if [ -z "$played" ] || [ "$played" -le 0 ]; then echo "soak: a run played no frames"; fail=1; break; fi
  left=$(( left - played ))
  case $line in *"the game quit"*) ;; *) break ;; esac
  run=$(( run + 1 ))
done
if grep -qE 'AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|runtime error:' "$work/out.txt"; then
  echo "soak: sanitizer report"; fail=1
fi
# Error lines a random player may cause on purpose are listed here; anything else fails the soak.
expected='Failed to load [a-z ]*ad: |Ad show failed: |Failed to connect to 127\.0\.0\.1 port 9'
errors=$(grep -h '\[error\]' "$work/data/modavel.log" "$work/data"/modavel.*.log 2>/dev/null | grep -vE "$expected" || true)
if [ -n "$errors" ]; then echo "soak: unexpected error lines:"; echo "$errors" | head -20; fail=1; fi
if [ $fail -ne 0 ]; then
  echo "--- last lines of the run (seed $(( seed + run ))):"; tail -40 "$work/out.txt"
  exit 1
fi
echo "soak: clean, $(( run + 1 )) start(s) of the game"

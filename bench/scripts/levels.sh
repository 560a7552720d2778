#!/usr/bin/env bash
# Prints a script that plays N levels in a row in full outfits from a fresh record (the levels wrap after the
# twelfth), for bench/run's frame-log runs. With DUMPS (a folder), each level's next map is dumped to
# DUMPS/level_K.json, whose "frame" tells where the level ended. Usage: levels.sh N [DUMPS]
set -euo pipefail
n="$1"; dumps="${2:-}"
cats=(hair coat shoes necklace earrings glasses hat scarf bags dogs eyebrows shadows lips dress)
echo "until **/Play 20s"
echo "wait 0.6s"
echo "click **/Play"
echo "until **/Map/Start 20s"
for ((level = 1; level <= n; level++)); do
  echo "# level $level"
  echo "click **/Map/Start"
  echo "click **/Map/Start"
  echo "wait 2s"
  for c in "${cats[@]}"; do
    # These categories carry a lock mark that a rewarded advert opens, once.
    if [ "$level" = 1 ] && { [ "$c" = scarf ] || [ "$c" = bags ] || [ "$c" = dogs ]; }; then
      echo "click **/Content/$c/Lock"
      echo "wait 1s"
    fi
    echo "click **/Categories/Content/$c"
    echo "click **/${c}_1"
  done
  echo "click **/Completed"
  echo "until **/WinScreen 20s"
  # a fresh record's first daily reward comes over the first outcome
  if [ "$level" = 1 ]; then echo "click **/DailyReward/Panel/Take"; fi
  echo "wait 3.5s"
  echo "click **/WinScreen/Later"
  echo "until **/Map/Start 20s"
  echo "wait 0.5s"
  if [ -n "$dumps" ]; then echo "dump $dumps/level_$level.json"; fi
done

#!/usr/bin/env bash
# Headless shots of every screen of the game and a contact sheet per screen, to judge the layout at a glance.
#   scripts/screens.sh [OUT_DIR] [WxH]      (default build/screens, the game's default 540x960 window)
# Writes OUT_DIR/shots/*.png and the sheets OUT_DIR/menu.png (girl choice, a girl picked, settings, the about
# pop-up, more games), OUT_DIR/map.png (map, theme card), OUT_DIR/dressing.png (each category open, an item of it
# on) and OUT_DIR/contest.png (vote, daily reward, win, lose), and the metainfo's screenshots in OUT_DIR/metainfo.
# Needs a built tree (./test).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screens}
window=${2:-540x960}
bin=build/bin
mkdir -p "$out/shots"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=dummy
shots=$(cd "$out/shots" && pwd)

run() {  # run NAME [WxH [OPTION...]]: plays $work/NAME.txt on a fresh data folder
    local name=$1 size=${2:-$window}
    shift $(($# < 2 ? $# : 2))
    mkdir -p "$work/$name.data"
    (cd "$shots" && "$OLDPWD/$bin/modavel" --headless --seed 7 --window "$size" --ads result=complete,length=0 \
        --data-dir "$work/$name.data" --script "$work/$name.txt" "$@") >"$work/$name.log" 2>&1 \
        || { cat "$work/$name.log" >&2; exit 1; }
}

categories="hair dress blouses skirts pants coat shoes necklace earrings glasses hat scarf bags dogs eyebrows shadows lips"
# The start-up advert, then the menu: its panels, and play with the girl of the first card.
menu_to_map() {
    echo "until **/LevelPanel/Play 20s"
    echo "wait 1s"
}
to_dressing() {  # from the start-up advert to the first level's dressing screen
    menu_to_map
    echo "click **/LevelPanel/Play"
    echo "until **/Map/Start 20s"
    echo "click **/Map/Start"
    echo "click **/Map/Start"
    echo "wait 2.5s"
}
{
    menu_to_map
    echo "shot menu.png"
    echo "click **/Girls/Girl3"
    echo "wait 0.5s"
    echo "shot menu_girl.png"
    echo "click **/LevelPanel/Settings"
    echo "wait 1s"
    echo "shot menu_settings.png"
    echo "click **/SettingsPanel/Card/About"
    echo "wait 1s"
    echo "shot menu_about.png"
    echo "click **/PopUp/Card/No"
    echo "wait 0.5s"
    echo "click **/SettingsBack"
    echo "wait 1s"
    echo "click **/LevelPanel/MoreGames"
    echo "wait 1.5s"
    echo "shot menu_more.png"
    echo "click **/PromoBack"
    echo "wait 1s"
    echo "click **/Girls/Girl1"
    echo "click **/LevelPanel/Play"
} >"$work/menu.txt"
run menu
{
    menu_to_map
    echo "click **/LevelPanel/Play"
    echo "until **/Map/Start 20s"
    echo "wait 1s"
    echo "shot map.png"
    echo "click **/Map/Start"
    echo "wait 1s"
    echo "shot theme.png"
    echo "click **/Map/Start"
    echo "wait 2.5s"
    for c in $categories; do
        # These categories open through a rewarded advert first.
        case $c in scarf|bags|dogs) echo "click **/Content/$c/Lock"; echo "wait 1s" ;; esac
        echo "click **/Categories/Content/$c"
        echo "wait 0.3s"
        echo "click **/${c}_1"
        echo "wait 2.2s"
        echo "shot dress_$c.png"
    done
    echo "click **/Completed"
    echo "wait 4s"
    echo "shot vote.png"
    echo "until **/WinScreen 30s"
    echo "wait 1.5s"
    # A fresh record is offered the daily reward after its first contest; taken, the win screen shows.
    echo "shot daily.png"
    echo "click **/DailyReward/Panel/Take"
    echo "wait 6s"
    echo "shot win.png"
} >"$work/win.txt"
run win
# The win that completes the sixth level (its congratulations above the bars): the same play on a record at level 6.
mkdir -p "$work/six.data"
printf '{"currLevel": 5}\n' >"$work/six.data/Save.json"
sed 's/^shot \(.*\)/shot six_\1/' "$work/win.txt" >"$work/six.txt"
run six
{ menu_to_map; echo "click **/LevelPanel/Play"; } >"$work/lose.txt"
printf 'until **/Map/Start 20s\nclick **/Map/Start\nclick **/Map/Start\nwait 2.5s\nclick **/Completed\nuntil **/LoseScreen 30s\nwait 1s\nclick **/DailyReward/Panel/Take\nwait 6s\nshot lose.png\n' >>"$work/lose.txt"
run lose

# The map of every level: a save file naming the level to play (the rest of the record fresh), one run each.
for n in $(seq 0 11); do
    mkdir -p "$work/level$n.data"
    printf '{"currLevel": %d}\n' "$n" >"$work/level$n.data/Save.json"
    { menu_to_map; echo "click **/LevelPanel/Play"; echo "until **/Map/Start 20s"; echo "wait 1s"; echo "shot level$n.png"; } >"$work/level$n.txt"
    run "level$n"
done
# A wide desktop window: the backdrop fills the bars beside the canvas.
{
    menu_to_map
    echo "click **/LevelPanel/Play"
    echo "until **/Map/Start 20s"
    echo "wait 1s"
    echo "shot wide_map.png window"
    echo "click **/Map/Start"
    echo "click **/Map/Start"
    echo "wait 2.5s"
    echo "click **/Categories/Content/shoes"
    echo "wait 0.3s"
    echo "click **/shoes_1"
    echo "wait 2.2s"
    echo "shot wide_dressing.png window"
    # Shoes alone lose: the lose screen, after the daily reward a fresh record is offered.
    echo "click **/Completed"
    echo "until **/LoseScreen 30s"
    echo "wait 1.5s"
    echo "click **/DailyReward/Panel/Take"
    echo "wait 0.5s"
    echo "shot wide_lose.png window"
} >"$work/wide.txt"
run wide 1600x720
# The looks panel: empty, then with long names saved.
{
    to_dressing
    echo "click **/Items/Content/dress_1"
    echo "wait 0.5s"
    echo "click **/Controls/Looks"
    echo "wait 0.5s"
    echo "shot looks_empty.png"
    for name in "WWWWWWWWWWWWWWWWWWWWWWWW" "Supercalifragilistic yes" "A very long name for a lo" "Party"; do
        echo "click **/LooksPanel/Card/Name"
        echo "type $name"
        echo "click **/LooksPanel/Card/Save"
        echo "wait 0.3s"
    done
    echo "shot looks_names.png"
} >"$work/looks.txt"
run looks
# The camera in a small window: the picture saved is the whole 1080 x 1920 canvas.
mkdir -p "$work/pictures"
{
    to_dressing
    echo "click **/Controls/Camera"
    echo "wait 0.5s"
} >"$work/camera.txt"
run camera 529x940 --pictures-dir "$work/pictures"
cp "$work/pictures/Modavel/Modavel.png" "$shots/camera_saved.png"

sheet() {  # sheet OUT COLS SHOT...
    local name=$1 cols=$2
    shift 2
    local files=()
    for s in "$@"; do files+=("$shots/$s.png"); done
    "$bin/modavel_art" --sheet "$out/$name.png" "$cols" "${files[@]}"
}
sheet menu 3 menu menu_girl menu_settings menu_about menu_more
sheet map 2 map theme
dress=()
for c in $categories; do dress+=("dress_$c"); done
sheet dressing 6 "${dress[@]}"
sheet contest 5 vote daily win six_win lose
levels=()
for n in $(seq 0 11); do levels+=("level$n"); done
sheet levels 6 "${levels[@]}"
"$bin/modavel_art" --sheet "$out/backdrops.png" 6 $(for k in $(seq 1 24); do echo "$bin/assets/stickers/bg/bg_$k.png"; done)
sheet wide 3 wide_map wide_dressing wide_lose
sheet looks 2 looks_empty looks_names
sheet camera 1 camera_saved
# The shots the AppStream metainfo shows: copied to OUT_DIR/metainfo, for dist/screenshots and the project's site.
metainfo="menu map dress_dress vote win"
mkdir -p "$out/metainfo"
for s in $metainfo; do cp "$shots/$s.png" "$out/metainfo/"; done
echo "screens: $out/{menu,map,dressing,contest,levels,backdrops,wide,looks,camera}.png (shots in $out/shots)"

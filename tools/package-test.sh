#!/usr/bin/env bash
# Checks the Debian package as a player's machine would see it: builds it from the given build folder,
# lints it, validates its launcher entry and AppStream data, unpacks it into a scratch root and plays
# from there with no --assets: the simulator through the menu, a round and a word, and the window under
# a virtual display up to the menu.
#   usage: tools/package-test.sh [BUILD_DIR]   (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
deb=$(bash tools/package.sh --from "$build" | tail -1)
scratch=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "package-test: $*" >&2; exit 1; }

# lintian's errors fail the check; its warnings are listed.
lintian --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 || true
grep -v 'running with root privileges' "$scratch/lintian.log" || true
if grep -q '^E:' "$scratch/lintian.log"; then fail "lintian reports errors"; fi
desktop-file-validate dist/linux/quillomo.desktop || fail "the launcher entry is not valid"
appstreamcli validate --no-net "$build"/dist/*.metainfo.xml >"$scratch/appstream.log" 2>&1 ||
  { cat "$scratch/appstream.log"; fail "the AppStream data is not valid"; }

root=$scratch/root
dpkg-deb -x "$deb" "$root"
for f in usr/games/quillomo usr/games/quillomo-sim usr/share/quillomo/data.ini \
  usr/share/applications/quillomo.desktop usr/share/icons/hicolor/scalable/apps/quillomo.svg \
  usr/share/man/man6/quillomo.6.gz usr/share/doc/quillomo/copyright; do
  [ -e "$root/$f" ] || fail "the package lacks /$f"
done
version=$(sed -n 's/^project(Quillomo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$("$root/usr/games/quillomo" --version)" = "quillomo $version" ] || fail "quillomo --version is not $version"

# The installed simulator from another folder, with no --assets: through the menu into a round, where
# autoplay spells the board's longest words (closing the round's welcome pop-up first).
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
(cd "$scratch" && printf 'until menu\nstart normal\nuntil play\nframes 60\nautoplay 240\nstate\n' |
  "$root/usr/games/quillomo-sim" --seed 3 --save-dir "$scratch/save") >"$scratch/sim.log"
summary=$(python3 - "$scratch/sim.log" <<'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
bad = [l for l in lines if not l["ok"]]
state, autoplay = lines[-1], lines[-2]
if bad or state["scene"] != "play" or autoplay["words"] < 1 or state["score"] <= 0 or state["message_boxes"]:
    sys.exit("no word scored: %s" % (bad or [state["scene"], autoplay, state["score"], state["message_boxes"]]))
print("%d words, %d points" % (autoplay["words"], state["score"]))
PY
) || fail "the installed simulator did not play a round"

# The installed window under a virtual display, from another folder, up to the menu (its frame log
# names each frame's scene).
Xvfb -displayfd 3 -screen 0 720x1280x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || fail "Xvfb did not start"
mkdir -p "$scratch/home"
(cd "$scratch" && exec env DISPLAY=":$(head -1 display)" HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/data" \
  QUILLOMO_FRAME_TIMES=1 "$root/usr/games/quillomo" 2>"$scratch/window.log") &
game_pid=$!
for _ in $(seq 600); do
  grep -q '^frame [0-9]* menu ' "$scratch/window.log" 2>/dev/null && break
  kill -0 "$game_pid" 2>/dev/null || { cat "$scratch/window.log"; fail "the installed window stopped"; }
  sleep 0.1
done
grep -q '^frame [0-9]* menu ' "$scratch/window.log" || { tail -5 "$scratch/window.log"; fail "the installed window did not reach the menu"; }
echo "package-test: $(basename "$deb"): lintian clean of errors, entry and AppStream data valid, the installed simulator played $summary, the installed window reached the menu"

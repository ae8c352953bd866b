#!/usr/bin/env bash
# Builds the game for the browser into build-web/ and leaves the page's files, and nothing else, in
# build-web/site/ (ready to copy to any static host), then serves that folder on http://127.0.0.1:PORT/
# (default 8030).
#   bash tools/web.sh               build, then serve until interrupted
#   bash tools/web.sh --build       build only
#   bash tools/web.sh --host ADDR   serve on ADDR instead (0.0.0.0 or this machine's address: a phone on
#                                   the same network opens http://ADDR:PORT/)
#   bash tools/web.sh --build --test-page
#                                   also the browser test's page, build-web/test-site/ (the same
#                                   program with a hook the test reads the game's state by)
# The libraries come from tools/web-deps.sh (built once, then cached outside the clone).
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1
targets=(quillomo_web)
host=127.0.0.1
while [ $# -gt 0 ]; do
  case "$1" in
    --build) serve=0 ;;
    --test-page) targets+=(quillomo_web_test) ;;
    --host)
      [ $# -ge 2 ] || { echo "web: --host needs an address" >&2; exit 2; }
      host=$2
      shift ;;
    *) echo "web: unknown option $1 (see the top of tools/web.sh)" >&2; exit 2 ;;
  esac
  shift
done
port=${QUILLOMO_WEB_PORT:-8030}
jobs=$(nproc 2>/dev/null || echo 2)
# Emscripten's tools need Debian's acorn, which a node from elsewhere does not look for.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs

prefix=$(bash tools/web-deps.sh | tail -1)
log=$(mktemp)
# On failure: the compiler's errors, else the end of the log.
failed() {
  { grep -E '(error|warning):' -A3 "$log" || tail -40 "$log"; } | cut -c1-300 | head -60 >&2
  echo "web: the build failed; its whole log is $log" >&2
  exit 1
}
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DQUILLOMO_WEB_PREFIX="$prefix" >"$log" 2>&1 || failed
cmake --build build-web -j"$jobs" --target "${targets[@]}" >>"$log" 2>&1 || failed
rm -f "$log"

# What a browser downloads: each file as sent, and compressed as a server with gzip sends it.
total=0
gz=0
for f in build-web/site/*; do
  total=$((total + $(stat -c %s "$f")))
  gz=$((gz + $(gzip -9c "$f" | wc -c)))
done
echo "web: build-web/site/ is $((total / 1024)) KiB, $((gz / 1024)) KiB with gzip"

if [ "$serve" = 1 ]; then
  echo "web: serving build-web/site/ on http://$host:$port/ (Ctrl-C stops)"
  exec python3 tests/web/serve.py build-web/site "$port" "$host"
fi

#!/usr/bin/env bash
# Builds the web page and the browser test's page (tools/web.sh --build --test-page) and plays the test's
# page in headless Chromium (tests/web/browser_test.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/web.sh --build --test-page
# The hook is the test page's alone: the page a player gets must not have it.
if grep -q quillomo_test_state build-web/site/quillomo.*.js; then
  echo "web-test: build-web/site/ exports the test hook" >&2
  exit 1
fi
# The deploy folder holds the page's files and nothing of the build.
files=$(cd build-web/site && LC_ALL=C ls -A | sed -E 's/\.[0-9a-f]{8}\./.HASH./' | LC_ALL=C sort | tr '\n' ' ')
want="favicon.png icon-192.png icon-512.png icon-maskable-512.png index.html manifest.webmanifest meanings.dat quillomo.HASH.data quillomo.HASH.js quillomo.HASH.wasm sw.js "
if [ "$files" != "$want" ]; then
  echo "web-test: build-web/site/ holds $files(expected $want)" >&2
  exit 1
fi
# Node 20 has its WebSocket client behind a flag; later versions have it always.
flag=()
if [ "$(node -e 'process.stdout.write(typeof WebSocket)')" != function ]; then flag=(--experimental-websocket); fi
node --no-warnings "${flag[@]}" tests/web/browser_test.mjs build-web/test-site

#!/usr/bin/env bash
# Builds the web page and the browser test's page (tools/web.sh --build --test-page) and plays the test's
# page in headless Chromium (tests/web/browser_test.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/web.sh --build --test-page
# The hook is the test page's alone: the page a player gets must not have it.
if grep -q quillomo_test_state build-web/quillomo.js; then
  echo "web-test: build-web/quillomo.js exports the test hook" >&2
  exit 1
fi
# Node 20 has its WebSocket client behind a flag; later versions have it always.
flag=()
if [ "$(node -e 'process.stdout.write(typeof WebSocket)')" != function ]; then flag=(--experimental-websocket); fi
node --no-warnings "${flag[@]}" tests/web/browser_test.mjs build-web/test-page

#!/usr/bin/env bash
# Builds the web page (tools/web.sh --build) and plays it in headless Chromium (tests/web/browser_test.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/web.sh --build
# Node 20 has its WebSocket client behind a flag; later versions have it always.
flag=()
if [ "$(node -e 'process.stdout.write(typeof WebSocket)')" != function ]; then flag=(--experimental-websocket); fi
node --no-warnings "${flag[@]}" tests/web/browser_test.mjs build-web

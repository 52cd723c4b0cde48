#!/usr/bin/env bash
# Installs, builds and starts the main edition in a fresh demo station folder ./demo, while
# tablino-feed keeps appending sample messages as NODARIA would. Without a printer the pages
# go to PDF files in demo/stampe/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh

rm -rf demo
build/tools/tablino-feed demo demo
build/tools/tablino-feed run demo &
feeder=$!
trap 'kill "$feeder" 2>/dev/null || true' EXIT

echo "Stazione di prova in $(pwd)/demo: premere \"Avvia il server\"; le pagine senza stampante vanno in demo/stampe/."
(cd demo && ../build/app/tablino)
